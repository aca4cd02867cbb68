#pragma once

#include "engine/display.hpp"

namespace engine::input {

// The one finger: touch phases go to the object holding the focus, else to the objects under the
// point, front-most first, until one consumes it. A release near its press also makes a "tap".
class Touches {
  public:
    void touch(display::Phase phase, double x, double y, double nowMs);
    void setFocus(const display::ObjectPtr& object);
    display::ObjectPtr focus() const { return focus_.lock(); }

  private:
    void deliver(display::TouchEvent event);
    void tap(double x, double y, double nowMs);

    display::Handle<> focus_;
    bool down_ = false;
    double xStart_ = 0, yStart_ = 0;
    double lastTapMs_ = -1e9, lastTapX_ = 0, lastTapY_ = 0;
    int numTaps_ = 0;
};

// The finger at a content point, on the current runtime.
void touch(display::Phase phase, double x, double y);
// Gives every later phase of the touch to the object (null releases it).
void setFocus(const display::ObjectPtr& object);

}  // namespace engine::input
