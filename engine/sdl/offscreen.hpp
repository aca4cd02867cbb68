#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/display.hpp"

namespace engine::sdl {

// Pixels for a length in content units, at least one.
int pixels(double units, double pixelsPerUnit);

// Draws the display tree into a memory surface of the stage's size with the software renderer.
// Needs no display. Throws std::runtime_error when SDL cannot make the surface.
class OffscreenRenderer {
  public:
    OffscreenRenderer(const display::Stage& stage, double pixelsPerUnit);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    void draw(const display::Stage& stage);
    long framesDrawn() const;
    // The last frame's pixel as 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;
    // Writes the last frame drawn as a PNG; false (with the reason on stderr) when it cannot.
    bool savePng(const std::string& file) const;

  private:
    struct Surface;
    std::unique_ptr<Surface> surface_;
};

}  // namespace engine::sdl
