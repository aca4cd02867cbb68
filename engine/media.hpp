#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::media {

// What the platform knows of fonts and image files. The display tree and the native stand-ins
// measure through it, so they need no window and no font library; the platform installs its
// metrics at start-up (engine/sdl: SDL_ttf and the image files' headers).
class Metrics {
  public:
    virtual ~Metrics() = default;
    // Size of a text in units of its font size, wrapped into lines of wrapWidth when above 0.
    virtual std::array<double, 2> measureText(const std::string& font, double size,
                                              const std::string& text, double wrapWidth) = 0;
    // Where a caret goes after the last character of a text wrapped at wrapWidth (0: one line).
    virtual std::array<double, 2> textEnd(const std::string& font, double size,
                                          const std::string& text, double wrapWidth) = 0;
    // The font names the platform knows, in name order.
    virtual std::vector<std::string> fontNames() = 0;
    // Pixel size of an image file, or nothing when it cannot be read.
    virtual std::optional<std::array<int, 2>> imageSize(const std::string& file) = 0;
};

// Replaces the installed metrics; null leaves none installed.
void install(std::unique_ptr<Metrics> metrics);
// The installed metrics. Throws std::logic_error before any is installed, since a text measured
// then would silently take no room.
Metrics& metrics();

}  // namespace engine::media
