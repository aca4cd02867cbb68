#include "engine/sdl/renderer.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "engine/sdl/fonts.hpp"

namespace engine::sdl {
namespace {

constexpr std::size_t kTextCacheLimit = 2048;
// The pixels of the pictures kept scaled, at four bytes each: a few screens' worth; and the
// sizes drawn once that are remembered.
constexpr long kScaledPixelLimit = 4L * 1024 * 1024;
constexpr std::size_t kScaledOnceLimit = 4096;

SDL_Color vertexColor(display::Color c, double alpha) {
    return {c.r, c.g, c.b, static_cast<Uint8>(std::lround(c.a * std::clamp(alpha, 0.0, 1.0)))};
}

SDL_FPoint onPixel(SDL_FPoint p) {
    return {std::round(p.x), std::round(p.y)};
}

std::vector<SDL_FPoint> roundedOutline(double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    std::vector<SDL_FPoint> points;
    const int steps = 6;
    const std::array<std::array<double, 3>, 4> corners = {
        {{w - r, r, -90}, {w - r, h - r, 0}, {r, h - r, 90}, {r, r, 180}}};
    for (auto [cx, cy, start] : corners) {
        for (int i = 0; i <= steps; ++i) {
            double a = (start + 90.0 * i / steps) * std::numbers::pi / 180.0;
            points.push_back({static_cast<float>(cx + r * std::cos(a)),
                              static_cast<float>(cy + r * std::sin(a))});
        }
    }
    return points;
}

std::vector<SDL_FPoint> circleOutline(double radius) {
    std::vector<SDL_FPoint> points;
    const int steps = 32;
    for (int i = 0; i < steps; ++i) {
        double a = 2 * std::numbers::pi * i / steps;
        points.push_back({static_cast<float>(radius + radius * std::cos(a)),
                          static_cast<float>(radius + radius * std::sin(a))});
    }
    return points;
}

// Drawing outside an object's bounds: strokes, embossing.
constexpr double kLayerMargin = 8;

// A unit step measured at the object's place: (x + 1) - x is not always 1 in doubles, and a
// page that slides by such a place must still slide as its layer.
bool unitStep(double from, double to) {
    return std::abs(to - from - 1) < 1e-9;
}

bool movesOnly(const display::Object& object) {
    auto o = object.localToContent(0, 0), x = object.localToContent(1, 0),
         y = object.localToContent(0, 1);
    return unitStep(o[0], x[0]) && x[1] == o[1] && y[0] == o[0] && unitStep(o[1], y[1]);
}

// Where the group's shown children lie, in content units; none when nothing shows. A hidden
// child (the aprons, shown once a slide ends) takes no room in the group's layer: showing it
// revises the group, which draws the layer again.
std::optional<display::Bounds> shownBounds(const display::Group& group) {
    std::optional<display::Bounds> shown;
    for (const auto& child : group.children()) {
        if (!child->isVisible() || child->alpha() <= 0) {
            continue;
        }
        auto b = child->kind() == display::Kind::Group
                     ? shownBounds(static_cast<const display::Group&>(*child))
                     : child->contentBounds();
        if (b) {
            shown = shown ? display::Bounds{std::min(shown->xMin, b->xMin),
                                            std::min(shown->yMin, b->yMin),
                                            std::max(shown->xMax, b->xMax),
                                            std::max(shown->yMax, b->yMax)}
                          : b;
        }
    }
    auto clip = group.clipBounds();
    if (!shown || !clip) {
        return shown;
    }
    display::Bounds inside{std::max(shown->xMin, clip->xMin), std::max(shown->yMin, clip->yMin),
                           std::min(shown->xMax, clip->xMax), std::min(shown->yMax, clip->yMax)};
    if (inside.xMin >= inside.xMax || inside.yMin >= inside.yMax) {
        return std::nullopt;
    }
    return inside;
}

// Its sides along the screen's, mirrored or not: a picture so placed is copied as a rectangle.
bool upright(const display::Object& object) {
    auto o = object.localToContent(0, 0), x = object.localToContent(1, 0),
         y = object.localToContent(0, 1);
    return x[1] == o[1] && y[0] == o[0];
}

SDL_Rect shifted(SDL_Rect r, int dx, int dy) {
    return {r.x + dx, r.y + dy, r.w, r.h};
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The part of a layer's pixels that shows, and its rows opaque all across it, which are copied
// without blending; whether any pixel was changed and must be written back.
struct Shown {
    SDL_Rect rect{}, core{};
    bool straightened = false;
};

// Drawn with the blend mode onto a clear target, colours come out multiplied by their alpha:
// dividing it out again lets the layer blend as its objects would. 255 / a in 16-bit fixed point
// makes that a multiplication a channel instead of a division.
Uint32 straightened(Uint32 p) {
    static const std::array<Uint32, 256> inverse = [] {
        std::array<Uint32, 256> table{};
        for (Uint32 a = 1; a < 256; ++a) {
            table[a] = ((255U << 16) + a / 2) / a;
        }
        return table;
    }();
    Uint32 a = p >> 24;
    auto channel = [&](int shift) {
        return std::min<Uint32>(255, (((p >> shift) & 0xff) * inverse[a] + 0x8000) >> 16) << shift;
    };
    return (a << 24) | channel(16) | channel(8) | channel(0);
}

// The longest run of rows opaque all across the shown part: each row's opaque span, from its
// first pixel that shows to its last, is the shown part's width.
SDL_Rect opaqueRows(const std::vector<std::array<int, 2>>& opaqueSpans, const SDL_Rect& shown) {
    const std::array<int, 2> across{shown.x, shown.x + shown.w - 1};
    SDL_Rect core{shown.x, 0, shown.w, 0};
    int run = 0;
    for (int y = shown.y; y < shown.y + shown.h; ++y) {
        run = opaqueSpans[static_cast<std::size_t>(y)] == across ? run + 1 : 0;
        if (run > core.h) {
            core.y = y - run + 1;
            core.h = run;
        }
    }
    return core;
}

// SDL's software blending leaves a pixel blended over an opaque one at this alpha, not 255: its
// colour is the blend's, so it is made opaque again rather than straightened.
constexpr Uint32 kBlendedOverOpaque = 253;

// One pass: each row is searched from both ends for its first and last pixel that shows, and the
// see-through pixels between are straightened. A row whose pixels between are all opaque keeps
// that span, for the rows opaque all across.
Shown straightenPixels(std::vector<Uint32>& pixels, int w, int h) {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    bool changed = false;
    std::vector<std::array<int, 2>> opaqueSpans(static_cast<std::size_t>(h), {w, -1});
    for (int y = 0; y < h; ++y) {
        Uint32* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        int first = 0, last = w - 1;
        while (first < w && row[first] >> 24 == 0) {
            ++first;
        }
        if (first == w) {
            continue;
        }
        while (row[last] >> 24 == 0) {
            --last;
        }
        bool opaque = true;
        for (int x = first; x <= last; ++x) {
            Uint32 a = row[x] >> 24;
            if (a >= kBlendedOverOpaque) {
                changed = changed || a != 255;
                row[x] |= 0xff000000U;
            } else {
                opaque = false;
                if (a != 0) {
                    row[x] = straightened(row[x]);
                    changed = true;
                }
            }
        }
        if (opaque) {
            opaqueSpans[static_cast<std::size_t>(y)] = {first, last};
        }
        x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y;
    }
    Shown shown{{x0, y0, std::max(0, x1 - x0 + 1), std::max(0, y1 - y0 + 1)}, {}, changed};
    shown.core = opaqueRows(opaqueSpans, shown.rect);
    return shown;
}

// The layer's pixels are read back and straightened. The buffer is kept from one layer to the
// next, as a page's worth of fresh memory costs more than reading it.
Shown straighten(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& band,
                 std::vector<Uint32>& pixels) {
    const int w = band.w, h = band.h;
    pixels.resize(
        std::max(pixels.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h)));
    if (SDL_RenderReadPixels(renderer, &band, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) !=
        0) {
        return {};
    }
    Shown shown = straightenPixels(pixels, w, h);
    if (shown.straightened) {
        SDL_UpdateTexture(texture, &band, pixels.data(), w * 4);
    }
    shown.rect = shifted(shown.rect, band.x, band.y);
    shown.core = shifted(shown.core, band.x, band.y);
    return shown;
}

long areaOf(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

// True when the picture shows no pixel through: no alpha channel, or every pixel's alpha full.
bool opaqueEverywhere(SDL_Surface& surface) {
    if (surface.format->Amask == 0) {
        return surface.format->palette == nullptr && SDL_HasColorKey(&surface) == SDL_FALSE;
    }
    if (surface.format->BytesPerPixel != 4 || SDL_LockSurface(&surface) != 0) {
        return false;
    }
    bool opaque = true;
    const Uint32 mask = surface.format->Amask;
    for (int y = 0; y < surface.h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w && opaque; ++x) {
            opaque = (row[x] & mask) == mask;
        }
    }
    SDL_UnlockSurface(&surface);
    return opaque;
}

SDL_Point textureSize(SDL_Texture* texture) {
    SDL_Point size{0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

// Draws into a texture while it lives, then puts back the target and the clip drawn on before.
class DrawingInto {
  public:
    DrawingInto(SDL_Renderer* renderer, SDL_Texture* texture)
        : renderer_(renderer),
          before_(SDL_GetRenderTarget(renderer)),
          clipped_(SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
        SDL_RenderGetClipRect(renderer_, &clip_);
        ok_ = texture != nullptr && SDL_SetRenderTarget(renderer_, texture) == 0;
    }
    ~DrawingInto() {
        if (ok_) {
            SDL_SetRenderTarget(renderer_, before_);
            SDL_RenderSetClipRect(renderer_, clipped_ ? &clip_ : nullptr);
        }
    }
    DrawingInto(const DrawingInto&) = delete;
    DrawingInto& operator=(const DrawingInto&) = delete;
    bool ok() const { return ok_; }

  private:
    SDL_Renderer* renderer_;
    SDL_Texture* before_;
    bool clipped_;
    SDL_Rect clip_{};
    bool ok_ = false;
};

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, double pixelsPerUnit)
    : renderer_(renderer), scale_(pixelsPerUnit), damage_(pixelsPerUnit) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    prescaling_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() = default;

void Renderer::draw(const display::Stage& stage) {
    screen_ = {0, 0, static_cast<int>(std::lround(stage.contentWidth() * scale_)),
               static_cast<int>(std::lround(stage.contentHeight() * scale_))};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    layersWaiting_ = false;
    drawObject(stage, 1.0);
    dropUnusedLayers();
    ++frames_;
}

std::vector<SDL_Rect> Renderer::drawChanges(const display::Stage& stage) {
    screen_ = {0, 0, static_cast<int>(std::lround(stage.contentWidth() * scale_)),
               static_cast<int>(std::lround(stage.contentHeight() * scale_))};
    std::vector<SDL_Rect> rects = damage_.update(
        stage, [this](const display::Group& group) { return layers_.count(&group) > 0; });
    framePixels_ = 0;
    for (const SDL_Rect& rect : rects) {
        framePixels_ += static_cast<long>(rect.w) * rect.h;
    }
    capturedPixels_ = 0;
    layersWaiting_ = false;
    prepareLayers(stage);
    if (rects.empty()) {
        dropUnusedLayers();
        return rects;
    }
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const bool unscaled = sx == 1 && sy == 1;
    for (const SDL_Rect& rect : rects) {
        SDL_RenderSetClipRect(renderer_, &rect);
        // Cleared as a copy: an opaque fill needs no blending.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &rect);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        redrawn_ = &rect;
        damage_.drawingIn(rect, unscaled);
        drawObject(stage, 1.0);
    }
    redrawn_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    dropUnusedLayers();
    ++frames_;
    return rects;
}

SDL_FPoint Renderer::toPixels(const display::Object& object, double lx, double ly) const {
    auto p = object.localToContent(lx, ly);
    return {static_cast<float>(p[0] * scale_) - offset_.x,
            static_cast<float>(p[1] * scale_) - offset_.y};
}

// A group that a tween only moves is drawn once into a texture, which then moves instead of the
// group being drawn again every frame, and stays while the group rests unchanged. False when the
// group is to be drawn directly.
bool Renderer::drawLayer(const display::Group& group) {
    if (capturing_ || group.clipBounds() || (!group.moving() && !freshLayer(group)) ||
        !movesOnly(group)) {
        return false;
    }
    SDL_FPoint origin = toPixels(group, 0, 0);
    Layer& layer = layerFor(group, origin);
    if (layer.changing || layer.waiting) {
        return false;
    }
    int x = static_cast<int>(std::lround(origin.x)), y = static_cast<int>(std::lround(origin.y));
    SDL_Rect content = shifted(layer.content, x, y), shown{};
    if (!SDL_IntersectRect(&screen_, &content, &shown)) {
        return true;
    }
    if (!layer.texture || !contains(shifted(layer.area, x, y), shown)) {
        capture(group, layer, origin, std::numeric_limits<int>::max());
    }
    if (!layer.texture) {
        return false;
    }
    copyLayer(layer, x, y);
    return true;
}

// A group that has stopped with its contents as they were drawn while it moved: the drawing
// still holds, which spares the frame where it comes to rest drawing all of it again.
bool Renderer::freshLayer(const display::Group& group) {
    auto found = layers_.find(&group);
    if (found == layers_.end() || !found->second.texture || found->second.changing ||
        found->second.object.lock().get() != &group) {
        return false;
    }
    Layer& layer = found->second;
    if (layer.revision == group.revision()) {
        return true;
    }
    // Changes where the drawing does not show now (bands off the screen shown) leave it as is.
    SDL_FPoint origin = toPixels(group, 0, 0);
    SDL_Rect screen = shifted(screen_, -static_cast<int>(std::lround(origin.x)),
                              -static_cast<int>(std::lround(origin.y)));
    SDL_Rect shown{};
    SDL_IntersectRect(&screen, &layer.area, &shown);
    if (seenIn(layer.contents, shown) != seenIn(contentsOf(group, layer.area), shown)) {
        return false;
    }
    layer.revision = group.revision();
    return true;
}

namespace {

void mix(std::uint64_t& hash, std::uint64_t value) {
    hash = (hash ^ value) * 0x100000001b3ULL;
}

std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

// What a drawing of the group depends on inside an area of its own pixels: the look, place
// (about the group) and alpha of every object drawn there, in drawing order.
std::vector<Renderer::Drawn> Renderer::contentsOf(const display::Group& group,
                                                  const SDL_Rect& area) const {
    std::vector<Drawn> drawn;
    collect(group, display::Placement{}, 1.0, area, drawn);
    return drawn;
}

std::vector<std::uint64_t> Renderer::seenIn(const std::vector<Drawn>& drawn, const SDL_Rect& area) {
    std::vector<std::uint64_t> seen;
    for (const Drawn& d : drawn) {
        if (SDL_HasIntersection(&d.rect, &area) == SDL_TRUE) {
            seen.push_back(d.key);
        }
    }
    return seen;
}

void Renderer::collect(const display::Group& group, const display::Placement& place, double alpha,
                       const SDL_Rect& area, std::vector<Drawn>& drawn) const {
    for (const auto& child : group.children()) {
        double shown = alpha * child->alpha();
        if (!child->isVisible() || shown <= 0) {
            continue;
        }
        display::Placement inner = child->placement().then(place);
        if (child->kind() == display::Kind::Group) {
            collect(static_cast<const display::Group&>(*child), inner, shown, area, drawn);
            continue;
        }
        SDL_Rect rect = pixelsCovered(drawnBox(*child, 0), inner, scale_);
        if (SDL_HasIntersection(&rect, &area) == SDL_FALSE) {
            continue;
        }
        std::uint64_t key = 0xcbf29ce484222325ULL;
        mix(key, child->stamp());
        for (double v : {inner.a, inner.b, inner.c, inner.d, inner.tx, inner.ty, shown}) {
            mix(key, bitsOf(v));
        }
        drawn.push_back({key, rect});
    }
}

Renderer::Layer& Renderer::layerFor(const display::Group& group, SDL_FPoint origin) {
    Layer& layer = layers_[&group];
    layer.usedAt = frames_;
    if (layer.object.lock().get() != &group) {
        layer = Layer{.object = group.weak_from_this(), .usedAt = frames_};
    } else if (layer.revision == group.revision()) {
        return layer;
    } else {
        layer.changing = layer.drawnAt == frames_ - 1;
        keepSpare(std::move(layer.texture));
        keepSpare(std::move(layer.drawing));
    }
    layer.revision = group.revision();
    auto shown = shownBounds(group);
    if (!shown) {
        layer.content = {};
        return layer;
    }
    const display::Bounds& b = *shown;
    double m = kLayerMargin * scale_;
    layer.content = {static_cast<int>(std::floor(b.xMin * scale_ - m - origin.x)),
                     static_cast<int>(std::floor(b.yMin * scale_ - m - origin.y)), 0, 0};
    layer.content.w =
        std::max(0, static_cast<int>(std::ceil(b.xMax * scale_ + m - origin.x)) - layer.content.x);
    layer.content.h =
        std::max(0, static_cast<int>(std::ceil(b.yMax * scale_ + m - origin.y)) - layer.content.y);
    return layer;
}

// What the screen can show of the group along its move, in pixels about the group's origin at
// (x, y): the screen as the group sees it at either end of the move and on the way between. A
// move of unknown extent reaches up to a screen's length either way.
SDL_Rect Renderer::moveReach(const display::Group& group, int x, int y) const {
    const auto& span = group.moveSpan();
    if (!span) {
        return {-screen_.w - x, -screen_.h - y, 3 * screen_.w, 3 * screen_.h};
    }
    auto shift = [this](double to, double from, bool up) {
        double p = (to - from) * scale_;
        return static_cast<int>(up ? std::ceil(p) : std::floor(p));
    };
    int left = -x - shift(span->xMax, group.x(), true);
    int right = -x - shift(span->xMin, group.x(), false) + screen_.w;
    int top = -y - shift(span->yMax, group.y(), true);
    int bottom = -y - shift(span->yMin, group.y(), false) + screen_.h;
    return {left, top, right - left, bottom - top};
}

// Groups that have begun to move are drawn into their layers before the frame they first show
// in, even while they are still off the screen, so that no frame takes the time of two (see
// rowsThisFrame); the slide waits for them.
void Renderer::prepareLayers(const display::Group& group) {
    for (const auto& child : group.children()) {
        if (child->kind() != display::Kind::Group || !child->isVisible() || child->alpha() <= 0) {
            continue;
        }
        const auto& inner = static_cast<const display::Group&>(*child);
        if (!inner.moving() || inner.clipBounds() || !movesOnly(inner)) {
            prepareLayers(inner);
            continue;
        }
        SDL_FPoint origin = toPixels(inner, 0, 0);
        Layer& layer = layerFor(inner, origin);
        if (layer.changing || layer.texture) {
            continue;
        }
        int rows = rowsThisFrame(inner, layer, origin);
        if (rows > 0) {
            capture(inner, layer, origin, rows);
        }
        layer.waiting = layer.drawing != nullptr || rows == 0;
        layersWaiting_ = layersWaiting_ || layer.waiting;
        if (layer.waiting && capturedPixels_ > 0) {
            readPictures(child);
        }
    }
}

// A frame draws about a screen's worth of pixels, on the screen and into layers. A layer that
// fits what is left is drawn whole; a larger one is drawn a band of rows a frame, begun only in a
// frame that has drawn nothing yet, or none into a layer while it waited, which also draws a band
// of a waiting one however much it drew. A band does not leave a sliver for a frame of its own.
int Renderer::rowsThisFrame(const display::Group& group, const Layer& layer,
                            SDL_FPoint origin) const {
    SDL_Rect area = layer.drawing ? layer.area : captureArea(group, layer, origin);
    if (area.w <= 0 || area.h <= 0) {
        return std::numeric_limits<int>::max();
    }
    const int left = area.h - (layer.drawing ? layer.rowsDrawn : 0);
    const long screen = areaOf(screen_), room = screen - framePixels_;
    const long needed = static_cast<long>(area.w) * left;
    if (needed <= room) {
        return left;
    }
    const bool first = framePixels_ == 0 || (layer.waiting && capturedPixels_ == 0);
    if (!first && !layer.drawing) {
        return 0;
    }
    const long budget = first ? std::max(room, screen) : room;
    if (needed <= budget + budget / 4) {
        return left;
    }
    return static_cast<int>(std::min<long>(left, std::max<long>(first ? 1 : 0, budget / area.w)));
}

// Reading its pictures is much of what drawing a page the first time costs: a layer left for a
// later frame while others are drawn into theirs has those on show read then, so the frame that
// draws it does less. Not so in the frame that built the page, which has enough to do.
void Renderer::readPictures(const display::ObjectPtr& group) {
    for (const auto& object : display::objectsOnShow(group)) {
        if (object->kind() == display::Kind::Image) {
            imageTexture(static_cast<const display::Image&>(*object).file());
        } else if (object->kind() == display::Kind::Sprite) {
            imageTexture(static_cast<const display::Sprite&>(*object).file());
        }
    }
}

// The part of the group's layer that the screen can show while it moves; empty when none.
SDL_Rect Renderer::captureArea(const display::Group& group, const Layer& layer,
                               SDL_FPoint origin) const {
    int x = static_cast<int>(std::lround(origin.x)), y = static_cast<int>(std::lround(origin.y));
    SDL_Rect reach = moveReach(group, x, y), area{};
    return SDL_IntersectRect(&reach, &layer.content, &area) ? area : SDL_Rect{};
}

// The layer holds what the screen can show while the group moves. It is drawn from the top
// down, the next rows at each call; it shows once they are all drawn.
void Renderer::capture(const display::Group& group, Layer& layer, SDL_FPoint origin, int rows) {
    int x = static_cast<int>(std::lround(origin.x)), y = static_cast<int>(std::lround(origin.y));
    if (!layer.drawing && !beginDrawing(group, layer, origin)) {
        return;
    }
    const SDL_Rect& area = layer.area;
    const SDL_Rect band{0, layer.rowsDrawn, area.w, std::min(rows, area.h - layer.rowsDrawn)};
    capturedPixels_ += areaOf(band);
    framePixels_ += areaOf(band);
    ++captures_;
    Shown shown;
    {
        DrawingInto into(renderer_, layer.drawing.get());
        if (!into.ok()) {
            keepSpare(std::move(layer.drawing));
            return;
        }
        // The texture may be a spare larger than the layer: only the band's part is cleared.
        SDL_RenderSetClipRect(renderer_, &band);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &band);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // A band leaves out what lies above or below it unwalked.
        const bool banded = band.h < area.h;
        capturing_ = true;
        clipDepth_ += banded ? 1 : 0;
        offset_ = {static_cast<float>(x + area.x), static_cast<float>(y + area.y)};
        drawChildren(group, 1.0, banded);
        offset_ = {0, 0};
        clipDepth_ -= banded ? 1 : 0;
        capturing_ = false;
        std::optional<SDL_Rect> covered = backdrop(group, {x + area.x, y + area.y, area.w, area.h});
        SDL_Rect coveredBand{};
        shown = !covered ? straighten(renderer_, layer.drawing.get(), band, pixels_)
                : SDL_IntersectRect(&*covered, &band, &coveredBand) == SDL_TRUE
                    ? Shown{coveredBand, coveredBand}
                    : Shown{};
    }
    addShown(layer, shown.rect, shown.core);
    layer.rowsDrawn += band.h;
    if (layer.rowsDrawn >= area.h) {
        finishDrawing(group, layer);
    }
}

bool Renderer::beginDrawing(const display::Group& group, Layer& layer, SDL_FPoint origin) {
    SDL_Rect area = captureArea(group, layer, origin);
    keepSpare(std::move(layer.texture));
    if (area.w <= 0 || area.h <= 0) {
        return false;
    }
    layer.drawing = targetTexture(area.w, area.h);
    layer.area = area;
    layer.rowsDrawn = 0;
    layer.source = {};
    layer.core = {};
    return layer.drawing != nullptr;
}

// The layer shows the bounding box of what its bands show. Its opaque core is the run of rows
// opaque all across that the bands' cores make where they meet, or the largest of them.
void Renderer::addShown(Layer& layer, const SDL_Rect& rect, const SDL_Rect& core) {
    if (rect.w <= 0 || rect.h <= 0) {
        return;
    }
    if (layer.source.w > 0 && layer.source.h > 0) {
        SDL_UnionRect(&layer.source, &rect, &layer.source);
    } else {
        layer.source = rect;
    }
    SDL_Rect& kept = layer.core;
    if (core.x == kept.x && core.w == kept.w && core.y == kept.y + kept.h) {
        kept.h += core.h;
    } else if (areaOf(core) > areaOf(kept)) {
        kept = core;
    }
}

void Renderer::finishDrawing(const display::Group& group, Layer& layer) {
    layer.texture = std::move(layer.drawing);
    layer.contents = contentsOf(group, layer.area);
    layer.drawnAt = frames_;
}

// The core is copied without blending, which spares SDL's software blending of every pixel; the
// rest of what shows, about it, is blended.
void Renderer::copyLayer(const Layer& layer, int x, int y) {
    SDL_Texture* texture = layer.texture.get();
    auto copy = [&](const SDL_Rect& part, SDL_BlendMode mode) {
        if (part.w > 0 && part.h > 0) {
            layerPixelsBlended_ += mode == SDL_BLENDMODE_BLEND ? areaOf(part) : 0;
            SDL_SetTextureBlendMode(texture, mode);
            SDL_Rect at = shifted(part, x + layer.area.x, y + layer.area.y);
            SDL_RenderCopy(renderer_, texture, &part, &at);
        }
    };
    const SDL_Rect& s = layer.source;
    SDL_Rect core{};
    if (SDL_IntersectRect(&s, &layer.core, &core) == SDL_FALSE) {
        copy(s, SDL_BLENDMODE_BLEND);
        return;
    }
    copy(core, SDL_BLENDMODE_NONE);
    copy({s.x, s.y, s.w, core.y - s.y}, SDL_BLENDMODE_BLEND);
    copy({s.x, core.y + core.h, s.w, s.y + s.h - core.y - core.h}, SDL_BLENDMODE_BLEND);
    copy({s.x, core.y, core.x - s.x, core.h}, SDL_BLENDMODE_BLEND);
    copy({core.x + core.w, core.y, s.x + s.w - core.x - core.w, core.h}, SDL_BLENDMODE_BLEND);
}

// An upright, untinted picture opaque everywhere: the pictures copied without blending.
bool Renderer::opaquePicture(const display::Object& object) {
    if (object.kind() != display::Kind::Image ||
        static_cast<const display::Image&>(object).tint().a < 255 || !upright(object)) {
        return false;
    }
    SDL_Texture* texture = imageTexture(static_cast<const display::Image&>(object).file());
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    return texture != nullptr && SDL_GetTextureBlendMode(texture, &mode) == 0 &&
           mode == SDL_BLENDMODE_NONE;
}

// A group whose first child is an upright opaque picture covering all the others shows
// that picture's rectangle and is opaque there: known without reading the layer's pixels back.
// `area` is the layer's place on the screen, in pixels.
std::optional<SDL_Rect> Renderer::backdrop(const display::Group& group, SDL_Rect area) {
    if (group.children().empty()) {
        return std::nullopt;
    }
    const display::Object& first = *group.children().front();
    if (!first.isVisible() || first.alpha() < 1 || !opaquePicture(first)) {
        return std::nullopt;
    }
    display::Bounds all = group.contentBounds(), own = first.contentBounds();
    if (own.xMin > all.xMin || own.yMin > all.yMin || own.xMax < all.xMax || own.yMax < all.yMax) {
        return std::nullopt;
    }
    auto px = [this](double v) { return static_cast<int>(std::lround(v * scale_)); };
    SDL_Rect picture = {px(own.xMin) - area.x, px(own.yMin) - area.y, px(own.xMax) - px(own.xMin),
                        px(own.yMax) - px(own.yMin)};
    SDL_Rect whole = {0, 0, area.w, area.h}, shown{};
    SDL_IntersectRect(&whole, &picture, &shown);
    return shown;
}

// A slide's two pages are most often of sizes a page with its aprons holds, so textures of that
// size are kept for them: a fresh page-sized texture costs more to make than to draw into. A
// layer takes the smallest spare it fits, unless that is much larger than what it needs.
constexpr std::size_t kSpareTextures = 2;
constexpr long kSpareWaste = 4;

SDL_Point Renderer::spareSize() const {
    return {2 * screen_.w, screen_.h};
}

// Spares too small for a page with its aprons, left by layers of other sizes, make way for
// spares that are not.
void Renderer::rest() {
    const SDL_Point size = spareSize();
    if (size.x <= 0 || size.y <= 0) {
        return;
    }
    std::erase_if(spares_, [size](const Texture& texture) {
        SDL_Point has = textureSize(texture.get());
        return has.x < size.x || has.y < size.y;
    });
    while (spares_.size() < kSpareTextures) {
        Texture texture = newTarget(size.x, size.y);
        if (!texture) {
            return;
        }
        spares_.push_back(std::move(texture));
    }
    pixels_.resize(std::max(pixels_.size(), static_cast<std::size_t>(size.x) * size.y));
}

// The smallest goes when there are too many: a small layer's texture (a band of a web page)
// must not take the place of a page-sized one, whose freeing alone costs a frame.
void Renderer::keepSpare(Texture texture) {
    if (!texture) {
        return;
    }
    spares_.push_back(std::move(texture));
    if (spares_.size() > kSpareTextures) {
        auto area = [](const Texture& t) {
            SDL_Point has = textureSize(t.get());
            return static_cast<long>(has.x) * has.y;
        };
        spares_.erase(std::min_element(
            spares_.begin(), spares_.end(),
            [&](const Texture& a, const Texture& b) { return area(a) < area(b); }));
    }
}

Renderer::Texture Renderer::targetTexture(int w, int h) {
    auto best = spares_.end();
    long bestArea = kSpareWaste * w * h + 1;
    for (auto it = spares_.begin(); it != spares_.end(); ++it) {
        SDL_Point has = textureSize(it->get());
        if (has.x >= w && has.y >= h && static_cast<long>(has.x) * has.y < bestArea) {
            best = it;
            bestArea = static_cast<long>(has.x) * has.y;
        }
    }
    if (best != spares_.end()) {
        Texture texture = std::move(*best);
        spares_.erase(best);
        return texture;
    }
    return newTarget(w, h);
}

Renderer::Texture Renderer::newTarget(int w, int h) {
    ++texturesMade_;
    return Texture(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
}

void Renderer::dropUnusedLayers() {
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second.usedAt != frames_) {
            keepSpare(std::move(it->second.texture));
            keepSpare(std::move(it->second.drawing));
            it = layers_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::drawObject(const display::Object& object, double parentAlpha) {
    if (!object.isVisible()) {
        return;
    }
    double alpha = parentAlpha * object.alpha();
    using display::Kind;
    switch (object.kind()) {
        case Kind::Group: {
            const auto& group = static_cast<const display::Group&>(object);
            if (alpha > 0 && (alpha < 1 || !drawLayer(group))) {
                drawGroup(group, alpha);
            }
            return;
        }
        default:
            break;
    }
    if (alpha <= 0 || (redrawn_ != nullptr && !capturing_ && !damage_.meets(object, *redrawn_))) {
        return;
    }
    switch (object.kind()) {
        case Kind::Rect:
        case Kind::RoundedRect:
        case Kind::Circle:
            drawShape(static_cast<const display::Shape&>(object), alpha);
            break;
        case Kind::Line:
            drawLine(static_cast<const display::Line&>(object), alpha);
            break;
        case Kind::Image: {
            const auto& image = static_cast<const display::Image&>(object);
            drawImage(object, image.file(), {0, 0, -1, -1}, alpha);
            break;
        }
        case Kind::Sprite: {
            const auto& sprite = static_cast<const display::Sprite&>(object);
            SDL_Texture* sheet = imageTexture(sprite.file());
            int tw = 0, th = 0;
            if (sheet != nullptr && SDL_QueryTexture(sheet, nullptr, nullptr, &tw, &th) == 0) {
                int perRow = std::max(1, tw / std::max(1, static_cast<int>(sprite.width())));
                int fx = sprite.frame() % perRow, fy = sprite.frame() / perRow;
                drawImage(object, sprite.file(),
                          {static_cast<float>(fx * sprite.width()),
                           static_cast<float>(fy * sprite.height()),
                           static_cast<float>(sprite.width()), static_cast<float>(sprite.height())},
                          alpha);
            }
            break;
        }
        case Kind::Text:
            drawText(static_cast<const display::Text&>(object), alpha);
            break;
        case Kind::Group:
            break;
    }
}

// Inside a clipped group (a long list), what lies out of the clip is not walked at all. Into a
// layer, what a later opaque picture hides is not drawn (a page's backdrop under its picture).
void Renderer::drawChildren(const display::Group& group, double alpha, bool clipped) {
    SDL_Rect shown{};
    if (clipped) {
        SDL_RenderGetClipRect(renderer_, &shown);
    }
    std::vector<bool> hidden = capturing_ ? hiddenChildren(group, alpha) : std::vector<bool>{};
    const auto& children = group.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        SDL_Rect box = clipped ? drawnPixels(*children[i]) : SDL_Rect{};
        if ((hidden.empty() || !hidden[i]) &&
            (!clipped || SDL_HasIntersection(&box, &shown) == SDL_TRUE)) {
            drawObject(*children[i], alpha);
        }
    }
}

// The children that a later sibling's opaque picture wholly covers.
std::vector<bool> Renderer::hiddenChildren(const display::Group& group, double alpha) {
    const auto& children = group.children();
    std::vector<bool> hidden(children.size(), false);
    std::vector<SDL_Rect> covers;
    for (std::size_t i = children.size(); i-- > 0;) {
        const display::Object& child = *children[i];
        if (!child.isVisible()) {
            continue;
        }
        SDL_Rect box = drawnPixels(child);
        hidden[i] = std::any_of(covers.begin(), covers.end(),
                                [&box](const SDL_Rect& cover) { return contains(cover, box); });
        if (auto cover = hidden[i] ? std::nullopt : coverOf(child, alpha)) {
            covers.push_back(*cover);
        }
    }
    return hidden;
}

// The pixels an object may draw on, its strokes and embossing included.
SDL_Rect Renderer::drawnPixels(const display::Object& object) const {
    display::Bounds b = object.contentBounds();
    double m = drawsInsideBounds(object) ? 0 : kLayerMargin;
    auto px = [this](double v, float offset, bool up) {
        double p = v * scale_ - offset;
        return static_cast<int>(up ? std::ceil(p) : std::floor(p));
    };
    SDL_Rect r = {px(b.xMin - m, offset_.x, false), px(b.yMin - m, offset_.y, false), 0, 0};
    r.w = px(b.xMax + m, offset_.x, true) - r.x;
    r.h = px(b.yMax + m, offset_.y, true) - r.y;
    return r;
}

// The whole pixels an object surely paints opaque: an upright picture opaque everywhere, shown
// whole; for a group, the largest such picture in it.
std::optional<SDL_Rect> Renderer::coverOf(const display::Object& object, double alpha) {
    double shown = alpha * object.alpha();
    if (!object.isVisible() || shown < 1) {
        return std::nullopt;
    }
    if (object.kind() == display::Kind::Group) {
        const auto& group = static_cast<const display::Group&>(object);
        std::optional<SDL_Rect> best;
        if (group.clipBounds()) {
            return best;
        }
        for (const auto& child : group.children()) {
            auto cover = coverOf(*child, shown);
            if (cover && (!best || static_cast<long>(cover->w) * cover->h >
                                       static_cast<long>(best->w) * best->h)) {
                best = cover;
            }
        }
        return best;
    }
    if (!opaquePicture(object)) {
        return std::nullopt;
    }
    SDL_FPoint a = toPixels(object, 0, 0), d = toPixels(object, object.width(), object.height());
    int x0 = static_cast<int>(std::ceil(std::min(a.x, d.x))),
        y0 = static_cast<int>(std::ceil(std::min(a.y, d.y))),
        x1 = static_cast<int>(std::floor(std::max(a.x, d.x))),
        y1 = static_cast<int>(std::floor(std::max(a.y, d.y)));
    if (x1 <= x0 || y1 <= y0) {
        return std::nullopt;
    }
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void Renderer::drawGroup(const display::Group& group, double alpha) {
    auto clip = group.clipBounds();
    SDL_Rect outer{};
    bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (clip) {
        SDL_RenderGetClipRect(renderer_, &outer);
        // In pixels of the target, which is a layer's texture while one is captured.
        SDL_Rect inner{static_cast<int>(std::floor(clip->xMin * scale_ - offset_.x)),
                       static_cast<int>(std::floor(clip->yMin * scale_ - offset_.y)), 0, 0};
        inner.w = static_cast<int>(std::ceil(clip->xMax * scale_ - offset_.x)) - inner.x;
        inner.h = static_cast<int>(std::ceil(clip->yMax * scale_ - offset_.y)) - inner.y;
        if (clipped && SDL_IntersectRect(&outer, &inner, &inner) == SDL_FALSE) {
            return;
        }
        if (inner.w <= 0 || inner.h <= 0) {
            return;
        }
        SDL_RenderSetClipRect(renderer_, &inner);
        ++clipDepth_;
    }
    drawChildren(group, alpha, clipDepth_ > 0 && SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE);
    if (clip) {
        --clipDepth_;
        SDL_RenderSetClipRect(renderer_, clipped ? &outer : nullptr);
    }
}

void Renderer::drawPolygon(const display::Object& object, const std::vector<SDL_FPoint>& local,
                           display::Color top, std::optional<display::Color> bottom, double alpha) {
    if (local.size() < 3) {
        return;
    }
    double h = std::max(object.height(), 1e-9);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(local.size());
    for (const auto& p : local) {
        display::Color c = top;
        if (bottom) {
            double t = std::clamp(p.y / h, 0.0, 1.0);
            auto mix = [t](std::uint8_t a, std::uint8_t b) {
                return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
            };
            c = {mix(top.r, bottom->r), mix(top.g, bottom->g), mix(top.b, bottom->b),
                 mix(top.a, bottom->a)};
        }
        // On whole pixels, as a picture's corners: fills laid edge to edge leave no seam.
        vertices.push_back({onPixel(toPixels(object, p.x, p.y)), vertexColor(c, alpha), {0, 0}});
    }
    std::vector<int> indices;
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
        indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void Renderer::drawStroke(const display::Object& object, const std::vector<SDL_FPoint>& local,
                          display::Color color, double width, double alpha) {
    for (std::size_t i = 0; i < local.size(); ++i) {
        SDL_FPoint a = local[i], b = local[(i + 1) % local.size()];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len <= 0) {
            continue;
        }
        float nx = static_cast<float>(-dy / len * width / 2),
              ny = static_cast<float>(dx / len * width / 2);
        std::vector<SDL_FPoint> quad = {
            {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        drawPolygon(object, quad, color, std::nullopt, alpha);
    }
}

// A plain upright rectangle filled as one, on the pixels its two triangles would cover, and an
// opaque one copied without blending: SDL's software renderer fills it many times faster.
void Renderer::fillUpright(const display::Shape& shape, SDL_Color color) {
    SDL_FPoint a = onPixel(toPixels(shape, 0, 0));
    SDL_FPoint b = onPixel(toPixels(shape, shape.width(), shape.height()));
    SDL_FRect r = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                   std::abs(b.y - a.y)};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer_, &blend);
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : blend);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, blend);
}

void Renderer::drawShape(const display::Shape& shape, double alpha) {
    std::vector<SDL_FPoint> outline;
    if (shape.kind() == display::Kind::Circle) {
        outline = circleOutline(static_cast<const display::Circle&>(shape).radius());
    } else if (shape.kind() == display::Kind::RoundedRect) {
        outline = roundedOutline(shape.width(), shape.height(),
                                 static_cast<const display::Rect&>(shape).cornerRadius());
    } else {
        auto w = static_cast<float>(shape.width()), h = static_cast<float>(shape.height());
        outline = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    }
    // A see-through fill (a touch catcher) draws nothing, yet would be filled pixel by pixel.
    bool seeThrough =
        shape.fillColor().a == 0 && (!shape.fillBottom() || shape.fillBottom()->a == 0);
    if (!seeThrough && shape.kind() == display::Kind::Rect && !shape.fillBottom() &&
        upright(shape)) {
        fillUpright(shape, vertexColor(shape.fillColor(), alpha));
    } else if (!seeThrough) {
        drawPolygon(shape, outline, shape.fillColor(), shape.fillBottom(), alpha);
    }
    if (shape.strokeWidth() > 0) {
        drawStroke(shape, outline, shape.strokeColor(), shape.strokeWidth(), alpha);
    }
}

void Renderer::drawLine(const display::Line& line, double alpha) {
    const auto& points = line.points();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        std::vector<SDL_FPoint> segment = {
            {static_cast<float>(points[i][0]), static_cast<float>(points[i][1])},
            {static_cast<float>(points[i + 1][0]), static_cast<float>(points[i + 1][1])}};
        double dx = segment[1].x - segment[0].x, dy = segment[1].y - segment[0].y;
        double len = std::hypot(dx, dy);
        if (len <= 0) {
            continue;
        }
        auto nx = static_cast<float>(-dy / len * line.lineWidth() / 2);
        auto ny = static_cast<float>(dx / len * line.lineWidth() / 2);
        std::vector<SDL_FPoint> quad = {{segment[0].x + nx, segment[0].y + ny},
                                        {segment[1].x + nx, segment[1].y + ny},
                                        {segment[1].x - nx, segment[1].y - ny},
                                        {segment[0].x - nx, segment[0].y - ny}};
        drawPolygon(line, quad, line.color(), std::nullopt, alpha);
    }
}

SDL_Texture* Renderer::imageTexture(const std::string& file) {
    if (file.empty()) {
        return nullptr;
    }
    auto found = images_.find(file);
    if (found != images_.end()) {
        return found->second.get();
    }
    ++picturesRead_;
    SDL_Surface* surface = IMG_Load(file.c_str());
    SDL_Texture* texture = nullptr;
    if (surface != nullptr) {
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        // A picture whose every pixel is opaque is copied like one without an alpha channel.
        if (texture != nullptr && opaqueEverywhere(*surface)) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        }
        SDL_FreeSurface(surface);
    }
    images_.emplace(file, Texture(texture));
    return texture;
}

void Renderer::drawImage(const display::Object& object, const std::string& file, SDL_FRect source,
                         double alpha) {
    SDL_Texture* texture = imageTexture(file);
    int tw = 0, th = 0;
    if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 ||
        tw == 0 || th == 0) {
        return;
    }
    if (source.w < 0) {
        source = {0, 0, static_cast<float>(tw), static_cast<float>(th)};
    }
    auto w = object.width(), h = object.height();
    display::Color tint{255, 255, 255, 255};
    if (object.kind() == display::Kind::Image) {
        tint = static_cast<const display::Image&>(object).tint();
    }
    SDL_Rect part = {
        static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
        static_cast<int>(std::lround(source.w)), static_cast<int>(std::lround(source.h))};
    drawQuad(object, texture, {tw, th}, part, {0, 0, static_cast<float>(w), static_cast<float>(h)},
             vertexColor(tint, alpha));
}

// Corners on whole pixels, so pieces laid edge to edge leave no seam between them. A quad whose
// sides lie along the axes is a rectangle, which SDL_RenderCopyEx fills faster than
// SDL_RenderGeometry does in the software renderer.
void Renderer::drawQuad(const display::Object& object, SDL_Texture* texture, SDL_Point size,
                        SDL_Rect source, SDL_FRect local, SDL_Color c) {
    SDL_FPoint a = onPixel(toPixels(object, local.x, local.y)),
               b = onPixel(toPixels(object, local.x + local.w, local.y)),
               d = onPixel(toPixels(object, local.x + local.w, local.y + local.h)),
               e = onPixel(toPixels(object, local.x, local.y + local.h));
    if (a.y == b.y && a.x == e.x && a.x != b.x && a.y != e.y) {
        auto x = static_cast<int>(std::min(a.x, d.x)), y = static_cast<int>(std::min(a.y, d.y));
        SDL_Rect to = {x, y, static_cast<int>(std::max(a.x, d.x)) - x,
                       static_cast<int>(std::max(a.y, d.y)) - y};
        int flip = (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (e.y < a.y ? SDL_FLIP_VERTICAL : 0);
        copyRect(texture, source, to, static_cast<SDL_RendererFlip>(flip), c);
        return;
    }
    auto u = [&](int x) { return static_cast<float>(x) / static_cast<float>(size.x); };
    auto v = [&](int y) { return static_cast<float>(y) / static_cast<float>(size.y); };
    float u0 = u(source.x), v0 = v(source.y), u1 = u(source.x + source.w),
          v1 = v(source.y + source.h);
    SDL_Vertex vertices[4] = {
        {a, c, {u0, v0}}, {b, c, {u1, v0}}, {d, c, {u1, v1}}, {e, c, {u0, v1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, indices, 6);
}

// The texture is shared, so its colour and blending are put back after the copy.
void Renderer::copyRect(SDL_Texture* texture, SDL_Rect source, SDL_Rect to, SDL_RendererFlip flip,
                        SDL_Color c) {
    if (prescaling_ && (source.w != to.w || source.h != to.h)) {
        if (SDL_Texture* scaled = scaledTexture(texture, source, to.w, to.h)) {
            texture = scaled;
            source = {0, 0, to.w, to.h};
        }
    }
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    // A picture without an alpha channel is copied without blending, unless it fades: else it
    // would replace what lies under it, and a layer would take its fade as its own alpha.
    if (c.a < 255) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyEx(renderer_, texture, &source, &to, 0, nullptr, flip);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, mode);
}

// SDL's software renderer scales a picture pixel by pixel on every copy, through its slowest
// blitters; a part of a picture drawn at one size again is scaled once and kept. One that grows
// or shrinks frame by frame is drawn at each size once, and scaled as it is drawn. Null when
// the copy is to scale.
SDL_Texture* Renderer::scaledTexture(SDL_Texture* texture, SDL_Rect source, int w, int h) {
    auto key = std::make_tuple(texture, source.x, source.y, source.w, source.h, w, h);
    auto found = scaled_.find(key);
    if (found != scaled_.end()) {
        return found->second.get();
    }
    long pixels = static_cast<long>(w) * h;
    if (w <= 0 || h <= 0 || pixels > kScaledPixelLimit || scaledOnce_.insert(key).second) {
        return nullptr;
    }
    if (scaledPixels_ + pixels > kScaledPixelLimit || scaledOnce_.size() > kScaledOnceLimit) {
        forgetScaled();
    }
    Texture made = newTarget(w, h);
    {
        DrawingInto into(renderer_, made.get());
        if (!into.ok()) {
            return nullptr;
        }
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, texture, &source, nullptr);
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureBlendMode(made.get(), mode);
    }
    scaledPixels_ += pixels;
    return scaled_.emplace(key, std::move(made)).first->second.get();
}

void Renderer::forgetScaled() {
    scaled_.clear();
    scaledOnce_.clear();
    scaledPixels_ = 0;
}

// Drawn in its colour, as a texture tinted on every copy goes through SDL's slowest blitters.
SDL_Texture* Renderer::textTexture(const display::Text& text, display::Color color, int& w,
                                   int& h) {
    int px = static_cast<int>(std::lround(std::max(text.size() * scale_, 1.0)));
    int wrapPx = static_cast<int>(std::lround(text.wrapWidth() * scale_));
    Uint32 rgb = static_cast<Uint32>(color.r) << 16 | static_cast<Uint32>(color.g) << 8 | color.b;
    auto key = std::make_tuple(text.font(), px, text.text(), wrapPx, rgb);
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        w = found->second.w;
        h = found->second.h;
        return found->second.texture.get();
    }
    if (texts_.size() >= kTextCacheLimit) {
        texts_.clear();
        // Its keys name the textures just let go.
        forgetScaled();
    }
    TTF_Font* f = font(text.font(), px);
    SDL_Texture* texture = nullptr;
    w = h = 0;
    if (f != nullptr && !text.text().empty()) {
        auto lines = wrapLines(f, text.text(), wrapPx);
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            joined += (i > 0 ? "\n" : "") + lines[i];
        }
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(f, joined.c_str(), {color.r, color.g, color.b, 255}, 0);
        if (s != nullptr) {
            texture = SDL_CreateTextureFromSurface(renderer_, s);
            w = s->w;
            h = s->h;
            SDL_FreeSurface(s);
        }
    }
    texts_.emplace(key, TextEntry{Texture(texture), w, h});
    return texture;
}

void Renderer::drawText(const display::Text& text, double alpha) {
    auto quad = [&](double dx, double dy, display::Color color, double a) {
        int tw = 0, th = 0;
        SDL_Texture* texture = textTexture(text, color, tw, th);
        if (texture == nullptr) {
            return;
        }
        auto w = text.width(), h = text.height();
        // A wrapped text measures its full wrap width; its lines are drawn at their own width,
        // not stretched across it.
        if (text.wrapWidth() > 0) {
            w = tw / scale_;
        }
        drawQuad(text, texture, {tw, th}, {0, 0, tw, th},
                 {static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(w),
                  static_cast<float>(h)},
                 vertexColor({255, 255, 255, color.a}, a));
    };
    if (text.embossed()) {
        quad(0, 1, {255, 255, 255, 255}, alpha * 0.5);
    }
    quad(0, 0, text.color(), alpha);
}

}  // namespace engine::sdl
