#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/display.hpp"

namespace engine::sdl {

// A picture, or a rectangle without a stroke: what it draws lies inside its bounds.
bool drawsInsideBounds(const display::Object& object);
// Where an object draws in its own coordinates: its bounds, its stroke and a reach (units) past
// them for what drawing adds there.
display::Bounds drawnBox(const display::Object& object, double reach);
// The whole pixels a box of an object's coordinates covers once placed (scale: pixels a unit).
SDL_Rect pixelsCovered(const display::Bounds& box, const display::Placement& place, double scale);

// What changed on the screen from one frame to the next, in pixels. Every object drawn is
// remembered by its look (its stamp), its place on the screen, its alpha down the tree and its
// place in the drawing order; an object whose record differs damages where it was drawn and
// where it is drawn now.
class Damage {
  public:
    explicit Damage(double pixelsPerUnit) : scale_(pixelsPerUnit) {}

    // Whether a group may be drawn from a picture of it taken earlier (moving or resting), which
    // can sit a pixel off where its contents are now.
    using Layered = std::function<bool(const display::Group&)>;

    // The rectangles to draw again for this frame of the stage, none overlapping another; the
    // whole screen on the first frame and after forget(). Objects in groups that may be layered
    // are never taken to cover what is below them.
    std::vector<SDL_Rect> update(const display::Stage& stage, const Layered& layered);
    // The next update draws the whole screen (the frame it drew on was lost).
    void forget() { drawn_.clear(); }
    // Whether the object was drawn this frame where it meets the rectangle, and not below an
    // opaque rectangle that covers all of it. Asked in drawing order from the frame's first object
    // on after drawingIn(rect); objects the last update did not see count as meeting it.
    bool meets(const display::Object& object, const SDL_Rect& rect);
    // covers: whether objects may hide those below them; not where the target is scaled, whose
    // edges round apart.
    void drawingIn(const SDL_Rect& rect, bool covers);

  private:
    struct Record {
        const display::Object* object = nullptr;
        unsigned long stamp = 0;
        std::array<float, 6> place{};
        float alpha = 0;
        SDL_Rect rect{};
        // The pixels it surely paints opaque: a plain opaque upright rectangle's, else none.
        SDL_Rect cover{};
        bool met = false;
    };
    // A frame's records in drawing order. A frame is most often drawn in the order of the last,
    // so each object is looked for where the last one found left off, and only an object out of
    // that order is looked up by its address.
    class Frame {
      public:
        std::vector<Record> records;
        Record* find(const display::Object& object, std::size_t& at);
        // For objects asked in order, some left out: looked for from the last one found on.
        Record* findAhead(const display::Object& object);
        void rewind() { cursor_ = 0; }
        void clear();

      private:
        std::unordered_map<const display::Object*, std::size_t> index_;
        std::size_t cursor_ = 0;
        bool indexed_ = false;
    };

    void visit(const display::Object& object, double alpha, const SDL_Rect* clip,
               const display::Placement& parent, bool layered);
    Record recordOf(const display::Object& object, double alpha, const SDL_Rect* clip,
                    const display::Placement& place, bool layered) const;
    void compare(const display::Object& object, const Record& now);
    void add(const SDL_Rect& rect);
    std::vector<SDL_Rect> merged() const;

    double scale_;
    SDL_Rect screen_{};
    Frame drawn_, next_;
    std::vector<SDL_Rect> damaged_;
    // The highest place in the last frame's order among the objects met so far this frame.
    std::size_t highestOrder_ = 0;
    // Objects before this place in the frame's order lie under a cover of the rectangle drawn.
    std::size_t coveredBelow_ = 0;
    const Layered* layered_ = nullptr;
    bool whole_ = false;
};

}  // namespace engine::sdl
