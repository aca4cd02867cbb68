#pragma once

#include <optional>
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
    // A button's label size, shared by the buttons of its strip; absent: the label's own fit.
    std::optional<double> labelSize = std::nullopt;
};

// The size at which the button's word fits its face, or the floor share of the family's size
// when that is larger; a word drawn at the floor still shrinks to fit its own button.
double fittingLabelSize(const Entry& entry, const std::string& label, double floorShare);

// Draws the picture and writes it as a PNG (whatever the file ending says); false on failure.
bool paintPicture(const Picture& picture, const std::string& file);

}  // namespace assetgen
