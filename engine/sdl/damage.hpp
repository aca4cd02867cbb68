#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/display.hpp"

namespace engine::sdl {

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

    // The rectangles to draw again for this frame of the stage, none overlapping another; the
    // whole screen on the first frame and after forget().
    std::vector<SDL_Rect> update(const display::Stage& stage);
    // The next update draws the whole screen (the frame it drew on was lost).
    void forget() { drawn_.clear(); }
    // Whether the object was drawn this frame where it meets the rectangle. Asked in drawing
    // order from the frame's first object on after rewind(); objects the last update did not see
    // count as meeting it.
    bool meets(const display::Object& object, const SDL_Rect& rect);
    void rewind() { drawn_.rewind(); }

  private:
    struct Record {
        const display::Object* object = nullptr;
        unsigned long stamp = 0;
        std::array<float, 6> place{};
        float alpha = 0;
        SDL_Rect rect{};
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
               const display::Placement& parent);
    Record recordOf(const display::Object& object, double alpha, const SDL_Rect* clip,
                    const display::Placement& place) const;
    void compare(const display::Object& object, const Record& now);
    void add(const SDL_Rect& rect);
    std::vector<SDL_Rect> merged() const;

    double scale_;
    SDL_Rect screen_{};
    Frame drawn_, next_;
    std::vector<SDL_Rect> damaged_;
    // The highest place in the last frame's order among the objects met so far this frame.
    std::size_t highestOrder_ = 0;
    bool whole_ = false;
};

}  // namespace engine::sdl
