/*
 * Keeps the tree of things on screen: where each one sits, how it looks, who owns it and what a
 * touch would hit. Groups own their children, while children point back with a plain pointer that
 * is cleared whenever they leave. A change to a look gives the object a new stamp, raises the
 * revision of the groups above it and sets one shared dirty flag, from which a reader can tell
 * what to redo. Positions pass through placements, maps from an object's own coordinates to its
 * parent's, chained outward to the stage. The factories need a current runtime when no parent is
 * given, since the stage comes from there.
 */
#include "engine/display.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/current.hpp"
#include "engine/events.hpp"
#include "engine/guard.hpp"
#include "engine/media.hpp"
#include "engine/resources.hpp"

namespace engine::display {
namespace {

// Raised by the constructor and lowered by the destructor, so an object that was removed but is
// still held by a handle goes on counting.
std::array<long, kKindCount>& liveCounts() {
    static std::array<long, kKindCount> counts{};
    return counts;
}

// Stamps of looks: one count for all objects, so no two objects or looks share a stamp.
unsigned long nextStamp() {
    static unsigned long last = 0;
    return ++last;
}

// Starts true, so the first look at dirty() asks for a drawing even if nothing has changed yet.
bool& dirtyFlag() {
    static bool flag = true;
    return flag;
}

// Inside out on purpose: the first point included becomes both minimum and maximum. Including (3,
// 4) gives 3, 4, 3, 4.
Bounds emptyBounds() {
    const double inf = std::numeric_limits<double>::infinity();
    return {inf, inf, -inf, -inf};
}

// A single point is not empty, because its minimum equals its maximum.
bool isEmpty(const Bounds& b) {
    return b.xMin > b.xMax;
}

void include(Bounds& b, double x, double y) {
    b.xMin = std::min(b.xMin, x);
    b.yMin = std::min(b.yMin, y);
    b.xMax = std::max(b.xMax, x);
    b.yMax = std::max(b.yMax, y);
}

// The bounds of the box (0, 0)-(width, height) carried by a map.
Bounds mappedBox(const Placement& map, double width, double height) {
    // All four corners are needed, since a turn can make any of them the outermost. A 10 by 4 box
    // turned 90 degrees has corners at (0, 0), (0, 10), (-4, 0) and (-4, 10), so its bounds run
    // from (-4, 0) to (0, 10).
    Bounds b = emptyBounds();
    for (auto [x, y] : {std::array<double, 2>{0, 0}, {width, 0}, {0, height}, {width, height}}) {
        auto p = map.map(x, y);
        include(b, p[0], p[1]);
    }
    return b;
}

Group& parentOrStage(Group* parent) {
    return parent != nullptr ? *parent : stage();
}

// The object is already in the tree when it is returned, so the factories position it afterwards
// and the parent keeps it alive even if the caller drops the handle.
template <class T, class... Args>
std::shared_ptr<T> make(Group* parent, Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    parentOrStage(parent).insert(object);
    return object;
}

}  // namespace

// The table is indexed by the enum's value, so the names must stay in the order of Kind.
const char* kindName(Kind kind) {
    static const char* const names[] = {"group", "image",  "rect", "roundedrect",
                                        "line",  "circle", "text", "sprite"};
    return names[static_cast<std::size_t>(kind)];
}

const char* phaseName(Phase phase) {
    static const char* const names[] = {"began", "moved", "ended", "cancelled"};
    return names[static_cast<std::size_t>(phase)];
}

// ---- Object

struct Object::Extras {
    // The function is shared so that dispatch() can hold on to it while it runs, even if the
    // listener removes itself.
    struct Listening {
        int id;
        std::string name;
        std::shared_ptr<Listener> fn;
    };
    nlohmann::json data;  // null until a caller may write it
    // Weak, so two objects may refer to each other without keeping each other alive.
    std::vector<std::pair<std::string, std::weak_ptr<Object>>> refs;
    std::vector<Listening> listeners;
    std::vector<std::pair<int, std::function<void()>>> destroyHooks;
    // Empty while something moves the object means that the span is unknown, not that it is zero.
    std::optional<Bounds> moveSpan;
    // Listeners and destroy hooks draw on the same counter. It starts at 1, so 0 is never a valid
    // id.
    int nextId = 1;
};

Object::Object(Kind kind) : kind_(kind), stamp_(nextStamp()) {
    ++liveCounts()[static_cast<std::size_t>(kind)];
    markDirty();
}

Object::~Object() {
    --liveCounts()[static_cast<std::size_t>(kind_)];
}

// Made on first need, so a plain object carries just a null pointer. Readers test extras_
// themselves rather than call this, which would allocate.
Object::Extras& Object::extras() {
    if (!extras_) {
        extras_ = std::make_unique<Extras>();
    }
    return *extras_;
}

nlohmann::json& Object::data() {
    nlohmann::json& data = extras().data;
    if (data.is_null()) {
        data = nlohmann::json::object();
    }
    return data;
}

// An object without data shares one constant empty object, so reading allocates nothing.
const nlohmann::json& Object::data() const {
    static const nlohmann::json none = nlohmann::json::object();
    return extras_ && !extras_->data.is_null() ? extras_->data : none;
}

// The object itself gets a new stamp, but revisions rise from its parent upward: moving a group
// doesn't alter what is inside it. A destroyed object ignores the call, so late setters cause no
// redraw.
void Object::changed() {
    if (alive_) {
        stamp_ = nextStamp();
        markDirty();
        if (parent_ != nullptr) {
            parent_->revise();
        }
    }
}

// A group's revision therefore moves whenever something below it does, and comparing one number is
// enough to know that a whole subtree is unchanged.
void Object::revise() {
    for (Object* o = this; o != nullptr; o = o->parent_) {
        ++o->revision_;
    }
}

void Object::setX(double v) {
    x_ = v;
    changed();
}
void Object::setY(double v) {
    y_ = v;
    changed();
}
void Object::setPosition(double x, double y) {
    x_ = x;
    y_ = y;
    changed();
}
void Object::setXScale(double v) {
    xScale_ = v;
    changed();
}
void Object::setYScale(double v) {
    yScale_ = v;
    changed();
}
void Object::setScale(double sx, double sy) {
    xScale_ = sx;
    yScale_ = sy;
    changed();
}
void Object::setRotation(double degrees) {
    rotation_ = degrees;
    changed();
}
void Object::setAlpha(double v) {
    alpha_ = std::clamp(v, 0.0, 1.0);
    changed();
}
void Object::setVisible(bool v) {
    visible_ = v;
    changed();
}

std::array<double, 2> Object::anchorPoint() const {
    return {anchorX_ * width(), anchorY_ * height()};
}

// Both points are taken in local units, so their difference has to be scaled and rotated before it
// is added to x and y. For a 100 wide object at x 50, going from anchor 0.5 to 0 shifts the point
// by -50 and leaves x at 0, with the picture in the same place.
void Object::setAnchor(double ax, double ay) {
    auto before = anchorPoint();
    anchorX_ = ax;
    anchorY_ = ay;
    auto after = anchorPoint();
    // The new anchor point's place in the parent, so the object does not move.
    double rad = rotation_ * std::numbers::pi / 180.0;
    double dx = (after[0] - before[0]) * xScale_, dy = (after[1] - before[1]) * yScale_;
    x_ += dx * std::cos(rad) - dy * std::sin(rad);
    y_ += dx * std::sin(rad) + dy * std::cos(rad);
    changed();
}

std::array<double, 2> Object::localToContent(double lx, double ly) const {
    return contentPlacement().map(lx, ly);
}

// Several moves may overlap. The span is their union as long as each one gave a span: 0 to 50 and
// 30 to 90 make 0 to 90. A single move without a span makes it unknown until all have ended.
void Object::beginMove(std::optional<Bounds> span) {
    std::optional<Bounds>& known = extras().moveSpan;
    if (movers_ == 0) {
        known = span;
    } else if (known && span) {
        known = Bounds{std::min(known->xMin, span->xMin), std::min(known->yMin, span->yMin),
                       std::max(known->xMax, span->xMax), std::max(known->yMax, span->yMax)};
    } else {
        known.reset();
    }
    ++movers_;
}

// A surplus call is ignored. The span is dropped only with the last mover, as the earlier ones do
// not say which part was theirs.
void Object::endMove() {
    if (movers_ > 0 && --movers_ == 0) {
        extras_->moveSpan.reset();
    }
}

const std::optional<Bounds>& Object::moveSpan() const {
    static const std::optional<Bounds> none;
    return extras_ ? extras_->moveSpan : none;
}

// Scales, then rotates, then shifts so that the anchor point lands on x, y. A 20 by 10 object with
// anchors 0.5, scale 2 and position (100, 50) has its anchor at (10, 5), so tx is 100 - 20 = 80
// and ty is 50 - 10 = 40. Without rotation the sine and cosine stay exact.
Placement Object::placement() const {
    auto a = anchorPoint();
    double cos = 1, sin = 0;
    if (rotation_ != 0) {
        double rad = rotation_ * std::numbers::pi / 180.0;
        cos = std::cos(rad);
        sin = std::sin(rad);
    }
    Placement p{xScale_ * cos, xScale_ * sin, -yScale_ * sin, yScale_ * cos, 0, 0};
    p.tx = x_ - a[0] * p.a - a[1] * p.c;
    p.ty = y_ - a[0] * p.b - a[1] * p.d;
    return p;
}

// The order matters: the object's own map comes first, then each parent's going outward.
Placement Object::contentPlacement() const {
    Placement p = placement();
    for (const Object* o = parent_; o != nullptr; o = o->parent_) {
        p = p.then(o->placement());
    }
    return p;
}

// Applies this map first and the outer one to its result, so the inner shift is scaled too: a
// shift of 10 inside a group with scale 2 and shift 5 becomes 25.
Placement Placement::then(const Placement& outer) const {
    return {outer.a * a + outer.c * b,
            outer.b * a + outer.d * b,
            outer.a * c + outer.c * d,
            outer.b * c + outer.d * d,
            outer.a * tx + outer.c * ty + outer.tx,
            outer.b * tx + outer.d * ty + outer.ty};
}

// Undoes the placements from the outside in: at each level it takes off the position, turns back
// by the negative angle, divides by the scale and adds the anchor point.
std::array<double, 2> Object::contentToLocal(double cx, double cy) const {
    // The parent's coordinates first, then this object's own step.
    auto p = parent_ != nullptr ? parent_->contentToLocal(cx, cy) : std::array<double, 2>{cx, cy};
    double dx = p[0] - x_, dy = p[1] - y_;
    double rad = -rotation_ * std::numbers::pi / 180.0;
    double rx = rotation_ == 0 ? dx : dx * std::cos(rad) - dy * std::sin(rad);
    double ry = rotation_ == 0 ? dy : dx * std::sin(rad) + dy * std::cos(rad);
    auto a = anchorPoint();
    // A zero scale has no inverse, as every local value lands on the same spot. The anchor's
    // coordinate is returned instead of dividing by zero.
    return {xScale_ == 0 ? a[0] : rx / xScale_ + a[0], yScale_ == 0 ? a[1] : ry / yScale_ + a[1]};
}

Bounds Object::contentBounds() const {
    return boundsUnder(contentPlacement());
}

// The map is handed in rather than worked out here, so a walk down a tree extends it by one step
// per level instead of climbing to the root for each object.
Bounds Object::boundsUnder(const Placement& toOuter) const {
    return mappedBox(toOuter, width(), height());
}

// Alphas multiply along the parents, so 0.5 inside a group at 0.5 gives 0.25.
double Object::effectiveAlpha() const {
    double a = 1;
    for (const Object* o = this; o != nullptr; o = o->parent_) {
        a *= o->alpha_;
    }
    return a;
}

bool Object::effectivelyVisible() const {
    for (const Object* o = this; o != nullptr; o = o->parent_) {
        if (!o->visible_) {
            return false;
        }
    }
    return true;
}

// The last child is the front-most. The parent may be the only owner, so self keeps the object
// alive between detach and insert, and the parent is copied because detach() clears parent_.
void Object::toFront() {
    if (parent_ != nullptr) {
        auto self = shared_from_this();
        Group* p = parent_;
        p->detach(*this);
        p->insert(self);
    }
}

void Object::toBack() {
    if (parent_ != nullptr) {
        auto self = shared_from_this();
        Group* p = parent_;
        p->detach(*this);
        p->insert(0, self);
    }
}

// Tears down without touching revisions or the dirty flag; removeSelf() does that once for the
// whole tree.
void Object::destroyTree() {
    if (auto* group = dynamic_cast<Group*>(this)) {
        // Children first, last to first, so no child outlives its parent.
        while (group->count_ > 0) {
            // The last slot is never a hole while children remain, as unlink() sees to that. The
            // copy keeps the child alive after its slot is emptied.
            auto child = group->slots_.back();
            group->unlink(*child);
            child->destroyTree();
        }
    }
    // Cleared before the hooks run, so setters they call on this object no longer count as
    // changes, and listeners they add are not kept.
    alive_ = false;
    if (!extras_) {
        return;
    }
    // Moved out first, so a hook may add or remove hooks without upsetting the loop. A hook
    // registered meanwhile is not run.
    auto hooks = std::move(extras_->destroyHooks);
    extras_->destroyHooks.clear();
    for (auto& [id, hook] : hooks) {
        guarded(hook);
    }
    extras_->listeners.clear();
    extras_->refs.clear();
}

// A second call does nothing. Listeners and parents may hold the last handle, so self lasts until
// the end. This object's hooks run while it is still in its parent, whereas its descendants are
// unlinked before theirs run.
void Object::removeSelf() {
    if (!alive_) {
        return;
    }
    auto self = shared_from_this();
    destroyTree();
    if (parent_ != nullptr) {
        parent_->detach(*this);
    }
    markDirty();
}

void Object::setRef(const std::string& name, const ObjectPtr& object) {
    auto& refs = extras().refs;
    for (auto& [key, value] : refs) {
        if (key == name) {
            value = object;
            return;
        }
    }
    refs.emplace_back(name, object);
}

// A destroyed object reads as null even while some other handle still keeps its memory.
ObjectPtr Object::ref(const std::string& name) const {
    if (!extras_) {
        return nullptr;
    }
    for (const auto& [key, value] : extras_->refs) {
        if (key == name) {
            auto p = value.lock();
            return p && p->alive() ? p : nullptr;
        }
    }
    return nullptr;
}

// A destroyed object hands out an id as usual but stores nothing, so callers need no special case.
int Object::addEventListener(const std::string& name, Listener listener) {
    int id = extras().nextId++;
    if (alive_) {
        extras_->listeners.push_back({id, name, std::make_shared<Listener>(std::move(listener))});
    }
    return id;
}

void Object::removeEventListener(int id) {
    if (extras_) {
        std::erase_if(extras_->listeners, [id](const auto& e) { return e.id == id; });
    }
}

void Object::removeEventListeners(const std::string& name) {
    if (extras_) {
        std::erase_if(extras_->listeners, [&](const auto& e) { return e.name == name; });
    }
}

bool Object::hasEventListener(const std::string& name) const {
    return extras_ && std::any_of(extras_->listeners.begin(), extras_->listeners.end(),
                                  [&](const auto& e) { return e.name == name; });
}

// The newest listener is asked first, and the first to return true ends the round. The result
// tells the caller whether the event was taken.
bool Object::dispatch(const TouchEvent& event) {
    if (!extras_) {
        return false;
    }
    // Works on a copy because listeners may add or remove others. One added now waits for the next
    // event; one removed now still gets this event if its turn comes.
    std::vector<std::shared_ptr<Listener>> snapshot;
    for (const auto& e : extras_->listeners) {
        if (e.name == event.name) {
            snapshot.push_back(e.fn);
        }
    }
    auto self = shared_from_this();
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        // An earlier listener destroyed the object, so the event counts as taken and goes no
        // further.
        if (!alive_) {
            return true;
        }
        bool consumed = false;
        // A listener that fails has still taken the event.
        if (!guarded([&] { consumed = (**it)(event); })) {
            return true;
        }
        if (consumed) {
            return true;
        }
    }
    return false;
}

int Object::onDestroy(std::function<void()> hook) {
    int id = extras().nextId++;
    extras_->destroyHooks.emplace_back(id, std::move(hook));
    return id;
}

void Object::removeOnDestroy(int id) {
    if (extras_) {
        std::erase_if(extras_->destroyHooks, [id](const auto& entry) { return entry.first == id; });
    }
}

// ---- Group

Group::Group() : Object(Kind::Group) {}

// Children held elsewhere outlive the group, and their plain parent pointer would otherwise
// dangle.
Group::~Group() {
    for (auto& child : slots_) {
        if (child) {
            child->parent_ = nullptr;
        }
    }
}

void Group::insert(const ObjectPtr& child) {
    insert(count_, child);
}

// Null, destroyed and circular insertions are ignored without an error. A child that already has a
// parent is moved, not shared.
void Group::insert(std::size_t index, const ObjectPtr& child) {
    if (!child || !child->alive() || child.get() == this) {
        return;
    }
    for (Object* o = this; o != nullptr; o = o->parent_) {
        if (o == child.get()) {
            return;  // a group cannot go inside itself
        }
    }
    if (child->parent_ != nullptr) {
        child->parent_->detach(*child);
    }
    // Clamped after the detach, because moving a child within its own group shrinks the count
    // first: in a group of three, moving the first child to index 3 clamps to 2 and appends it.
    index = std::min(index, count_);
    if (index == count_) {
        child->slot_ = slots_.size();
        slots_.push_back(child);
    } else if (index == 0) {
        // first_ is the number of free slots in front, so inserting at the back normally just
        // takes the nearest one and moves no other child.
        if (first_ == 0) {
            makeRoomAtBack();
        }
        child->slot_ = --first_;
        slots_[first_] = child;
    } else {
        // The index counts children, not slots, so the two agree only once the holes are gone.
        // Everything from the new child on has shifted by one and needs its slot number rewritten.
        closeHoles();
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(first_ + index), child);
        renumber(first_ + index);
    }
    child->parent_ = this;
    ++count_;
    revise();
    markDirty();
}

// Closing the holes lets the children be seen as one unbroken run. The span points into the
// group's own storage, so it must not be used after children are added or removed.
std::span<const ObjectPtr> Group::children() const {
    closeHoles();
    return {slots_.data() + first_, count_};
}

ObjectPtr Group::child(std::size_t index) const {
    return index < count_ ? children()[index] : nullptr;
}

// Each child knows its slot, so no search is needed once the holes are closed.
std::optional<std::size_t> Group::indexOf(const Object& child) const {
    if (child.parent_ != this) {
        return std::nullopt;
    }
    closeHoles();
    return child.slot_ - first_;
}

void Group::detach(Object& child) {
    if (child.parent_ != this) {
        return;
    }
    auto keep = slots_[child.slot_];  // the child may be last owned here
    unlink(child);
    revise();
    markDirty();
}

// Leaves an empty slot instead of shifting the rest. The first and last slots in use stay filled,
// and holes_ counts just the gaps between them. The caller must hold the child, since clearing the
// slot may drop its last other owner before parent_ is written.
void Group::unlink(Object& child) {
    const std::size_t slot = child.slot_;
    slots_[slot].reset();
    child.parent_ = nullptr;
    if (--count_ == 0) {
        slots_.clear();
        first_ = holes_ = 0;
    } else if (slot + 1 == slots_.size()) {
        // Gaps next to the end go with it: from A, gap, B, removing B pops two slots, lowers
        // holes_ to 0 and leaves A last. The loop stops because count_ is above zero. The front is
        // trimmed the same way below.
        for (slots_.pop_back(); !slots_.back(); slots_.pop_back()) {
            --holes_;
        }
    } else if (slot == first_) {
        for (++first_; !slots_[first_]; ++first_) {
            --holes_;
        }
    } else if (++holes_ > count_ + 16) {
        closeHoles();  // so a group whose children keep leaving unread stays small
    }
}

// Slides the children together in their existing order, so nothing visible changes and no revision
// is raised. That is why a const reader may call it.
void Group::closeHoles() const {
    if (holes_ == 0) {
        return;
    }
    std::size_t kept = first_;
    for (std::size_t i = first_; i < slots_.size(); ++i) {
        if (slots_[i]) {
            slots_[kept] = std::move(slots_[i]);
            slots_[kept]->slot_ = kept;
            ++kept;
        }
    }
    slots_.resize(kept);
    holes_ = 0;
}

// The free space grows with the group, 4 slots at least and 10 for 10 children, so a run of
// insertions at the back seldom has to shift everything.
void Group::makeRoomAtBack() {
    closeHoles();
    const std::size_t room = std::max<std::size_t>(count_, 4);
    slots_.insert(slots_.begin(), room, nullptr);
    first_ += room;
    renumber(first_);
}

void Group::renumber(std::size_t from) const {
    for (std::size_t i = from; i < slots_.size(); ++i) {
        if (slots_[i]) {
            slots_[i]->slot_ = i;
        }
    }
}

// Each child's own coordinates reach the outer ones through its placement in this group, so the
// whole tree is walked once, top down.
Bounds Group::localBounds() const {
    // The default placement stands for no change, which keeps the result in the group's own
    // coordinates. The infinities of an empty group become plain zeros, so width() and height()
    // give 0.
    Bounds b = childrenUnder(Placement{});
    return isEmpty(b) ? Bounds{} : b;
}

Bounds Group::childrenUnder(const Placement& toOuter) const {
    Bounds b = emptyBounds();
    for (const auto& child : children()) {
        Bounds cb = child->boundsUnder(child->placement().then(toOuter));
        if (!isEmpty(cb)) {
            include(b, cb.xMin, cb.yMin);
            include(b, cb.xMax, cb.yMax);
        }
    }
    return b;
}

double Group::width() const {
    Bounds b = localBounds();
    return b.xMax - b.xMin;
}

double Group::height() const {
    Bounds b = localBounds();
    return b.yMax - b.yMin;
}

Bounds Group::boundsUnder(const Placement& toOuter) const {
    Bounds b = childrenUnder(toOuter);
    if (clip_ && !isEmpty(b)) {
        Bounds c = mappedBox(toOuter, (*clip_)[0], (*clip_)[1]);
        b = {std::max(b.xMin, c.xMin), std::max(b.yMin, c.yMin), std::min(b.xMax, c.xMax),
             std::min(b.yMax, c.yMax)};
    }
    // A group with nothing to show becomes the point where its origin lands, so callers get a
    // place with no size instead of infinities.
    if (isEmpty(b)) {
        auto p = toOuter.map(0, 0);
        return {p[0], p[1], p[0], p[1]};
    }
    return b;
}

// The clip box starts at the group's own (0, 0); negative sizes count as zero.
void Group::setClip(double width, double height) {
    clip_ = std::array<double, 2>{std::max(width, 0.0), std::max(height, 0.0)};
    markDirty();
}

// The result is an upright box, so for a rotated group it is the box around the turned clip,
// larger than the clip itself.
std::optional<Bounds> Group::clipBounds() const {
    if (!clip_) {
        return std::nullopt;
    }
    return mappedBox(contentPlacement(), (*clip_)[0], (*clip_)[1]);
}

// Children may start anywhere, so the fractions are taken across their bounds, not from zero. With
// children from 20 to 120 across and ax 0.5 the point is 70; coming from an origin of 0 at scale 1
// without rotation, x grows by 70 and the children stay put.
void Group::setAnchor(double ax, double ay) {
    Bounds b = localBounds();
    std::array<double, 2> point{b.xMin + ax * (b.xMax - b.xMin), b.yMin + ay * (b.yMax - b.yMin)};
    // Place x, y on the new origin without moving the children on the screen.
    double rad = rotation() * std::numbers::pi / 180.0;
    double dx = (point[0] - origin_[0]) * xScale(), dy = (point[1] - origin_[1]) * yScale();
    origin_ = point;
    setPosition(x() + dx * std::cos(rad) - dy * std::sin(rad),
                y() + dx * std::sin(rad) + dy * std::cos(rad));
    setAnchorFractions(ax, ay);
}

// ---- Stage

Stage::Stage() {
    setAnchorFractions(0, 0);
}

void Stage::setContentSize(double width, double height) {
    contentWidth_ = width;
    contentHeight_ = height;
    markDirty();
}

// ---- Shapes

void Shape::setFillColor(Color color) {
    fill_ = color;
    // A plain colour ends any earlier gradient.
    fillBottom_.reset();
    changed();
}
void Shape::setFillGradient(Color top, Color bottom) {
    fill_ = top;
    fillBottom_ = bottom;
    changed();
}
void Shape::setStrokeColor(Color color) {
    stroke_ = color;
    changed();
}
void Shape::setStrokeWidth(double width) {
    strokeWidth_ = width;
    changed();
}

Rect::Rect(double width, double height, double cornerRadius)
    : Shape(cornerRadius > 0 ? Kind::RoundedRect : Kind::Rect),
      width_(width),
      height_(height),
      radius_(cornerRadius) {}

void Rect::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    changed();
}

Circle::Circle(double radius) : Shape(Kind::Circle), radius_(radius) {}

Line::Line(double x1, double y1, double x2, double y2) : Object(Kind::Line) {
    // Points are kept relative to the first, which becomes the position: a line from (10, 20) to
    // (30, 50) sits at (10, 20) and holds (0, 0) and (20, 30). Moving the line then needs no
    // change to its points.
    points_.push_back({0, 0});
    points_.push_back({x2 - x1, y2 - y1});
    setAnchorFractions(0, 0);
    setPosition(x1, y1);
}

// Takes the point in the parent's coordinates and measures it from the line's present position, so
// it should be given for where the line is now.
void Line::append(double x, double y) {
    points_.push_back({x - this->x(), y - this->y()});
    changed();
}
void Line::setColor(Color color) {
    color_ = color;
    changed();
}
void Line::setWidth(double width) {
    width_ = width;
    changed();
}

double Line::width() const {
    double lo = 0, hi = 0;
    for (auto& p : points_) {
        lo = std::min(lo, p[0]);
        hi = std::max(hi, p[0]);
    }
    return hi - lo;
}

double Line::height() const {
    double lo = 0, hi = 0;
    for (auto& p : points_) {
        lo = std::min(lo, p[1]);
        hi = std::max(hi, p[1]);
    }
    return hi - lo;
}

// A line turns and scales about its first point, whatever its anchor fractions are.
std::array<double, 2> Line::anchorPoint() const {
    return {0, 0};
}

Image::Image(std::string path, std::string file, double width, double height)
    : Object(Kind::Image),
      path_(std::move(path)),
      file_(std::move(file)),
      width_(width),
      height_(height) {}

void Image::setTint(Color tint) {
    tint_ = tint;
    changed();
}

// ---- Text

Text::Text(std::string text, std::string font, double size, double wrapWidth)
    : Object(Kind::Text),
      text_(std::move(text)),
      font_(std::move(font)),
      size_(size),
      wrapWidth_(wrapWidth) {}

void Text::setText(std::string text) {
    text_ = std::move(text);
    measured_ = false;
    changed();
}
void Text::setSize(double size) {
    size_ = size;
    measured_ = false;
    changed();
}
void Text::setFont(std::string font) {
    font_ = std::move(font);
    measured_ = false;
    changed();
}
void Text::setColor(Color color) {
    color_ = color;
    changed();
}
void Text::setEmbossed(bool embossed) {
    embossed_ = embossed;
    changed();
}

// Measuring waits until a size is asked for, so several setters in a row cost one measurement.
// Text, font and size clear the flag; colour and embossing leave the stored size valid.
void Text::measure() const {
    if (!measured_) {
        auto size = media::metrics().measureText(font_, size_, text_, wrapWidth_);
        width_ = size[0];
        height_ = size[1];
        measured_ = true;
    }
}

double Text::width() const {
    measure();
    return width_;
}
double Text::height() const {
    measure();
    return height_;
}

// ---- Sprite

Sprite::Sprite(std::string sheet, std::string file, int frameWidth, int frameHeight, int frameCount,
               std::vector<Sequence> sequences)
    : Object(Kind::Sprite),
      sheet_(std::move(sheet)),
      file_(std::move(file)),
      frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      frameCount_(std::max(frameCount, 1)),
      sequences_(std::move(sequences)) {
    // Guarantees at least one sequence, which front() below relies on.
    if (sequences_.empty()) {
        sequences_.push_back({"default", 0, frameCount_, 1000, 0});
    }
    sequence_ = sequences_.front().name;
    frame_ = sequences_.front().start;
}

Sprite::~Sprite() = default;

const Sequence* Sprite::current() const {
    for (const auto& s : sequences_) {
        if (s.name == sequence_) {
            return &s;
        }
    }
    return nullptr;
}

// An unknown name changes nothing; a known one starts at its first frame, not yet playing.
void Sprite::setSequence(const std::string& name) {
    for (const auto& s : sequences_) {
        if (s.name == name) {
            sequence_ = name;
            frame_ = s.start;
            playing_ = false;
            changed();
            return;
        }
    }
}

void Sprite::play() {
    if (playing_ || !alive()) {
        return;
    }
    playing_ = true;
    // Time counts from here, so playing again after a pause starts the sequence from its first
    // frame.
    startedMs_ = current::clock().nowMs();
    // Weak, so the frame listener does not keep the sprite alive.
    std::weak_ptr<Sprite> self = std::static_pointer_cast<Sprite>(shared_from_this());
    frameListener_ = events::addEventListener("enterFrame", [self](const events::Event& e) {
        if (auto sprite = self.lock()) {
            sprite->animate(e.value("time", 0.0));
        }
    });
    int listener = frameListener_;
    onDestroy([listener] { events::removeEventListener(listener); });
    changed();
}

void Sprite::pause() {
    playing_ = false;
    events::removeEventListener(frameListener_);
    frameListener_ = 0;
}

// The frame is counted from 0 within the sequence and clamped to it: in a sequence of 4 starting
// at frame 8, asking for 9 shows frame 11.
void Sprite::setFrame(int frame) {
    if (const Sequence* s = current()) {
        frame_ = s->start + std::clamp(frame, 0, s->count - 1);
        changed();
    }
}

// Works out the frame from the time elapsed, not from the number of calls, so slow frames skip
// pictures instead of slowing the animation. With 8 frames in 800 ms, 250 ms gives step 2. A time
// of zero holds the first frame.
void Sprite::animate(double nowMs) {
    const Sequence* s = current();
    if (!playing_ || s == nullptr || s->count <= 0) {
        return;
    }
    double perFrame = s->time / s->count;
    auto step = static_cast<long>(perFrame > 0 ? (nowMs - startedMs_) / perFrame : 0);
    // With 8 frames and 2 loops this happens at step 16: the sprite pauses and rests on step 7,
    // the last frame, instead of wrapping to the first. A loopCount of 0 never gets here.
    if (s->loopCount > 0 && step >= static_cast<long>(s->count) * s->loopCount) {
        pause();
        step = static_cast<long>(s->count) - 1;
    }
    int next = s->start + static_cast<int>(step % s->count);
    // Skipping an unchanged frame avoids a new stamp and a redraw at each tick.
    if (next != frame_) {
        frame_ = next;
        changed();
    }
}

// ---- Factories

Stage& stage() {
    return current::stage();
}

std::shared_ptr<Group> newGroup(Group* parent) {
    return make<Group>(parent);
}

std::shared_ptr<Rect> newRect(Group* parent, double left, double top, double width, double height) {
    auto r = make<Rect>(parent, width, height);
    // Turns the left and top edges into the centre: left 10 with width 40 gives x 30.
    r->setPosition(left + width / 2, top + height / 2);
    return r;
}

std::shared_ptr<Rect> newRoundedRect(Group* parent, double left, double top, double width,
                                     double height, double radius) {
    // Rect picks its kind by whether the radius is above zero, so the tiny minimum keeps a radius
    // of 0 a rounded rectangle.
    auto r = make<Rect>(parent, width, height, std::max(radius, 0.001));
    r->setPosition(left + width / 2, top + height / 2);
    return r;
}

std::shared_ptr<Circle> newCircle(Group* parent, double x, double y, double radius) {
    auto c = make<Circle>(parent, radius);
    c->setPosition(x, y);
    return c;
}

std::shared_ptr<Line> newLine(Group* parent, double x1, double y1, double x2, double y2) {
    return make<Line>(parent, x1, y1, x2, y2);
}

namespace {

std::shared_ptr<Image> loadImage(Group* parent, const std::string& path) {
    auto found = resources::findImage(path);
    double w = 0, h = 0;
    if (!found.file.empty()) {
        if (auto size = media::metrics().imageSize(found.file)) {
            // The factor says how much finer the file is than the layout: 200 pixels at factor 2
            // make an image 100 wide.
            w = (*size)[0] / found.factor;
            h = (*size)[1] / found.factor;
        } else {
            // A file whose size cannot be read is treated as missing. The image is still made,
            // with no file and no size, so callers never get null.
            found.file.clear();
        }
    }
    if (found.file.empty()) {
        std::fprintf(stderr, "image not found: %s\n", path.c_str());
    }
    return make<Image>(parent, path, found.file, w, h);
}

}  // namespace

std::shared_ptr<Image> newImage(Group* parent, const std::string& path, double left, double top) {
    auto image = loadImage(parent, path);
    image->setPosition(left + image->width() / 2, top + image->height() / 2);
    return image;
}

// Takes the file as given, without a lookup or a factor, so one pixel is one unit. An unreadable
// file gives an empty image and no message.
std::shared_ptr<Image> newImageFile(Group* parent, const std::string& file, double left,
                                    double top) {
    auto size = media::metrics().imageSize(file);
    auto image = size ? make<Image>(parent, file, file, (*size)[0], (*size)[1])
                      : make<Image>(parent, file, std::string(), 0.0, 0.0);
    image->setPosition(left + image->width() / 2, top + image->height() / 2);
    return image;
}

std::shared_ptr<Image> newImageRect(Group* parent, const std::string& path, double width,
                                    double height) {
    auto image = loadImage(parent, path);
    // Reaches the wanted size by scaling: a 50 by 50 image asked for at 100 by 50 gets scales 2
    // and 1. A missing image has no size to divide by and keeps its scale.
    if (image->width() > 0 && image->height() > 0) {
        image->setScale(width / image->width(), height / image->height());
    }
    return image;
}

std::shared_ptr<Text> newText(Group* parent, const std::string& text, double x, double y,
                              const std::string& font, double size, double wrapWidth) {
    auto t = make<Text>(parent, text, font, size, wrapWidth);
    t->setPosition(x, y);
    return t;
}

std::shared_ptr<Text> newEmbossedText(Group* parent, const std::string& text, double x, double y,
                                      const std::string& font, double size) {
    auto t = newText(parent, text, x, y, font, size);
    t->setEmbossed(true);
    return t;
}

std::shared_ptr<Sprite> newSprite(Group* parent, const std::string& sheet, int frameWidth,
                                  int frameHeight, int frameCount,
                                  std::vector<Sequence> sequences) {
    auto file = resources::find(sheet);
    // The sprite is made all the same, with an empty file name, so the caller still gets an object
    // to work with.
    if (file.empty()) {
        std::fprintf(stderr, "sprite sheet not found: %s\n", sheet.c_str());
    }
    return make<Sprite>(parent, sheet, file, frameWidth, frameHeight, frameCount,
                        std::move(sequences));
}

bool imageExists(const std::string& path) {
    return !resources::findImage(path).file.empty();
}

long Census::total() const {
    long sum = 0;
    for (long n : byKind) {
        sum += n;
    }
    return sum;
}

Census census() {
    return Census{liveCounts()};
}

bool dirty() {
    return dirtyFlag();
}
void markDirty() {
    dirtyFlag() = true;
}
void clearDirty() {
    dirtyFlag() = false;
}

// ---- Hit testing

namespace {

// Tested in the object's own coordinates, so rotation and scale need no care here. Edges count as
// hits. In a circle of radius 10 the point (1, 1) is about 12.7 from the centre and misses, though
// it lies within the box. A group has no surface of its own.
bool hitsItself(const Object& o, double x, double y) {
    if (o.kind() == Kind::Group) {
        return false;
    }
    auto p = o.contentToLocal(x, y);
    if (o.kind() == Kind::Circle) {
        double r = o.width() / 2;
        return std::hypot(p[0] - r, p[1] - r) <= r;
    }
    return p[0] >= 0 && p[1] >= 0 && p[0] <= o.width() && p[1] <= o.height();
}

// Front-most first; a group comes after its hit children.
bool collectHits(const ObjectPtr& o, double x, double y, std::vector<ObjectPtr>& out) {
    if (!o->isVisible()) {
        return false;
    }
    if (auto group = std::dynamic_pointer_cast<Group>(o)) {
        // Outside the clip nothing can be hit, even where a child reaches beyond it.
        if (auto c = group->clipBounds();
            c && (x < c->xMin || x > c->xMax || y < c->yMin || y > c->yMax)) {
            return false;
        }
        bool any = false;
        const auto& kids = group->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            // The call stands before the "or" so that it is made for every child; the other way
            // round, the first hit would hide the siblings behind it.
            any = collectHits(*it, x, y, out) || any;
        }
        if (any) {
            out.push_back(o);
        }
        return any;
    }
    if (hitsItself(*o, x, y)) {
        out.push_back(o);
        return true;
    }
    return false;
}

}  // namespace

namespace {

// Boxes that merely share an edge do not overlap.
bool overlaps(const Bounds& a, const Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Objects a clip leaves wholly outside are not on show.
void collectOnShow(const ObjectPtr& object, std::vector<ObjectPtr>& out,
                   const std::optional<Bounds>& clip) {
    // Leaving here drops the whole subtree, so a hidden or destroyed group takes its children with
    // it.
    if (!object->alive() || !object->isVisible() ||
        (clip && !overlaps(object->contentBounds(), *clip))) {
        return;
    }
    out.push_back(object);
    if (auto group = std::dynamic_pointer_cast<Group>(object)) {
        auto inner = group->clipBounds();
        // Nested clips narrow each other: 0 to 100 inside 60 to 200 leaves 60 to 100. A group
        // without its own clip passes the outer one on.
        if (inner && clip) {
            inner = Bounds{std::max(inner->xMin, clip->xMin), std::max(inner->yMin, clip->yMin),
                           std::min(inner->xMax, clip->xMax), std::min(inner->yMax, clip->yMax)};
        }
        for (const auto& child : group->children()) {
            collectOnShow(child, out, inner ? inner : clip);
        }
    }
}

}  // namespace

// Lists a parent before its children, back to front. Only the root and what is below it are
// examined; hidden or clipping groups above the root have no say.
std::vector<ObjectPtr> objectsOnShow(const ObjectPtr& root) {
    std::vector<ObjectPtr> out;
    collectOnShow(root, out, std::nullopt);
    return out;
}

// Takes content coordinates. When something is hit, the stage itself comes last in the list, after
// the objects and groups leading to it.
std::vector<ObjectPtr> hitTest(double x, double y) {
    std::vector<ObjectPtr> hits;
    auto root = std::static_pointer_cast<Object>(stage().shared_from_this());
    collectHits(root, x, y, hits);
    return hits;
}

}  // namespace engine::display
