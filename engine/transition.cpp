/*
 * Moves numeric properties of display objects over time. A tween is registered with its target
 * values, and each update turns the clock into a progress, eases it and writes the blend of begin
 * and end to the object. Tweens live in the list until they finish or are cancelled; callers hold
 * only weak handles, which expire with them. Both ways out mark the tween done and undo its ties
 * to the object before dropping it. The free functions at the end work on the current runtime's
 * tweener.
 */
#include "engine/transition.hpp"

#include <algorithm>

#include "engine/current.hpp"
#include "engine/guard.hpp"

namespace engine::transition {

// Maps progress 0 to 1 onto the share of the change to apply. The Back curves leave that range: at
// t = 0.5 OutBack gives about 1.088, past the target, and InBack about -0.088, behind the start.
double ease(Easing easing, double t) {
    constexpr double s = 1.70158;
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::OutQuad:
            return -t * (t - 2);
        case Easing::OutBack: {
            double u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Easing::InBack:
            return t * t * ((s + 1) * t - s);
    }
    return t;
}

namespace {

// These values index the begin and end arrays, so their order must match the list in targets().
enum Prop { X, Y, Alpha, XScale, YScale, Rotation, PropCount };

double get(const display::Object& o, int p) {
    switch (p) {
        case X:
            return o.x();
        case Y:
            return o.y();
        case Alpha:
            return o.alpha();
        case XScale:
            return o.xScale();
        case YScale:
            return o.yScale();
        default:
            return o.rotation();
    }
}

void set(display::Object& o, int p, double v) {
    // A frame that leaves the value as it was must not mark the tree for a redraw.
    if (get(o, p) == v) {
        return;
    }
    switch (p) {
        case X:
            o.setX(v);
            break;
        case Y:
            o.setY(v);
            break;
        case Alpha:
            o.setAlpha(v);
            break;
        case XScale:
            o.setXScale(v);
            break;
        case YScale:
            o.setYScale(v);
            break;
        default:
            o.setRotation(v);
    }
}

std::array<std::optional<double>, PropCount> targets(const Params& p) {
    return {p.x, p.y, p.alpha, p.xScale, p.yScale, p.rotation};
}

}  // namespace

// begin and end hold a value just for the tweened properties. A tween that starts from the
// object's current values has an empty begin until its first moving frame.
struct TweenState {
    display::Handle<> object;
    Params params;
    double createdMs = 0;
    double startMs;
    bool started = false;
    bool held = false;
    bool done = false;
    bool moves = false;
    int destroyHook = 0;
    std::array<std::optional<double>, PropCount> begin, end;
};

namespace {

// Takes back what add() set up on the object: the destroy hook, and the beginMove when there was
// one. It must run once per tween, which the done flag ensures.
void unbind(TweenState& t) {
    if (auto o = t.object.lock()) {
        o->removeOnDestroy(t.destroyHook);
        if (t.moves) {
            o->endMove();
        }
    }
}

// A tween of the position alone leaves what the object shows as it is.
bool onlyMoves(const Params& p) {
    return (p.x || p.y) && !p.alpha && !p.xScale && !p.yScale && !p.rotation;
}

// The box of the places a move goes through: from where the tween begins to where it ends.
display::Bounds moveSpan(const display::Object& o, const TweenState& t) {
    auto at = [&](const std::array<std::optional<double>, PropCount>& values, int p) {
        return values[p].value_or(get(o, p));
    };
    // A property without a stored value stands at the object's present one. With x going from 10
    // to 50 and y untouched at 20, the box is (10, 20, 50, 20).
    double x0 = at(t.begin, X), x1 = at(t.end, X), y0 = at(t.begin, Y), y1 = at(t.end, Y);
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

}  // namespace

TransitionHandle Tweener::add(const display::ObjectPtr& object, Params params, bool from) {
    if (!object || !object->alive()) {
        return {};
    }
    auto t = std::make_shared<TweenState>();
    t->object = object;
    t->createdMs = clock_.nowMs();
    t->startMs = t->createdMs + std::max(params.delay, 0.0);
    t->held = holding_;
    // Read here because params is moved into the state further down.
    auto given = targets(params);
    if (from) {
        // The given values show at once; the tween runs back to the object's own.
        for (int p = 0; p < PropCount; ++p) {
            if (given[p]) {
                // The object's own value has to be saved before set() overwrites it.
                t->end[p] = get(*object, p);
                t->begin[p] = given[p];
                set(*object, p, *given[p]);
            }
        }
        t->started = true;
    } else {
        t->end = given;
    }
    t->moves = onlyMoves(params);
    if (t->moves) {
        object->beginMove(moveSpan(*object, *t));
    }
    t->params = std::move(params);
    TransitionHandle handle = t;
    // The hook captures the weak handle, so it does not keep the tween's state alive.
    t->destroyHook = object->onDestroy([this, handle] { cancel(handle); });
    tweens_.push_back(t);
    display::markDirty();
    return handle;
}

bool Tweener::cancel(const TransitionHandle& handle) {
    auto t = handle.lock();
    if (!t || t->done) {
        return false;
    }
    t->done = true;
    unbind(*t);
    std::erase(tweens_, t);
    return true;
}

void Tweener::update(double nowMs) {
    // Completion callbacks may add or cancel tweens, which changes tweens_, so the loop walks a
    // copy. A tween cancelled meanwhile is skipped by its done flag, and one added meanwhile first
    // moves at the next update.
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
        if (t->done || t->held || nowMs < t->startMs) {
            continue;
        }
        auto object = t->object.lock();
        if (!object) {
            cancel(t);
            continue;
        }
        if (!t->started) {
            // Begin values are taken at the first moving frame, not at creation, so changes made
            // to the object during the delay count.
            for (int p = 0; p < PropCount; ++p) {
                if (t->end[p]) {
                    t->begin[p] = get(*object, p);
                }
            }
            t->started = true;
        }
        // A time of 0 or less finishes at once and avoids the division. With a start at 1000 and a
        // time of 500, nowMs 1250 gives 0.5.
        double progress =
            t->params.time <= 0 ? 1.0 : std::clamp((nowMs - t->startMs) / t->params.time, 0.0, 1.0);
        // The last frame uses exactly 1, so rounding in the curve cannot leave the object short of
        // its target.
        double k = progress >= 1.0 ? 1.0 : ease(t->params.easing, progress);
        for (int p = 0; p < PropCount; ++p) {
            if (t->end[p]) {
                set(*object, p, *t->begin[p] + (*t->end[p] - *t->begin[p]) * k);
            }
        }
        if (progress >= 1.0) {
            // The tween is finished and out of the list before its callback runs, so the callback
            // sees it as no longer running and can start another on the same object.
            t->done = true;
            unbind(*t);
            std::erase(tweens_, t);
            if (t->params.onComplete && object->alive()) {
                auto done = std::move(t->params.onComplete);
                guarded([&] { done(*object); });
            }
        }
    }
}

void Tweener::startHeld(double nowMs) {
    for (auto& t : tweens_) {
        if (t->held) {
            // Shifts the start by the time spent held, keeping the delay whole: created at 1000
            // with a delay of 200 and released at 1300, it starts at 1500.
            t->startMs += nowMs - t->createdMs;
            t->held = false;
        }
    }
}

bool Tweener::animating(double nowMs) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [nowMs](const auto& t) { return t->startMs <= nowMs; });
}

double Tweener::nextStartMs(double nowMs) const {
    double next = -1;
    for (const auto& t : tweens_) {
        if (t->startMs > nowMs && (next < 0 || t->startMs < next)) {
            next = t->startMs;
        }
    }
    return next;
}

TransitionHandle to(const display::ObjectPtr& object, Params params) {
    return current::tweens().add(object, std::move(params), false);
}

TransitionHandle from(const display::ObjectPtr& object, Params params) {
    return current::tweens().add(object, std::move(params), true);
}

bool cancel(const TransitionHandle& handle) {
    // Without a running runtime there is no tweener to ask, so the answer is false.
    return current::running() && current::tweens().cancel(handle);
}

bool isRunning(const TransitionHandle& handle) {
    auto t = handle.lock();
    return t && !t->done;
}

}  // namespace engine::transition
