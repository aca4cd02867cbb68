#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/clock.hpp"
#include "engine/display.hpp"
#include "engine/runtime.hpp"

namespace engine::sdl {
class OffscreenRenderer;
}

namespace engine::testing {

// A headless engine on a virtual clock, current for its lifetime, with the phone simulator's
// device. advance() steps frames at 60 Hz, so timers, transitions and frame events run as they
// would in the app.
class Harness {
  public:
    explicit Harness(double contentWidth = 320, double contentHeight = 480);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Runtime& runtime() { return *runtime_; }
    VirtualClock& clock() { return *clock_; }
    display::Stage& stage() { return runtime_->stage(); }

    void advance(double ms);
    void step();

    // Objects on show (alive, effectively visible), in drawing order.
    std::vector<display::ObjectPtr> objects() const;
    std::vector<std::shared_ptr<display::Text>> texts() const;
    std::shared_ptr<display::Text> findText(const std::string& text) const;
    // The first object whose user data has the key (with the value, when one is given).
    display::ObjectPtr findByData(const std::string& key,
                                  const nlohmann::json& value = nullptr) const;

    // A press and release at the centre of the object's bounds (touch phases and a tap).
    void tap(const display::ObjectPtr& object);
    void tapAt(double x, double y);
    void touch(display::Phase phase, double x, double y);

    // Draws with the software renderer whenever something changed, as the app's loop does.
    void enableRendering(double pixelsPerUnit = 1);
    long framesDrawn() const;

  private:
    VirtualClock* clock_;
    std::unique_ptr<Runtime> runtime_;
    Runtime* previous_;
    std::unique_ptr<sdl::OffscreenRenderer> offscreen_;
};

}  // namespace engine::testing
