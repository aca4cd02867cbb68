#include "engine/sdl/renderer.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/sdl/media.hpp"

namespace engine::sdl {
namespace {

constexpr std::size_t kTextCacheLimit = 2048;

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

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, double pixelsPerUnit)
    : renderer_(renderer), scale_(pixelsPerUnit) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() = default;

void Renderer::draw(const display::Stage& stage) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawObject(stage, 1.0);
    ++frames_;
}

SDL_FPoint Renderer::toPixels(const display::Object& object, double lx, double ly) const {
    auto p = object.localToContent(lx, ly);
    return {static_cast<float>(p[0] * scale_), static_cast<float>(p[1] * scale_)};
}

void Renderer::drawObject(const display::Object& object, double parentAlpha) {
    if (!object.isVisible()) {
        return;
    }
    double alpha = parentAlpha * object.alpha();
    using display::Kind;
    switch (object.kind()) {
        case Kind::Group:
            if (alpha > 0) {
                drawGroup(static_cast<const display::Group&>(object), alpha);
            }
            return;
        default:
            break;
    }
    if (alpha <= 0) {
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

void Renderer::drawGroup(const display::Group& group, double alpha) {
    auto clip = group.clipBounds();
    SDL_Rect outer{};
    bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (clip) {
        SDL_RenderGetClipRect(renderer_, &outer);
        SDL_Rect inner{static_cast<int>(std::floor(clip->xMin * scale_)),
                       static_cast<int>(std::floor(clip->yMin * scale_)), 0, 0};
        inner.w = static_cast<int>(std::ceil(clip->xMax * scale_)) - inner.x;
        inner.h = static_cast<int>(std::ceil(clip->yMax * scale_)) - inner.y;
        if (clipped && SDL_IntersectRect(&outer, &inner, &inner) == SDL_FALSE) {
            return;
        }
        if (inner.w <= 0 || inner.h <= 0) {
            return;
        }
        SDL_RenderSetClipRect(renderer_, &inner);
    }
    for (const auto& child : group.children()) {
        drawObject(*child, alpha);
    }
    if (clip) {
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
        vertices.push_back({toPixels(object, p.x, p.y), vertexColor(c, alpha), {0, 0}});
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
    drawPolygon(shape, outline, shape.fillColor(), shape.fillBottom(), alpha);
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
    SDL_Texture* texture = IMG_LoadTexture(renderer_, file.c_str());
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
    SDL_Color c = vertexColor(tint, alpha);
    float u0 = source.x / tw, v0 = source.y / th;
    float u1 = (source.x + source.w) / tw, v1 = (source.y + source.h) / th;
    // Corners on whole pixels, so pieces laid edge to edge leave no seam between them.
    SDL_Vertex v[4] = {{onPixel(toPixels(object, 0, 0)), c, {u0, v0}},
                       {onPixel(toPixels(object, w, 0)), c, {u1, v0}},
                       {onPixel(toPixels(object, w, h)), c, {u1, v1}},
                       {onPixel(toPixels(object, 0, h)), c, {u0, v1}}};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
}

SDL_Texture* Renderer::textTexture(const display::Text& text, int& w, int& h) {
    int px = static_cast<int>(std::lround(std::max(text.size() * scale_, 1.0)));
    int wrapPx = static_cast<int>(std::lround(text.wrapWidth() * scale_));
    auto key = std::make_tuple(text.font(), px, text.text(), wrapPx);
    auto found = texts_.find(key);
    if (found != texts_.end()) {
        w = found->second.w;
        h = found->second.h;
        return found->second.texture.get();
    }
    if (texts_.size() >= kTextCacheLimit) {
        texts_.clear();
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
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, joined.c_str(), {255, 255, 255, 255}, 0);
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
    int tw = 0, th = 0;
    SDL_Texture* texture = textTexture(text, tw, th);
    if (texture == nullptr) {
        return;
    }
    auto w = text.width(), h = text.height();
    // A wrapped text measures its full wrap width; its lines are drawn at their own width, not
    // stretched across it.
    if (text.wrapWidth() > 0) {
        w = tw / scale_;
    }
    auto quad = [&](double dx, double dy, display::Color color, double a) {
        SDL_Color c = vertexColor(color, a);
        SDL_Vertex v[4] = {{toPixels(text, dx, dy), c, {0, 0}},
                           {toPixels(text, w + dx, dy), c, {1, 0}},
                           {toPixels(text, w + dx, h + dy), c, {1, 1}},
                           {toPixels(text, dx, h + dy), c, {0, 1}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
    };
    if (text.embossed()) {
        quad(0, 1, {255, 255, 255, 255}, alpha * 0.5);
    }
    quad(0, 0, text.color(), alpha);
}

}  // namespace engine::sdl
