#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/clock.hpp"
#include "engine/display.hpp"

namespace engine::transition {

enum class Easing { Linear, OutQuad, OutBack, InBack };
double ease(Easing easing, double t);

struct Params {
    std::optional<double> x, y, alpha, xScale, yScale, rotation;
    double time = 500;
    double delay = 0;
    Easing easing = Easing::Linear;
    std::function<void(display::Object&)> onComplete;
};

struct TweenState;
using TransitionHandle = std::weak_ptr<TweenState>;

// Tweens the object from its values to the given ones (`to`), or from the given ones to its
// values (`from`, which shows the given values at once). Bound to the object: destroying it
// cancels the tween. Cancelling freezes the values and skips onComplete.
TransitionHandle to(const display::ObjectPtr& object, Params params);
TransitionHandle from(const display::ObjectPtr& object, Params params);
bool cancel(const TransitionHandle& handle);
bool isRunning(const TransitionHandle& handle);

class Tweener {
  public:
    explicit Tweener(const Clock& clock) : clock_(clock) {}
    TransitionHandle add(const display::ObjectPtr& object, Params params, bool from);
    bool cancel(const TransitionHandle& handle);
    void update(double nowMs);
    // Tweens registered and not yet finished, those still in their delay included.
    std::size_t running() const { return tweens_.size(); }
    // While holding, tweens made wait where they are until startHeld: the turn that makes a
    // slide does not already move it, and frames that take long to build and draw what it moves
    // do not cut into it.
    void setHolding(bool holding) { holding_ = holding; }
    // The tweens held start counting at nowMs, their delays too.
    void startHeld(double nowMs);
    // True when a tween moves at nowMs; one still in its delay does not.
    bool animating(double nowMs) const;
    // Clock time at which the next delayed tween starts, or a negative number when none waits.
    double nextStartMs(double nowMs) const;

  private:
    const Clock& clock_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
    bool holding_ = false;
};

}  // namespace engine::transition
