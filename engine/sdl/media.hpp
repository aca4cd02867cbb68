#pragma once

namespace engine::sdl {

// Installs what the engine core measures and lays out with the platform's libraries: text
// metrics on SDL_ttf, image sizes from the files' headers (SDL_image for rare formats) and HTML
// pages on litehtml. None needs a window, so the headless harness installs the same.
void installMedia();

}  // namespace engine::sdl
