/*
 * Turns manifest text into entries, labels, strips and errors, and derives from a path the stem
 * that ties them together. parseManifest hands each line to readLine, which stores what it read or
 * returns a message; a refused line is recorded and reading goes on. Labels and strips use stems,
 * so both twins of a button find the same word through stemOf.
 */
#include "tools/assetgen/manifest.hpp"

#include <algorithm>
#include <sstream>

namespace assetgen {
namespace {

bool endsWith(const std::string& text, const std::string& end) {
    // The size check must come first, or the subtraction would wrap round for a short text.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string withoutEnding(const std::string& path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    // A dot counts only after the last slash: images/v1.2/a stays whole, while images/a.png loses
    // its ending.
    bool hasEnding = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasEnding ? path.substr(0, dot) : path;
}

// Reads the numbers and keywords after an image's size; false on anything else.
bool readImageTail(std::istringstream& in, Entry& entry) {
    std::vector<int> numbers;
    std::string word;
    while (in >> word) {
        if (word == "frames") {
            if (!(in >> entry.frameWidth >> entry.frameHeight) || entry.frameWidth <= 0 ||
                entry.frameHeight <= 0) {
                return false;
            }
            continue;
        }
        try {
            std::size_t used = 0;
            numbers.push_back(std::stoi(word, &used));
            // std::stoi stops at the first character it cannot use, so comparing lengths is what
            // refuses 12px.
            if (used != word.size()) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
    }
    if (numbers.size() == 3 || numbers.size() == 4) {
        entry.colour =
            Rgba{numbers[0], numbers[1], numbers[2], numbers.size() == 4 ? numbers[3] : 255};
    }
    // One, two or more than four numbers leave the colour unset and so refuse the line; none at
    // all is accepted.
    return numbers.empty() || entry.colour.has_value();
}

std::optional<std::string> readLine(const std::string& line, int number, Manifest& manifest) {
    std::istringstream in(line);
    Entry entry;
    entry.line = number;
    // Extraction skips spaces, so a blank line fails here and is passed over like a comment.
    if (!(in >> entry.kind) || entry.kind[0] == '#') {
        return std::nullopt;
    }
    if (!(in >> entry.path)) {
        return "no path";
    }
    if (entry.kind == "label") {
        std::string words;
        std::getline(in >> std::ws, words);
        if (words.empty()) {
            return "a label without words";
        }
        // A later label for the same stem replaces the earlier one without an error.
        manifest.labels[entry.path] = words;
        return std::nullopt;
    }
    if (entry.kind == "strip") {
        std::vector<std::string> stems{entry.path};
        for (std::string stem; in >> stem;) {
            stems.push_back(stem);
        }
        if (stems.size() < 2) {
            return "a strip of one button";
        }
        manifest.strips.push_back(stems);
        return std::nullopt;
    }
    if (entry.kind == "image") {
        if (!(in >> entry.width >> entry.height) || entry.width <= 0 || entry.height <= 0 ||
            !readImageTail(in, entry)) {
            return "an image needs a width, a height and at most a colour and frames";
        }
    } else if (entry.kind == "sound") {
        if (!(in >> entry.milliseconds) || entry.milliseconds <= 0) {
            return "a sound needs its length in milliseconds";
        }
    } else {
        return "unknown kind " + entry.kind;
    }
    // Only images and sounds get this far, and only after their checks, so a refused line leaves
    // no entry.
    manifest.entries.push_back(entry);
    return std::nullopt;
}

}  // namespace

Manifest parseManifest(std::istream& in) {
    Manifest manifest;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto error = readLine(line, number, manifest)) {
            manifest.errors.push_back("line " + std::to_string(number) + ": " + *error);
        }
    }
    return manifest;
}

std::vector<std::string> stripOf(const Manifest& manifest, const std::string& stem) {
    for (const auto& strip : manifest.strips) {
        if (std::find(strip.begin(), strip.end(), stem) != strip.end()) {
            return strip;
        }
    }
    return {};
}

bool isPressed(const std::string& path) {
    std::string stem = withoutEnding(path);
    return endsWith(stem, "_DN") || endsWith(stem, "_DOWN");
}

std::string stemOf(const std::string& path) {
    std::string stem = withoutEnding(path);
    for (const char* suffix : {"_UP", "_DN", "_DOWN"}) {
        if (endsWith(stem, suffix)) {
            // One suffix at most is removed: a_UP_DN.png gives a_UP.
            return stem.substr(0, stem.size() - std::string(suffix).size());
        }
    }
    return stem;
}

}  // namespace assetgen
