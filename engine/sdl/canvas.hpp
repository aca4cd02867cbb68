#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/sdl/drawing.hpp"
#include "engine/sdl/renderer.hpp"

namespace engine::sdl {

// The window's frame: the last frame kept (in a texture, or in the window's own pixels), so that
// a frame draws only what changed, shown in the window at the content's shape (letterboxed when
// the window is resized).
class Canvas {
  public:
    // Null when the window cannot be drawn in; the reason is on stderr.
    static std::unique_ptr<Canvas> open(SDL_Window* window, Drawing drawing, int width, int height,
                                        double pixelsPerUnit);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws what changed on the stage and shows it; the pixels drawn again (0: nothing changed).
    long frame(const display::Stage& stage);
    // The window's pixels were lost or resized: the next frame draws and shows everything.
    void lost();
    // The window was uncovered: the last frame is shown again.
    void reshow();
    Drawing drawing() const { return drawing_; }
    long layersCaptured() const { return renderer_ ? renderer_->layersCaptured() : 0; }
    bool layersWaiting() const { return renderer_ && renderer_->layersWaiting(); }
    // The screen rests: what the next slide draws into is made ready.
    void rest() {
        if (renderer_) {
            renderer_->rest();
        }
    }
    // The renderer's name, as SDL gives it.
    std::string rendererName() const;

  private:
    Canvas(SDL_Window* window, SDL_Renderer* sdl, Drawing drawing, int width, int height,
           double pixelsPerUnit);
    bool attach();
    void detach();
    // The content's rectangles where they are in the window's pixels (width x height).
    std::vector<SDL_Rect> inWindow(const std::vector<SDL_Rect>& rects, int width, int height) const;
    bool onWindowPixels() const;
    void showSoftware(const std::vector<SDL_Rect>& rects);
    void showSubBuffers(const std::vector<SDL_Rect>& rects);
    void showAccelerated();

    SDL_Window* window_;
    SDL_Renderer* sdl_;
    Drawing drawing_;
    int width_, height_;
    double pixelsPerUnit_;
    // Where the GL shows a rectangle of its back buffer (row counted from the window's top, the
    // window's height); then the back buffer is the frame and there is no frame texture.
    std::function<void(const SDL_Rect&, int)> copyToFront_;
    // Null where the frame is drawn on the window's own pixels.
    SDL_Texture* frame_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    // The whole window is sent to the display with the next frame (its bars too).
    bool showAll_ = true;
};

}  // namespace engine::sdl
