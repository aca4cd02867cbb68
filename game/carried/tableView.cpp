/*
 * Builds scrolling lists of touchable rows, with optional category headers that stick to the top,
 * and moves them by drag, momentum and spring-back. `newList` lays out the rows and makes the list
 * the active one; touches and frame listeners then work on that list alone, through one shared
 * state. A touch goes through `began`, `moved` and `released`: the drag moves the list while a
 * frame listener measures its speed, and the release hands that speed to `scrollList`, which slows
 * it down and springs back past an edge. Destroying the active list, or calling `reset`, stops the
 * frame listeners.
 */
#include "carried/tableView.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/events.hpp"
#include "engine/input.hpp"
#include "engine/runtime.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"

namespace carried::tableView {

using nlohmann::json;

namespace {

namespace transition = engine::transition;

constexpr double kTapSlop = 10;
// Speeds are in pixels per millisecond; below this one the scroll ends.
constexpr double kStopSpeed = 0.01;
// Applied once a frame, whatever time the frame took.
constexpr double kFriction = 0.9;
constexpr double kPressedAfterMs = 100;
constexpr double kSpringMs = 400;
constexpr double kHeaderSize = 16;

// Listener ids of the four frame jobs; 0 means the job is not running.
struct Frames {
    int highlight = 0, track = 0, scroll = 0, cat = 0;
};

// Shared by all lists, so only one list scrolls at a time. The handles are weak: each use has to
// lock them and cope with an object that is gone.
struct State {
    double screenW = 320, screenH = 480, inset = 0;
    bool initialised = false;
    display::Handle<List> active;
    int activeDestroyHook = 0;
    double velocity = 0;
    display::Handle<> highlightDefault, highlightOver;
    double pressTime = 0;
    std::optional<double> lastTrackedY;
    double lastTrackTime = 0, lastScrollTime = 0;
    double startPos = 0, prevPos = 0, delta = 0;
    std::optional<double> tableScrollOffset;
    Frames frames;
};

State& state() {
    static State current;
    return current;
}

double nowMs() {
    return engine::runtime().clock().nowMs();
}

void stop(int& id) {
    if (id != 0) {
        engine::events::removeEventListener(id);
        id = 0;
    }
}

// Does nothing while the job runs, so repeated calls cannot add a second listener whose id would
// be lost.
void start(int& id, engine::events::Listener listener) {
    if (id == 0) {
        id = engine::events::addEventListener("enterFrame", std::move(listener));
    }
}

void stopAll() {
    Frames& frames = state().frames;
    for (int* id : {&frames.highlight, &frames.track, &frames.scroll, &frames.cat}) {
        stop(*id);
    }
}

// Also stops a highlight still waiting for its delay, so a row that starts to be dragged early is
// never shown pressed.
void showNormal() {
    stop(state().frames.highlight);
    if (auto normal = state().highlightDefault.lock()) {
        normal->setVisible(true);
    }
    if (auto pressed = state().highlightOver.lock()) {
        pressed->setVisible(false);
    }
}

}  // namespace

}  // namespace carried::tableView

namespace carried::tableView {

namespace {

// Each header keeps to its place in the list until the list's top passes it; then it stays at
// the top, and the next header pushes it up.
bool moveCat() {
    auto list = state().active.lock();
    if (!list) {
        return false;
    }
    std::shared_ptr<display::Group> previous;
    for (const auto& handle : list->c) {
        auto header = handle.lock();
        if (!header) {
            continue;
        }
        // Header positions are relative to the list. With top 50 and yInit 200, a list at y -100
        // leaves the header at 200; at y -180 the header goes to 230, which puts it at 50 on the
        // screen.
        const double yInit = num(field(header->data(), "yInit"));
        if (list->y() > list->top - yInit) {
            header->setY(yInit);
        } else if (list->y() < list->top - yInit) {
            header->setY(list->top - list->y());
        }
        // Headers are visited from top to bottom, so `previous` is the one above. If it is held at
        // 230 and the next, 24 high, stands at 240, the upper one moves to 216 and the two just
        // touch.
        if (previous && header->y() < previous->y() + header->contentHeight()) {
            previous->setY(header->y() - header->contentHeight());
        }
        previous = header;
    }
    return true;
}

void startCat() {
    start(state().frames.cat, [](const auto&) { moveCat(); });
}

// Momentum and any earlier tween are ended first, or they would go on setting the same y. The
// headers need their own frame job here because `scrollList`, which otherwise moves them, no
// longer runs.
void spring(List& list, double target) {
    State& s = state();
    s.velocity = 0;
    stop(s.frames.scroll);
    startCat();
    transition::cancel(list.tween);
    list.tween =
        transition::to(list.shared_from_this(),
                       {.y = target, .time = kSpringMs, .easing = transition::Easing::OutQuad});
}

// The y at which the list's end rests `bottom` above the screen's lower edge: screen 480, content
// 800 and bottom 60 give -380, and a scroll offset of 40 makes it -420. A list shorter than the
// space gives a positive value.
double lowerBound(const List& list) {
    double lower = state().screenH - list.contentHeight() - list.bottom;
    if (tableScrollOffset()) {
        lower -= *tableScrollOffset();
    }
    return lower;
}

bool scrollList(const engine::events::Event& event) {
    State& s = state();
    const double now = event.value("time", 0.0);
    const double dt = now - s.lastScrollTime;
    s.lastScrollTime = now;
    // Too slow to go on: the job is removed, but this last call still runs to the end, so a list
    // let go beyond an edge without speed is sprung back too.
    const bool last = std::abs(s.velocity) < kStopSpeed;
    if (last) {
        s.velocity = 0;
        stop(s.frames.scroll);
    }
    s.velocity *= kFriction;
    auto list = s.active.lock();
    if (!list) {
        return false;
    }
    // Speed 0.5 slows to 0.45, which over 33 ms is 14.85 pixels: a list at -100 reaches -85.15 and
    // is floored to -86.
    list->setY(std::floor(list->y() + s.velocity * dt));
    moveCat();
    const double upper = list->top, lower = lowerBound(*list);
    std::optional<double> target;
    if (list->y() > upper) {
        target = upper;
    } else if (list->y() < lower) {
        // A short list has a lower bound of 0 or more and goes back to its top instead of being
        // pulled down to the screen's lower edge.
        target = lower < 0 ? lower : upper;
    }
    if (target) {
        spring(*list, *target);
    }
    // During a spring the resting place is stored, not the overshot position.
    globalRegistry.last_table_position = target.value_or(list->y());
    return true;
}

// Takes the speed from how far the list itself moved between frames: 12 pixels in 16 ms give 0.75.
// Frames without elapsed time are skipped, which avoids dividing by zero.
void trackVelocity(const engine::events::Event& event) {
    State& s = state();
    auto list = s.active.lock();
    const double now = event.value("time", 0.0);
    const double dt = now - s.lastTrackTime;
    s.lastTrackTime = now;
    if (!list) {
        return;
    }
    if (s.lastTrackedY && dt > 0) {
        s.velocity = (list->y() - *s.lastTrackedY) / dt;
    }
    s.lastTrackedY = list->y();
}

// Runs each frame from the press on and swaps the images once more than 100 ms have passed, then
// removes itself.
void showHighlight(const engine::events::Event&) {
    State& s = state();
    if (nowMs() - s.pressTime <= kPressedAfterMs) {
        return;
    }
    if (auto normal = s.highlightDefault.lock()) {
        normal->setVisible(false);
    }
    if (auto pressed = s.highlightOver.lock()) {
        pressed->setVisible(true);
    }
    stop(s.frames.highlight);
}

}  // namespace

}  // namespace carried::tableView

namespace carried::tableView {

namespace {

// Catches a list still in motion: tween and momentum stop where they are. `isFocus` marks the row
// as the one being dragged; without it the later phases are ignored.
void began(Row& row, List& list, const display::TouchEvent& event) {
    State& s = state();
    engine::input::setFocus(row.shared_from_this());
    row.isFocus = true;
    s.startPos = s.prevPos = event.y;
    s.delta = 0;
    s.velocity = 0;
    transition::cancel(list.tween);
    stop(s.frames.scroll);
    startCat();
    start(s.frames.track, trackVelocity);
    if (row.over.lock()) {
        s.highlightDefault = row.defaultImage;
        s.highlightOver = row.over;
        s.pressTime = nowMs();
        start(s.frames.highlight, showHighlight);
    }
}

void moved(const Row& row, List& list, const display::TouchEvent& event) {
    State& s = state();
    showNormal();
    s.delta = event.y - s.prevPos;
    s.prevPos = event.y;
    const double lower = s.screenH - list.contentHeight() - row.bottom;
    // Beyond an edge the list follows at half the finger's way, so 20 pixels move it by 10. The
    // position is tested before the move, so the step that crosses the edge still counts in full.
    const bool beyond = list.y() > row.top || list.y() < lower;
    list.setY(list.y() + (beyond ? s.delta / 2 : s.delta));
}

bool released(Row& row, const display::TouchEvent& event) {
    State& s = state();
    // Without this the first scroll frame would measure its time from the last scroll and jump.
    s.lastScrollTime = nowMs();
    // `scrollList` moves the headers itself from here on.
    stop(s.frames.cat);
    stop(s.frames.track);
    start(s.frames.scroll, [](const auto& frame) { scrollList(frame); });
    const auto bounds = row.contentBounds();
    const bool inside = event.x >= bounds.xMin && event.x <= bounds.xMax &&
                        event.y >= bounds.yMin && event.y <= bounds.yMax;
    const double distance = event.y - s.startPos;
    bool answer = true;
    // A tap ends inside the row less than 10 pixels above or below its start; 9 counts, 10 does
    // not. Only the end point matters, so a drag out and back is a tap as well. Zero speed then
    // lets the scroll end on its next frame.
    if (inside && distance > -kTapSlop && distance < kTapSlop) {
        s.velocity = 0;
        if (row.onRelease) {
            answer = row.onRelease(event);
        }
    }
    engine::input::setFocus(nullptr);
    row.isFocus = false;
    if (row.over.lock()) {
        showNormal();
    }
    return answer;
}

bool newListItemHandler(Row& row, const display::TouchEvent& event) {
    auto list = state().active.lock();
    if (!list) {
        return true;
    }
    if (event.phase == display::Phase::Began) {
        began(row, *list, event);
    } else if (row.isFocus && event.phase == display::Phase::Moved) {
        // Any phase other than began or moved ends the drag, a cancelled touch included.
        moved(row, *list, event);
    } else if (row.isFocus) {
        return released(row, event);
    }
    return true;
}

}  // namespace

}  // namespace carried::tableView

namespace carried::tableView {

namespace {

display::ObjectPtr defaultRow(const json& record) {
    auto text = display::newText(nullptr, textForm(record), 0, 0, display::kSystemFontBold, 16);
    text->setAnchor(0, 0.5);
    text->setPosition(20, 24);
    return text;
}

display::ObjectPtr rowImage(display::Group& row, const std::string& path) {
    auto image = display::newImage(&row, path);
    image->setAnchor(0, 0);
    // Rows stand at half the inset, so with an inset of 40 the image begins at 20 - 40 = -20 in
    // the list.
    image->setX(-state().inset);
    return image;
}

// The categories in the wanted order: the caller's that have rows, then the others as they
// first come (again after another one).
void settleOrder(const json& rows, const std::string& key, std::vector<std::string>& order) {
    std::vector<std::string> collected;
    json previous = 0;
    for (const json& record : rows) {
        const json& category = field(record, key);
        if (category != previous) {
            collected.push_back(textForm(category));
        }
        previous = category;
    }
    std::erase_if(order, [&](const std::string& name) {
        return std::find(collected.begin(), collected.end(), name) == collected.end();
    });
    for (const std::string& name : collected) {
        if (std::find(order.begin(), order.end(), name) == order.end()) {
            order.push_back(name);
        }
    }
}

std::shared_ptr<display::Group> header(const std::string& name, const ListOptions& options) {
    auto group = display::newGroup();
    if (options.categoryBackground) {
        rowImage(*group, *options.categoryBackground)->setX(0);
    } else {
        display::newRect(group.get(), 0, 0, state().screenW, 1.5 * kHeaderSize)
            ->setFillColor({0, 0, 0, 100});
    }
    const double left = 12 + state().inset / 2;
    // The same text twice: first a dark copy one pixel right and down as a shadow, then the white
    // one over it.
    for (auto [dx, colour] : {std::pair{1.0, display::Color{0, 0, 0, 128}},
                              std::pair{0.0, display::Color{255, 255, 255, 255}}}) {
        auto text =
            display::newText(group.get(), name, 0, 0, display::kSystemFontBold, kHeaderSize);
        text->setColor(colour);
        text->setAnchor(0, 0.5);
        text->setPosition(left + dx, 0.8 * kHeaderSize + dx);
    }
    return group;
}

ItemOptions itemOptions(const ListOptions& options, const json& record, int id) {
    return {.data = record,
            .callback = options.callback,
            .defaultImage = options.defaultImage,
            .over = options.over,
            .onRelease = options.onRelease,
            .top = options.top,
            .bottom = options.bottom,
            .id = id};
}

// Stacks objects by their measured heights: a header of 24 at 0 puts the first row at 24, and a
// row of 48 puts the next at 72.
struct Cursor {
    double y = 0, lastHeight = 0;
    void place(display::Object& object, double x) {
        object.setPosition(x, y + lastHeight);
        y = object.y();
        lastHeight = object.contentHeight();
    }
};

void layOutRows(List& list, const ListOptions& options, const std::optional<std::string>& name,
                Cursor& cursor) {
    int id = 0;
    for (const json& record : options.data) {
        // Counted for skipped records too, so a row's id is its record's index in the data
        // whatever category it is shown under.
        const int index = id++;
        if (name && textForm(field(record, *options.cat)) != *name) {
            continue;
        }
        auto row = newListItem(itemOptions(options, record, index));
        // Index 0 puts rows behind the headers, which must cover them while they are held at the
        // top.
        list.insert(0, row);
        cursor.place(*row, state().inset / 2);
    }
}

void layOut(List& list, const ListOptions& options) {
    std::vector<std::string> none;
    std::vector<std::string>& order = options.order ? *options.order : none;
    if (options.cat) {
        settleOrder(options.data, *options.cat, order);
    }
    Cursor cursor;
    if (order.empty()) {
        layOutRows(list, options, std::nullopt, cursor);
        return;
    }
    for (const std::string& name : order) {
        auto group = header(name, options);
        list.insert(group);
        cursor.place(*group, 0);
        // The header's home, kept because `moveCat` changes its y. The order of `c` must stay top
        // to bottom for the same function.
        group->data()["yInit"] = group->y();
        list.c.push_back(group);
        layOutRows(list, options, name, cursor);
    }
}

// The old list's hook has to go first: if that list were destroyed later, the hook would stop the
// new list's jobs and clear it as active.
void makeActive(const std::shared_ptr<List>& list) {
    State& s = state();
    if (auto previous = s.active.lock()) {
        previous->removeOnDestroy(s.activeDestroyHook);
    }
    s.active = list;
    // Nothing of a destroyed list keeps running on the frames.
    s.activeDestroyHook = list->onDestroy([] {
        stopAll();
        state().active.reset();
    });
}

}  // namespace

void List::scrollTo(double y, double time) {
    State& s = state();
    s.velocity = 0;
    stop(s.frames.scroll);
    startCat();
    transition::cancel(tween);
    tween = transition::to(shared_from_this(),
                           {.y = y, .time = time, .easing = transition::Easing::OutQuad});
}

// The others are shifted before the insertion, so the new object is not moved by its own height.
void List::addOnTop(const display::ObjectPtr& object, double x, double y) {
    const double height = object->contentHeight();
    for (const auto& child : children()) {
        child->setY(child->y() + height);
    }
    insert(object);
    object->setPosition(x, y);
}

void List::cleanUp() {
    stopAll();
    while (numChildren() > 0) {
        child(numChildren() - 1)->removeSelf();
    }
}

void init() {
    State& s = state();
    s.screenW = gameWidth();
    s.screenH = gameHeight();
    s.inset = s.screenW - display::stage().contentWidth();
    s.initialised = true;
}

std::shared_ptr<List> newList(ListOptions options) {
    if (!state().initialised) {
        init();
    }
    auto list = std::make_shared<List>();
    display::stage().insert(list);
    layOut(*list, options);
    if (options.backgroundColor) {
        // Measured after the layout so that it spans all the rows, then sent behind them.
        auto back = display::newRect(list.get(), 0, 0, list->contentWidth(), list->contentHeight());
        back->setFillColor(*options.backgroundColor);
        back->toBack();
    }
    list->setY(options.top);
    list->top = options.top;
    list->bottom = options.bottom;
    makeActive(list);
    return list;
}

// Images go in before the content, which therefore lies over them. The row carries its own copy of
// the list's limits, which `moved` reads.
std::shared_ptr<Row> newListItem(const ItemOptions& options) {
    auto row = std::make_shared<Row>();
    if (options.defaultImage) {
        row->defaultImage = rowImage(*row, *options.defaultImage);
    }
    if (options.over) {
        auto pressed = rowImage(*row, *options.over);
        pressed->setVisible(false);
        row->over = pressed;
    }
    row->insert(options.callback ? options.callback(options.data) : defaultRow(options.data));
    row->id = options.id;
    row->data = options.data;
    row->onRelease = options.onRelease;
    row->top = options.top;
    row->bottom = options.bottom;
    // The row owns this listener, so a strong pointer in it would keep the row alive for good.
    // Locking it for the call holds the row until the handler returns, even if `onRelease` removes
    // it.
    display::Handle<Row> handle(row);
    row->addEventListener("touch", [handle](const display::TouchEvent& event) {
        auto target = handle.lock();
        return target ? newListItemHandler(*target, event) : true;
    });
    return row;
}

// Hands out a reference, so callers set or clear the offset through it.
std::optional<double>& tableScrollOffset() {
    return state().tableScrollOffset;
}

// Compares by value, and in an object looks at the values, not the keys. Anything but an array or
// object holds nothing.
bool in_table(const json& value, const json& table) {
    if (!table.is_array() && !table.is_object()) {
        return false;
    }
    for (const json& entry : table) {
        if (entry == value) {
            return true;
        }
    }
    return false;
}

// The jobs are stopped before the state is replaced, since their ids would be lost with it. The
// screen is measured again by the next `newList`.
void reset() {
    State& s = state();
    if (auto previous = s.active.lock()) {
        previous->removeOnDestroy(s.activeDestroyHook);
    }
    stopAll();
    s = State{};
}

}  // namespace carried::tableView
