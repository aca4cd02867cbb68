#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/display.hpp"
#include "engine/sdl/damage.hpp"

namespace engine::sdl {

// Draws the display tree with an SDL renderer at a number of pixels per content unit.
class Renderer {
  public:
    Renderer(SDL_Renderer* renderer, double pixelsPerUnit);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void draw(const display::Stage& stage);
    // Draws, on the SDL renderer's target, which still holds the last frame drawn here, only what
    // changed since; returns the rectangles drawn, in pixels (none: the frame is as it was).
    std::vector<SDL_Rect> drawChanges(const display::Stage& stage);
    // The target lost its frame: the next drawChanges draws all of it.
    void forgetFrame() { damage_.forget(); }
    long framesDrawn() const { return frames_; }
    // How many times a moving group was drawn into its layer, a band of it or all of it.
    long layersCaptured() const { return captures_; }
    // Pictures read from their files so far.
    long picturesRead() const { return picturesRead_; }
    // Pixels of layers copied with blending so far: those about their opaque cores.
    long layerPixelsBlended() const { return layerPixelsBlended_; }
    // Textures made for layers and their spares so far.
    long texturesMade() const { return texturesMade_; }
    // The last frame left moving groups to be drawn into their layers by the next: it drew a
    // screen's worth of pixels already. Until then those groups are drawn directly.
    bool layersWaiting() const { return layersWaiting_; }
    // The screen rests: the textures and the buffer a slide's layers are drawn into are made now,
    // so the first slide takes no fresh memory, which costs a frame more than drawing into it.
    void rest();

  private:
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };
    using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

    void drawObject(const display::Object& object, double parentAlpha);
    void drawGroup(const display::Group& group, double alpha);
    void drawChildren(const display::Group& group, double alpha, bool clipped);
    std::vector<bool> hiddenChildren(const display::Group& group, double alpha);
    SDL_Rect drawnPixels(const display::Object& object) const;
    std::optional<SDL_Rect> coverOf(const display::Object& object, double alpha);
    void fillUpright(const display::Shape& shape, SDL_Color color);
    void drawShape(const display::Shape& shape, double alpha);
    void drawLine(const display::Line& line, double alpha);
    void drawImage(const display::Object& object, const std::string& file, SDL_FRect source,
                   double alpha);
    void drawText(const display::Text& text, double alpha);
    void drawQuad(const display::Object& object, SDL_Texture* texture, SDL_Point size,
                  SDL_Rect source, SDL_FRect local, SDL_Color c);
    void copyRect(SDL_Texture* texture, SDL_Rect source, SDL_Rect to, SDL_RendererFlip flip,
                  SDL_Color c);
    void drawPolygon(const display::Object& object, const std::vector<SDL_FPoint>& local,
                     display::Color top, std::optional<display::Color> bottom, double alpha);
    void drawStroke(const display::Object& object, const std::vector<SDL_FPoint>& local,
                    display::Color color, double width, double alpha);
    SDL_Texture* imageTexture(const std::string& file);
    SDL_Texture* scaledTexture(SDL_Texture* texture, SDL_Rect source, int w, int h);
    void forgetScaled();
    SDL_Texture* textTexture(const display::Text& text, display::Color color, int& w, int& h);
    SDL_FPoint toPixels(const display::Object& object, double lx, double ly) const;

    // An object a layer's drawing shows: its look, place and alpha as one key, and its pixels.
    struct Drawn {
        std::uint64_t key;
        SDL_Rect rect;
    };
    // A moving group's contents drawn once, in pixels about the group's origin.
    struct Layer {
        std::weak_ptr<const display::Object> object;
        // Its drawing once done, and the drawing under way: the rows of the area drawn so far.
        Texture texture, drawing;
        int rowsDrawn = 0;
        // The part of the area that shows, and the rows of it opaque all across.
        SDL_Rect content{}, area{}, source{}, core{};
        unsigned long revision = 0;
        std::vector<Drawn> contents;
        long drawnAt = -1, usedAt = 0;
        // Left for a later frame, which had drawn enough already; drawn directly meanwhile.
        bool waiting = false;
        // Contents that change frame after frame are drawn directly.
        bool changing = false;
    };
    bool drawLayer(const display::Group& group);
    bool freshLayer(const display::Group& group);
    std::vector<Drawn> contentsOf(const display::Group& group, const SDL_Rect& area) const;
    void collect(const display::Group& group, const display::Placement& place, double alpha,
                 const SDL_Rect& area, std::vector<Drawn>& drawn) const;
    static std::vector<std::uint64_t> seenIn(const std::vector<Drawn>& drawn, const SDL_Rect& area);
    Layer& layerFor(const display::Group& group, SDL_FPoint origin);
    void capture(const display::Group& group, Layer& layer, SDL_FPoint origin, int rows);
    bool beginDrawing(const display::Group& group, Layer& layer, SDL_FPoint origin);
    static void addShown(Layer& layer, const SDL_Rect& rect, const SDL_Rect& core);
    void finishDrawing(const display::Group& group, Layer& layer);
    void copyLayer(const Layer& layer, int x, int y);
    int rowsThisFrame(const display::Group& group, const Layer& layer, SDL_FPoint origin) const;
    SDL_Rect moveReach(const display::Group& group, int x, int y) const;
    SDL_Rect captureArea(const display::Group& group, const Layer& layer, SDL_FPoint origin) const;
    void prepareLayers(const display::Group& group);
    void readPictures(const display::ObjectPtr& group);
    bool opaquePicture(const display::Object& object);
    std::optional<SDL_Rect> backdrop(const display::Group& group, SDL_Rect area);
    void dropUnusedLayers();
    SDL_Point spareSize() const;
    void keepSpare(Texture texture);
    Texture targetTexture(int w, int h);
    Texture newTarget(int w, int h);

    SDL_Renderer* renderer_;
    double scale_;
    Damage damage_;
    // While changes are drawn: the rectangle drawn again, outside which nothing is drawn.
    const SDL_Rect* redrawn_ = nullptr;
    long frames_ = 0, captures_ = 0, picturesRead_ = 0, layerPixelsBlended_ = 0, texturesMade_ = 0;
    // Pixels drawn this frame, on the screen and into layers, and into layers alone.
    long framePixels_ = 0, capturedPixels_ = 0;
    bool layersWaiting_ = false;
    // Clipped groups being drawn, one inside another.
    int clipDepth_ = 0;
    SDL_Rect screen_{};
    // Subtracted from every point while a layer is drawn.
    SDL_FPoint offset_{0, 0};
    bool capturing_ = false;
    std::map<const display::Object*, Layer> layers_;
    std::vector<Texture> spares_;
    std::vector<Uint32> pixels_;
    std::map<std::string, Texture> images_;
    // Parts of pictures and texts scaled to the sizes they are drawn at, where the renderer
    // draws in software.
    bool prescaling_ = false;
    using ScaledKey = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
    std::map<ScaledKey, Texture> scaled_;
    // Those drawn at their size once so far.
    std::set<ScaledKey> scaledOnce_;
    long scaledPixels_ = 0;
    struct TextEntry {
        Texture texture;
        int w, h;
    };
    std::map<std::tuple<std::string, int, std::string, int, Uint32>, TextEntry> texts_;
};

}  // namespace engine::sdl
