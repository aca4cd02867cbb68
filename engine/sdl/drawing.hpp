#pragma once

#include <string>

namespace engine::sdl {

// How the window is drawn. Accelerated: an SDL renderer of the machine's (SDL_RENDER_DRIVER may
// name one). Software: SDL's software renderer on the window's own pixels, which shows only the
// rectangles a frame changed. Auto: the accelerated one where the machine has a real one.
enum class Drawing { Software, Accelerated, Auto };

// SDL_RENDER_DRIVER first, then the setting ("software", "accelerated" or "auto"); "auto" takes
// the accelerated renderer unless its GL is itself drawn in software, which costs more than
// SDL's software renderer and keeps every core busy.
Drawing chooseDrawing(const std::string& setting);

}  // namespace engine::sdl
