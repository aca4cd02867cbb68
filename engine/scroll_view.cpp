/*
 * Turns touches on a transparent group into vertical scrolling of the content group inside it. A
 * touch takes the focus, drags move the content and feed Coast the finger's position, and letting
 * go either springs the content back from beyond an end or lets it coast. Coast runs on an
 * enterFrame listener that exists just while it moves, and a new touch stops both the coast and
 * the spring.
 */
#include "engine/scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/events.hpp"
#include "engine/input.hpp"
#include "engine/layout.hpp"
#include "engine/runtime.hpp"

namespace engine::display {
namespace {

// Starting at 1 unit per ms, the speed is about 0.61 after 100 ms and reaches kStopSpeed after
// roughly 920 ms.
constexpr double kDecayPerMs = 0.995;  // speed kept per millisecond of coasting
constexpr double kStopSpeed = 0.01;    // units per ms below which coasting ends
constexpr double kStaleMs = 100;       // a finger held still this long lets go without speed
constexpr double kSpringMs = 400;

double nowMs() {
    return runtime().clock().nowMs();
}

}  // namespace

Coast::~Coast() {
    if (hasRuntime()) {
        stop();
    }
}

void Coast::grab(double y) {
    stop();
    lastY_ = y;
    lastMs_ = nowMs();
}

void Coast::follow(double y) {
    double now = nowMs();
    // Two moves in the same millisecond would divide by zero, so the earlier speed stands.
    // Otherwise 12 units in 8 ms give 1.5 units per ms.
    if (now > lastMs_) {
        velocity_ = (y - lastY_) / (now - lastMs_);
    }
    lastY_ = y;
    lastMs_ = now;
}

void Coast::release(std::function<bool(double distance)> move, std::function<void()> ended) {
    // lastMs_ is still the time of the last grab or follow here, so the difference is how long the
    // finger was held still. On this path neither move nor ended is called.
    if (nowMs() - lastMs_ > kStaleMs || std::abs(velocity_) < kStopSpeed) {
        velocity_ = 0;
        return;
    }
    // The first frame then covers the time since the release, not since the last move.
    lastMs_ = nowMs();
    move_ = std::move(move);
    ended_ = std::move(ended);
    listener_ =
        events::addEventListener("enterFrame", [this](const events::Event&) { frame(nowMs()); });
}

void Coast::frame(double now) {
    double elapsed = now - lastMs_;
    lastMs_ = now;
    // The distance uses the speed before this frame's decay: at 1 unit per ms, 16 ms move 16 units
    // and leave a speed of about 0.92.
    double distance = velocity_ * elapsed;
    velocity_ *= std::pow(kDecayPerMs, elapsed);
    if (!move_(distance) || std::abs(velocity_) < kStopSpeed) {
        stop();
        // Taken out of the member first, so that ended may start another coast, which assigns
        // ended_, while it runs.
        if (auto ended = std::move(ended_)) {
            ended();
        }
    }
}

void Coast::stop() {
    velocity_ = 0;
    if (listener_ != 0) {
        events::removeEventListener(listener_);
        listener_ = 0;
    }
}

ScrollView::ScrollView(const ScrollViewOptions& options)
    : height_(options.height), bottomPadding_(options.bottomPadding) {
    // A transparent fill is still hit, so the whole view takes the touches its content leaves.
    auto background = std::make_shared<Rect>(options.width, options.height);
    background->setFillColor({0, 0, 0, 0});
    // The rectangle is placed by its centre, so half its size puts its top left corner at the
    // view's origin.
    background->setPosition(options.width / 2, options.height / 2);
    insert(background);
    content_ = std::make_shared<Group>();
    insert(content_);
    layout::mark(*this, layout::Role::Scrolls);
    addEventListener("touch", [this](const TouchEvent& event) { return touched(event); });
    onDestroy([this] { coast_.stop(); });
}

ScrollView::~ScrollView() = default;

double ScrollView::lowerBound() const {
    auto bounds = content_->localBounds();
    // With a height of 480, content down to 1000 and a padding of 20 this gives -540. Content that
    // fits gives 0, so it has no range to scroll.
    return std::min(0.0, height_ - bounds.yMax - bottomPadding_);
}

bool ScrollView::touched(const TouchEvent& event) {
    bool focused = runtime().touches().focus().get() == this;
    switch (event.phase) {
        case Phase::Began:
            input::setFocus(shared_from_this());
            transition::cancel(spring_);
            coast_.grab(event.y);
            startY_ = event.y;
            startContentY_ = content_->y();
            // Measured once a touch: the content does not change while it is dragged.
            lower_ = lowerBound();
            break;
        case Phase::Moved:
            if (focused) {
                // Worked out from where the touch began, so the halving below does not build up
                // from move to move. Content at -10 with the finger 50 further down gives 40,
                // shown at 20.
                double y = startContentY_ + event.y - startY_;
                // Past either end the content follows the finger at half its pace.
                if (y > 0) {
                    y /= 2;
                } else if (y < lower_) {
                    y = lower_ + (y - lower_) / 2;
                }
                content_->setY(y);
                // Takes the finger's own position, so the speed is not halved past an end.
                coast_.follow(event.y);
            }
            break;
        case Phase::Ended:
        case Phase::Cancelled:
            if (focused) {
                input::setFocus(nullptr);
                release();
            }
            break;
    }
    return true;
}

void ScrollView::release() {
    double y = content_->y();
    if (y > 0 || y < lower_) {
        springTo(y > 0 ? 0 : lower_);
        return;
    }
    coast_.release([this](double distance) {
        double to = content_->y() + distance;
        // The step that would pass an end is cut to that end, and the false returned then stops
        // the coast there.
        content_->setY(std::clamp(to, lower_, 0.0));
        return to <= 0 && to >= lower_;
    });
}

void ScrollView::springTo(double y) {
    transition::Params params;
    params.y = y;
    params.time = kSpringMs;
    params.easing = transition::Easing::OutQuad;
    // The handle is kept so that the next touch can cancel the spring before it drags the content.
    spring_ = transition::to(content_, params);
}

std::shared_ptr<ScrollView> newScrollView(Group* parent, double left, double top,
                                          const ScrollViewOptions& options) {
    auto view = std::make_shared<ScrollView>(options);
    (parent != nullptr ? *parent : stage()).insert(view);
    view->setPosition(left, top);
    return view;
}

}  // namespace engine::display
