#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    int r = 128, g = 128, b = 128, a = 255;
};

// One line of the manifest:
//   image <path> <width> <height> [r g b [a]] [frames <width> <height>]
//   sound <path> <milliseconds>
//   label <stem> <words, or :glyph>
//   strip <stem> <stem> ...
// A label names the word or glyph drawn on the pictures of that stem (the path without its
// ending and without the _UP / _DN / _DOWN of a pressed twin). A strip names buttons shown side
// by side, whose words are drawn at one size.
struct Entry {
    std::string kind;
    std::string path;
    int width = 0, height = 0;
    std::optional<Rgba> colour;
    int frameWidth = 0, frameHeight = 0;  // a sprite sheet's frame size
    int milliseconds = 100;
    int line = 0;
};

struct Manifest {
    std::vector<Entry> entries;
    std::map<std::string, std::string> labels;
    std::vector<std::vector<std::string>> strips;
    std::vector<std::string> errors;  // "line N: ..." for each line that could not be read
};

Manifest parseManifest(std::istream& in);

// The path without its ending and without the pressed or normal suffix.
std::string stemOf(const std::string& path);
// The stems of the strip the stem's buttons stand in; empty when they stand in none.
std::vector<std::string> stripOf(const Manifest& manifest, const std::string& stem);
// True for the pressed twin of a button (_DN or _DOWN).
bool isPressed(const std::string& path);

}  // namespace assetgen
