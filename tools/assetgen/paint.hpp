#pragma once

#include <string>

#include "tools/assetgen/manifest.hpp"
#include "tools/assetgen/styles.hpp"

namespace assetgen {

// What one picture is made from: its line, its family and its label (empty when it has none).
struct Picture {
    const Entry& entry;
    Family family;
    std::string label;
    bool caption = false;  // the file's name over the art, for developers
};

// Draws the picture and writes it as a PNG (whatever the file ending says); false on failure.
bool paintPicture(const Picture& picture, const std::string& file);

}  // namespace assetgen
