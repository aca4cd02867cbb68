#include "engine/sdl/damage.hpp"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

// Drawing reaches a little past an object's bounds: edges rounded to whole pixels, the embossed
// copy of a text one unit below it. Not so for one that draws exactly inside them: a page built
// beside the screen does not damage its edge.
constexpr double kReachUnits = 1.5;
// More rectangles than this are drawn as the one rectangle around them all.
constexpr std::size_t kMostRects = 16;

// An empty text draws no pixel, so neither its fades nor its moves change the screen.
bool drawsNothing(const display::Object& object) {
    return object.kind() == display::Kind::Text &&
           static_cast<const display::Text&>(object).text().empty();
}

// A plain opaque rectangle with its sides along the screen's paints every pixel inside it.
bool opaqueUpright(const display::Object& object, const display::Placement& place) {
    if (object.kind() != display::Kind::Rect || place.b != 0 || place.c != 0) {
        return false;
    }
    const auto& rect = static_cast<const display::Rect&>(object);
    return rect.fillColor().a == 255 && !rect.fillBottom();
}

// The whole pixels that lie inside the object's bounds once placed, however its edges round.
SDL_Rect pixelsInside(const display::Object& object, const display::Placement& place,
                      double scale) {
    auto [ax, ay] = place.map(0, 0);
    auto [bx, by] = place.map(object.width(), object.height());
    auto in = [scale](double a, double b) {
        return std::array<int, 2>{static_cast<int>(std::ceil(std::min(a, b) * scale)),
                                  static_cast<int>(std::floor(std::max(a, b) * scale))};
    };
    auto [x0, x1] = in(ax, bx);
    auto [y0, y1] = in(ay, by);
    return x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{};
}

// The width is widened before the multiplication, so the product is formed as a long and not as an
// int.
long area(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u{};
    SDL_UnionRect(&a, &b, &u);
    return u;
}

// Too many rectangles to join pair by pair are first joined where they meet, in one pass: so
// a scrolled page's many boxes become the page's, and a text far from it stays apart.
std::vector<SDL_Rect> joinedWhereTheyMeet(const std::vector<SDL_Rect>& rects) {
    std::vector<SDL_Rect> joined;
    for (const SDL_Rect& r : rects) {
        auto met = std::find_if(joined.begin(), joined.end(), [&r](const SDL_Rect& j) {
            return SDL_HasIntersection(&j, &r) == SDL_TRUE;
        });
        if (met != joined.end()) {
            *met = unite(*met, r);
        } else {
            joined.push_back(r);
        }
    }
    return joined;
}

}  // namespace

bool drawsInsideBounds(const display::Object& object) {
    return object.kind() == display::Kind::Image ||
           (object.kind() == display::Kind::Rect &&
            static_cast<const display::Shape&>(object).strokeWidth() <= 0);
}

// The result is in the object's own coordinates, before placement. A line's box comes from its
// points, as they need not start at 0, 0; the other kinds span 0, 0 to their width and height.
display::Bounds drawnBox(const display::Object& object, double reach) {
    using display::Kind;
    double w = object.width(), h = object.height();
    if (object.kind() == Kind::Line) {
        const auto& line = static_cast<const display::Line&>(object);
        display::Bounds b{1e300, 1e300, -1e300, -1e300};
        for (const auto& p : line.points()) {
            b = {std::min(b.xMin, p[0]), std::min(b.yMin, p[1]), std::max(b.xMax, p[0]),
                 std::max(b.yMax, p[1])};
        }
        reach += line.lineWidth() / 2;
        return {b.xMin - reach, b.yMin - reach, b.xMax + reach, b.yMax + reach};
    }
    if (object.kind() == Kind::Rect || object.kind() == Kind::RoundedRect ||
        object.kind() == Kind::Circle) {
        reach += static_cast<const display::Shape&>(object).strokeWidth() / 2;
    }
    return {-reach, -reach, w + reach, h + reach};
}

// All four corners are mapped, since a rotated or mirrored placement can make any of them the
// outermost. The low edges round down and the high ones up: at scale 2, x from -1.5 to 10.2 gives
// -3 to 20.4, so the rectangle starts at -3 and is 24 wide.
SDL_Rect pixelsCovered(const display::Bounds& box, const display::Placement& place, double scale) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto [lx, ly] : {std::array<double, 2>{box.xMin, box.yMin},
                          {box.xMax, box.yMin},
                          {box.xMin, box.yMax},
                          {box.xMax, box.yMax}}) {
        auto [cx, cy] = place.map(lx, ly);
        x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx), y1 = std::max(y1, cy);
    }
    auto px = [scale](double v, bool up) {
        // The clamp keeps the conversion to int defined for huge coordinates, and the widths taken
        // from two such edges within an int.
        double p = std::clamp(v * scale, -1e6, 1e6);
        return static_cast<int>(up ? std::ceil(p) : std::floor(p));
    };
    return {px(x0, false), px(y0, false), px(x1, true) - px(x0, false),
            px(y1, true) - px(y0, false)};
}

std::vector<SDL_Rect> Damage::update(const display::Stage& stage, const Layered& layered) {
    SDL_Rect screen = {0, 0, static_cast<int>(std::lround(stage.contentWidth() * scale_)),
                       static_cast<int>(std::lround(stage.contentHeight() * scale_))};
    whole_ = drawn_.records.empty() || !SDL_RectEquals(&screen, &screen_);
    screen_ = screen;
    // The renderer's walk of the last frame left the cursor at its end.
    drawn_.rewind();
    next_.clear();
    damaged_.clear();
    highestOrder_ = 0;
    layered_ = &layered;
    visit(stage, 1.0, &screen_, display::Placement{}, false);
    layered_ = nullptr;
    // What is left of the last frame is no longer drawn.
    for (const Record& record : drawn_.records) {
        if (!record.met) {
            add(record.rect);
        }
    }
    std::swap(drawn_, next_);
    if (whole_) {
        return {screen_};
    }
    return merged();
}

bool Damage::meets(const display::Object& object, const SDL_Rect& rect) {
    const Record* record = drawn_.findAhead(object);
    if (record == nullptr) {
        return true;
    }
    return static_cast<std::size_t>(record - drawn_.records.data()) >= coveredBelow_ &&
           SDL_HasIntersection(&record->rect, &rect) == SDL_TRUE;
}

void Damage::drawingIn(const SDL_Rect& rect, bool covers) {
    drawn_.rewind();
    coveredBelow_ = 0;
    for (std::size_t i = covers ? drawn_.records.size() : 0; i-- > 0;) {
        SDL_Rect both{};
        const SDL_Rect& cover = drawn_.records[i].cover;
        if (SDL_IntersectRect(&cover, &rect, &both) == SDL_TRUE && SDL_RectEquals(&both, &rect)) {
            coveredBelow_ = i;
            return;
        }
    }
}

// When the object is not found the cursor stays where it was, so an object the last update left
// out does not spoil the search for those after it.
Damage::Record* Damage::Frame::findAhead(const display::Object& object) {
    for (std::size_t i = cursor_; i < records.size(); ++i) {
        if (records[i].object == &object) {
            cursor_ = i + 1;
            return &records[i];
        }
    }
    return nullptr;
}

// The index is built at the first object out of order and kept until clear(), which holds because
// a frame's records are not added to while it is searched. With A B C D last frame and B C D A
// now, B and A are looked up by address, while C and D are found at the cursor. When null is
// returned, `at` is left unset.
Damage::Record* Damage::Frame::find(const display::Object& object, std::size_t& at) {
    if (cursor_ < records.size() && records[cursor_].object == &object) {
        at = cursor_++;
        return &records[at];
    }
    if (!indexed_) {
        index_.clear();
        index_.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            index_.emplace(records[i].object, i);
        }
        indexed_ = true;
    }
    auto found = index_.find(&object);
    if (found == index_.end()) {
        return nullptr;
    }
    at = found->second;
    cursor_ = at + 1;
    return &records[at];
}

void Damage::Frame::clear() {
    records.clear();
    index_.clear();
    cursor_ = 0;
    indexed_ = false;
}

// Follows what the renderer draws: hidden and fully faded objects are not drawn, a clipped
// group draws nothing outside its clip.
void Damage::visit(const display::Object& object, double alpha, const SDL_Rect* clip,
                   const display::Placement& parent, bool layered) {
    if (!object.isVisible()) {
        return;
    }
    double shown = alpha * object.alpha();
    if (shown <= 0) {
        return;
    }
    display::Placement place = object.placement().then(parent);
    if (object.kind() != display::Kind::Group) {
        Record now = recordOf(object, shown, clip, place, layered);
        compare(object, now);
        next_.records.push_back(now);
        return;
    }
    const auto& group = static_cast<const display::Group&>(object);
    layered = layered || group.moving() || (*layered_)(group);
    SDL_Rect inner{};
    if (auto bounds = group.clipBounds()) {
        SDL_Rect own = {static_cast<int>(std::floor(bounds->xMin * scale_)),
                        static_cast<int>(std::floor(bounds->yMin * scale_)), 0, 0};
        own.w = static_cast<int>(std::ceil(bounds->xMax * scale_)) - own.x;
        own.h = static_cast<int>(std::ceil(bounds->yMax * scale_)) - own.y;
        if (SDL_IntersectRect(clip, &own, &inner) == SDL_FALSE) {
            return;
        }
        clip = &inner;
    }
    for (const auto& child : group.children()) {
        visit(*child, shown, clip, place, layered);
    }
}

Damage::Record Damage::recordOf(const display::Object& object, double alpha, const SDL_Rect* clip,
                                const display::Placement& place, bool layered) const {
    Record r;
    r.object = &object;
    r.stamp = object.stamp();
    r.place = {static_cast<float>(place.a),  static_cast<float>(place.b),
               static_cast<float>(place.c),  static_cast<float>(place.d),
               static_cast<float>(place.tx), static_cast<float>(place.ty)};
    r.alpha = static_cast<float>(alpha);
    SDL_Rect own =
        drawsNothing(object)
            ? SDL_Rect{}
            : pixelsCovered(drawnBox(object, drawsInsideBounds(object) ? 0 : kReachUnits), place,
                            scale_);
    if (SDL_IntersectRect(clip, &own, &r.rect) == SDL_FALSE) {
        r.rect = {};
    }
    if (!layered && alpha >= 1 && opaqueUpright(object, place)) {
        SDL_Rect inside = pixelsInside(object, place, scale_);
        if (SDL_IntersectRect(clip, &inside, &r.cover) == SDL_FALSE) {
            r.cover = {};
        }
    }
    return r;
}

// An object drawn below one it was drawn above last frame was moved in the order: it damages
// its rectangle, which holds every place where the two meet.
void Damage::compare(const display::Object& object, const Record& now) {
    std::size_t order = 0;
    Record* last = drawn_.find(object, order);
    if (last == nullptr) {
        add(now.rect);
        return;
    }
    last->met = true;
    // With A B C last frame and C A B now, C raises the highest place to 2, then A (0) and B (1)
    // fall below it and are damaged, while C is not.
    bool reordered = order < highestOrder_;
    highestOrder_ = std::max(highestOrder_, order);
    if (reordered || last->stamp != now.stamp || last->place != now.place ||
        last->alpha != now.alpha || SDL_RectEquals(&last->rect, &now.rect) == SDL_FALSE) {
        // Both places are needed: the old one to remove what was there, the new one to show the
        // object.
        add(last->rect);
        add(now.rect);
    }
}

void Damage::add(const SDL_Rect& rect) {
    if (rect.w > 0 && rect.h > 0) {
        damaged_.push_back(rect);
    }
}

// Rectangles that overlap, or whose union costs little more than the two, become their union.
std::vector<SDL_Rect> Damage::merged() const {
    std::vector<SDL_Rect> rects =
        damaged_.size() > 4 * kMostRects ? joinedWhereTheyMeet(damaged_) : damaged_;
    for (bool merging = true; merging && rects.size() > 1 && rects.size() <= 4 * kMostRects;) {
        merging = false;
        for (std::size_t i = 0; i < rects.size() && !merging; ++i) {
            for (std::size_t j = i + 1; j < rects.size() && !merging; ++j) {
                SDL_Rect u = unite(rects[i], rects[j]);
                if (SDL_HasIntersection(&rects[i], &rects[j]) == SDL_TRUE ||
                    area(u) <= area(rects[i]) + area(rects[j])) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merging = true;
                }
            }
        }
    }
    if (rects.size() > kMostRects) {
        SDL_Rect all = rects.front();
        for (const auto& r : rects) {
            all = unite(all, r);
        }
        SDL_Rect onScreen{};
        SDL_IntersectRect(&all, &screen_, &onScreen);
        return {onScreen};
    }
    return rects;
}

}  // namespace engine::sdl
