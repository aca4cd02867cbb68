#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.hpp"

namespace engine::sdl {

// Pixels for a length in content units, at least one.
int pixels(double units, double pixelsPerUnit);

// A drawn picture's pixels as 0xAARRGGBB, row by row.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// The pixels of a PNG file; none when it cannot be read.
std::optional<Pixels> readPng(const std::string& file);

// A rectangle of pixels.
struct Rectangle {
    int x = 0, y = 0, w = 0, h = 0;
};

// Draws the display tree into a memory surface of the stage's size with the software renderer.
// Needs no display. Throws std::runtime_error when SDL cannot make the surface.
class OffscreenRenderer {
  public:
    OffscreenRenderer(const display::Stage& stage, double pixelsPerUnit);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    void draw(const display::Stage& stage);
    // Draws on the last frame only what changed since, as the window does; the rectangles drawn.
    std::vector<Rectangle> drawChanges(const display::Stage& stage);
    long framesDrawn() const;
    long layersCaptured() const;
    long picturesRead() const;
    long layerPixelsBlended() const;
    long texturesMade() const;
    bool layersWaiting() const;
    // As the window does when its screen rests.
    void rest();
    // The last frame's pixel as 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;
    Pixels drawnPixels() const;
    // Writes the last frame drawn as a PNG; false (with the reason on stderr) when it cannot.
    bool savePng(const std::string& file) const;

  private:
    struct Surface;
    std::unique_ptr<Surface> surface_;
};

}  // namespace engine::sdl
