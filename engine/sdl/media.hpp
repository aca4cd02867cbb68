#pragma once

#include <array>
#include <optional>
#include <string>

namespace engine::sdl {

// Installs SDL_ttf's text metrics and the image files' sizes as the engine's media metrics
// (engine/media.hpp). SDL_ttf needs no window, so the headless harness installs the same.
void installMedia();

// Pixel size of an image file, or nothing when it cannot be read.
std::optional<std::array<int, 2>> imageSize(const std::string& file);

}  // namespace engine::sdl
