#include "kit/tableView.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/events.hpp"
#include "engine/input.hpp"
#include "engine/layout.hpp"
#include "engine/runtime.hpp"
#include "engine/system.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"

namespace tableView {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;

constexpr double kTapSlop = 10;      // units a press may move on the list's axis and be a tap
constexpr double kStopSpeed = 0.01;  // units per ms below which coasting ends
constexpr double kDecay = 0.9;       // speed kept per frame of 1/60 s
constexpr double kSpringMs = 400;
constexpr double kReachScreens = 2;  // how far beyond the view lazy rows are made

// Makes its rows where a list needs them, each drawn after the rows above it.
class LazyRows : public display::Group {
  public:
    LazyRows(std::size_t count, double height, RowMaker make)
        : made_(count, false), shown_(count, false), height_(height), make_(std::move(make)) {}
    // Makes the rows that reach between top and bottom, in the group's own coordinates; rows
    // without a height all sit at the top, so all are made.
    void reach(double top, double bottom) {
        const bool flat = height_ <= 0;
        const std::size_t first = flat ? 0 : rowAt(top);
        const std::size_t last = flat ? made_.size() : std::min(made_.size(), rowAt(bottom) + 1);
        auto at = static_cast<std::size_t>(
            std::count(shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(first), true));
        for (std::size_t i = first; i < last; ++i) {
            if (!made_[i]) {
                made_[i] = true;
                if (auto row = make_(i)) {
                    row->setPosition(0, static_cast<double>(i) * height_);
                    insert(at, row);
                    shown_[i] = true;
                }
            }
            at += shown_[i] ? 1 : 0;
        }
    }

  private:
    std::size_t rowAt(double y) const {
        return static_cast<std::size_t>(
            std::clamp(y / height_, 0.0, static_cast<double>(made_.size())));
    }

    std::vector<bool> made_, shown_;  // shown: made, and a row came of it
    double height_;
    RowMaker make_;
};

struct DragState {
    display::Handle<List> active;
    int activeDestroyHook = 0;
    bool initialised = false;
    double screenW = 320, screenH = 480, rowOffset = 0;
    double startPos = 0, prevPos = 0, delta = 0;
    double velocity = 0;  // units per ms; positive moves the list down (right)
    // The lower bound, measured when a touch begins: measuring a long list takes milliseconds,
    // too long for every frame of the coast that follows.
    double lower = 0;
    double lastTime = 0;  // the last coasting frame
    std::optional<double> trackTime, trackPos;
    int trackListener = 0, coastListener = 0;
    std::vector<display::Handle<LazyRows>> lazy;
};

DragState& state() {
    static DragState s;
    return s;
}

double position(const List& list) {
    return list.horizontal_scroll ? list.x() : list.y();
}

// Makes the lazy rows near the view, and near it after the list moves down by shift.
void reachRows(double shift = 0) {
    auto& s = state();
    std::erase_if(s.lazy, [](const display::Handle<LazyRows>& rows) { return !rows.alive(); });
    const double reach = s.screenH * kReachScreens;
    for (const auto& handle : s.lazy) {
        if (auto rows = handle.lock()) {
            const double top = rows->contentToLocal(0, -reach)[1];
            const double bottom = rows->contentToLocal(0, s.screenH + reach)[1];
            rows->reach(std::min(top, top - shift), std::max(bottom, bottom - shift));
        }
    }
}

void place(List& list, double value) {
    if (list.horizontal_scroll) {
        list.setX(value);
    } else {
        list.setY(value);
        reachRows();
    }
}

double lowerBound(const List& list) {
    const auto& s = state();
    return list.horizontal_scroll ? s.screenW - list.width() - list.bottom
                                  : s.screenH - list.height() - list.bottom;
}

double axisCoordinate(const List& list, const display::TouchEvent& event) {
    return list.horizontal_scroll ? event.x : event.y;
}

bool upsideDown() {
    auto* device = engine::runtime().find<engine::system::Device>();
    return device != nullptr && device->orientation() == "portraitUpsideDown";
}

void stopListener(int& id) {
    if (id != 0) {
        engine::events::removeEventListener(id);
        id = 0;
    }
}

void stopTracking() {
    stopListener(state().trackListener);
}

void stopCoasting() {
    stopListener(state().coastListener);
}

// The list's position tweened to target; the next touch cancels it where it is.
void tweenTo(List& list, double target, double time) {
    transition::cancel(list.tween);
    transition::Params params;
    if (list.horizontal_scroll) {
        params.x = target;
    } else {
        params.y = target;
    }
    params.time = time;
    params.easing = transition::Easing::OutQuad;
    if (!list.horizontal_scroll) {
        reachRows(target - list.y());
    }
    list.tween = transition::to(list.shared_from_this(), params);
}

void trackFrame(const engine::events::Event& event) {
    auto& s = state();
    auto list = s.active.lock();
    if (!list) {
        return;
    }
    double now = event.value("time", 0.0), pos = position(*list);
    // Two frames at one instant would give no speed at all, not an endless one.
    if (s.trackPos && now > *s.trackTime) {
        s.velocity = (pos - *s.trackPos) / (now - *s.trackTime);
    }
    s.trackPos = pos;
    s.trackTime = now;
}

void coastFrame(const engine::events::Event& event) {
    auto& s = state();
    double now = event.value("time", 0.0), elapsed = now - s.lastTime;
    s.lastTime = now;
    bool last = std::abs(s.velocity) < kStopSpeed;
    if (last) {
        s.velocity = 0;
    }
    // The same decay per second whatever the frame rate.
    s.velocity *= std::pow(kDecay, elapsed * 60 / 1000);
    auto list = s.active.lock();
    if (!list) {
        stopCoasting();
        return;
    }
    double pos = std::floor(position(*list) + s.velocity * elapsed);
    place(*list, pos);
    double lower = s.lower, saved = pos;
    if (pos > list->top || pos < lower) {
        saved = pos < lower && lower < 0 ? lower : list->top;
        s.velocity = 0;
        stopCoasting();
        tweenTo(*list, saved, kSpringMs);
    } else if (last) {
        stopCoasting();
    }
    globalRegistry.last_table_position = saved;
}

void startTracking() {
    auto& s = state();
    if (s.trackListener == 0) {
        s.trackListener = engine::events::addEventListener("enterFrame", trackFrame);
    }
}

void startCoasting() {
    auto& s = state();
    if (s.coastListener == 0) {
        s.coastListener = engine::events::addEventListener("enterFrame", coastFrame);
    }
}

void stopFrameWork() {
    stopTracking();
    stopCoasting();
    state().velocity = 0;
}

void began(Row& row, List& list, const display::TouchEvent& event) {
    auto& s = state();
    engine::input::setFocus(row.shared_from_this());
    s.startPos = s.prevPos = axisCoordinate(list, event);
    s.delta = 0;
    s.velocity = 0;
    s.lower = lowerBound(list);
    transition::cancel(list.tween);
    stopCoasting();
    startTracking();
}

void moved(List& list, const display::TouchEvent& event) {
    auto& s = state();
    double coordinate = axisCoordinate(list, event);
    s.delta = coordinate - s.prevPos;
    s.prevPos = coordinate;
    double pos = position(list), step = s.delta;
    if (pos > list.top || pos < s.lower) {
        step /= 2;
    }
    if (!list.horizontal_scroll && upsideDown()) {
        step = -step;
    }
    place(list, pos + step);
}

// A release that moved the finger less than the slop inside the row is a tap: no coasting
// speed, and the row's onRelease answers the touch.
bool released(Row& row, List& list, const display::TouchEvent& event) {
    auto& s = state();
    s.lastTime = engine::runtime().clock().nowMs();
    double distance = axisCoordinate(list, event) - s.startPos;
    stopTracking();
    startCoasting();
    auto b = row.contentBounds();
    bool inside = event.x >= b.xMin && event.x <= b.xMax && event.y >= b.yMin && event.y <= b.yMax;
    bool result = true;
    if (inside && distance > -kTapSlop && distance < kTapSlop) {
        s.velocity = 0;
        result = row.onRelease && row.onRelease(event);
    }
    engine::input::setFocus(nullptr);
    return result;
}

bool rowTouched(const display::Handle<Row>& handle, const display::TouchEvent& event) {
    auto row = handle.lock();
    auto list = state().active.lock();
    if (!row || !list) {
        return true;
    }
    bool focused = engine::runtime().touches().focus() == row;
    switch (event.phase) {
        case display::Phase::Began:
            began(*row, *list, event);
            break;
        case display::Phase::Moved:
            if (focused) {
                moved(*list, event);
            }
            break;
        case display::Phase::Ended:
        case display::Phase::Cancelled:
            if (focused) {
                return released(*row, *list, event);
            }
            break;
    }
    return true;
}

std::shared_ptr<Row> newRow(const ListViewOptions& options, int id, const RowRecord& record) {
    auto row = std::make_shared<Row>();
    row->id = id;
    row->record = record;
    row->onRelease = options.onRelease;
    row->insert(options.callback(record));
    display::Handle<Row> handle(row);
    row->addEventListener(
        "touch", [handle](const display::TouchEvent& event) { return rowTouched(handle, event); });
    return row;
}

void makeActive(const std::shared_ptr<List>& list) {
    auto& s = state();
    if (auto previous = s.active.lock()) {
        previous->removeOnDestroy(s.activeDestroyHook);
    }
    // The drag state now belongs to the new list; nothing of the old one moves it.
    stopFrameWork();
    s.active = list;
    s.activeDestroyHook = list->onDestroy([] {
        stopFrameWork();
        state().active.reset();
    });
}

}  // namespace

void List::scrollTo(double position, double time) {
    state().velocity = 0;
    stopCoasting();
    if (time > 0) {
        tweenTo(*this, position, time);
        return;
    }
    transition::cancel(tween);
    place(*this, position);
}

void init() {
    auto& s = state();
    s.screenW = gameWidth();
    s.screenH = gameHeight();
    s.rowOffset = (s.screenW - display::stage().contentWidth()) / 2;
    s.initialised = true;
}

std::shared_ptr<List> newList(ListViewOptions options) {
    if (!state().initialised) {
        init();
    }
    auto list = std::make_shared<List>();
    engine::layout::mark(*list, engine::layout::Role::Scrolls);
    display::stage().insert(list);
    double y = 0, lastHeight = 0;
    int id = 0;
    for (const auto& record : options.data) {
        auto row = newRow(options, ++id, record);
        y += lastHeight;
        row->setPosition(state().rowOffset, y);
        lastHeight = row->height();
        // Beneath the rows already there, so an earlier row lies on top where rows overlap.
        list->insert(0, row);
    }
    list->top = options.top;
    list->bottom = options.bottom;
    list->horizontal_scroll = options.horizontal_scroll;
    place(*list, options.top);
    makeActive(list);
    return list;
}

std::shared_ptr<display::Group> lazyRows(std::size_t count, double height, RowMaker make) {
    if (!state().initialised) {
        init();
    }
    auto rows = std::make_shared<LazyRows>(count, height, std::move(make));
    display::stage().insert(rows);
    // Until it is placed, the group's top is taken for the screen's.
    rows->reach(0, state().screenH * (1 + kReachScreens));
    state().lazy.push_back(rows);
    return rows;
}

void reset() {
    auto& s = state();
    if (auto previous = s.active.lock()) {
        previous->removeOnDestroy(s.activeDestroyHook);
    }
    stopFrameWork();
    s = DragState{};
}

}  // namespace tableView
