/*
 * Keeps controls, drawn as display groups, in step with the parents they are bound to. attach()
 * puts a control's view in the layer or in its parent, hooks the parent's destruction and lists
 * the control in the Layer, which shares its ownership until removeSelf(). Each pump() brings the
 * layer to the front and has the live controls follow their parents. Typed text and keys go to the
 * one control holding the focus.
 */
#include "engine/native_layer.hpp"

#include <algorithm>
#include <array>

#include "engine/display.hpp"
#include "engine/runtime.hpp"

namespace engine::native {

// ---- Control

Control::Control(double width, double height)
    : width_(width), height_(height), view_(std::make_shared<display::Group>()) {}

Control::~Control() = default;

void Control::setPosition(double x, double y) {
    x_ = x;
    y_ = y;
    if (alive_) {
        follow();
    }
}

void Control::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    if (alive_) {
        layout();
        // The top left corner depends on the size unless the anchor is 0,0, so a resize can move
        // the view too.
        follow();
    }
}

void Control::setAnchor(double ax, double ay) {
    anchorX_ = ax;
    anchorY_ = ay;
    if (alive_) {
        follow();
    }
}

void Control::setVisible(bool visible) {
    visible_ = visible;
    if (alive_) {
        follow();
    }
}

void Control::removeSelf() {
    if (!alive_) {
        return;
    }
    // drop() may release the last other owner, so this pointer keeps the control alive to the end
    // of the function.
    auto self = shared_from_this();
    // Cleared before any hook runs, so a nested removeSelf() returns at once.
    alive_ = false;
    if (auto parent = parent_.lock()) {
        parent->removeOnDestroy(parentHook_);
    }
    parent_.reset();
    if (hasRuntime()) {
        if (auto* l = runtime().find<Layer>()) {
            if (l->keyboardFocus() == self) {
                l->setKeyboardFocus(nullptr);
            }
            l->drop(*this);
        }
    }
    // Runs while view_ is still set, so a derived class can reach it for its own cleanup.
    removed();
    if (view_) {
        view_->removeSelf();
        view_.reset();
    }
}

void Control::follow() {
    auto parent = parent_.lock();
    if (!parent || !view_ || !view_->alive()) {
        return;
    }
    // In place, the view shares the parent's coordinates; in the layer it needs content
    // coordinates. A 100 by 40 control at (200, 50) with the default anchor then has its corner at
    // (150, 30).
    auto p = inPlace_ ? std::array<double, 2>{x_, y_} : parent->localToContent(x_, y_);
    double left = p[0] - anchorX_ * width_, top = p[1] - anchorY_ * height_;
    // Only real moves mark the screen for redrawing.
    if (view_->x() != left || view_->y() != top) {
        view_->setPosition(left, top);
    }
    bool shown = visible_ && parent->effectivelyVisible();
    // In place, the tree already hides the view with its parent.
    bool drawn = inPlace_ ? visible_ : shown;
    if (view_->isVisible() != drawn) {
        view_->setVisible(drawn);
    }
    // A control out of sight cannot keep the keyboard.
    if (!shown && keyboardFocus().get() == this) {
        releaseKeyboardFocus();
    }
}

void attach(const std::shared_ptr<Control>& control, display::Group* parent, Drawn drawn) {
    display::Group& owner = parent != nullptr ? *parent : display::stage();
    auto anchor = std::static_pointer_cast<display::Object>(owner.shared_from_this());
    control->inPlace_ = drawn == Drawn::inPlace;
    (control->inPlace_ ? owner : layer().controls()).insert(control->view_);
    control->parent_ = anchor;
    // The hook is kept by the parent, so it holds the control weakly and does not prolong its
    // life.
    std::weak_ptr<Control> weak = control;
    control->parentHook_ = owner.onDestroy([weak] {
        if (auto c = weak.lock()) {
            c->removeSelf();
        }
    });
    layer().add(control);
    // layout() is virtual and cannot be run for the derived class from the base constructor, so
    // the first drawing happens here.
    control->layout();
    control->follow();
}

// ---- Layer

Layer::Layer()
    : root_(display::newGroup()),
      controls_(display::newGroup(root_.get())),
      alerts_(display::newGroup(root_.get())) {}

void Layer::pump() {
    toFront();
    // Walks a copy, since follow() can release the focus, and a focusChanged() handler that
    // removes a control changes live_.
    for (const auto& control : std::vector<std::shared_ptr<Control>>(live_)) {
        control->follow();
    }
}

void Layer::toFront() {
    auto* parent = root_->parent();
    if (parent != nullptr && parent->numChildren() > 0 &&
        parent->child(parent->numChildren() - 1) != root_) {
        root_->toFront();
    }
}

void Layer::setKeyboardFocus(const std::shared_ptr<Control>& control) {
    auto previous = focus_.lock();
    // A removed control, or one that takes no keyboard, counts as null, so asking for it still
    // takes the focus from its present holder.
    auto next = control && control->alive() && control->takesKeyboard() ? control : nullptr;
    if (previous == next) {
        return;
    }
    // Set before the callbacks, so a handler that asks for the focus sees the new holder. The old
    // control hears of its loss first.
    focus_ = next;
    if (previous) {
        previous->focusChanged(false);
    }
    if (next) {
        next->focusChanged(true);
    }
}

void Layer::add(std::shared_ptr<Control> control) {
    live_.push_back(std::move(control));
    toFront();
}

void Layer::drop(const Control& control) {
    std::erase_if(live_, [&](const auto& c) { return c.get() == &control; });
}

Layer& layer() {
    if (auto* l = runtime().find<Layer>()) {
        return *l;
    }
    return runtime().install(std::make_unique<Layer>());
}

std::size_t controlCount() {
    // Looks the layer up without layer(), which would create one just to count nothing.
    if (!hasRuntime()) {
        return 0;
    }
    auto* l = runtime().find<Layer>();
    return l != nullptr ? l->controlCount() : 0;
}

void setKeyboardFocus(const std::shared_ptr<Control>& control) {
    layer().setKeyboardFocus(control);
}

void releaseKeyboardFocus() {
    if (hasRuntime()) {
        if (auto* l = runtime().find<Layer>()) {
            l->setKeyboardFocus(nullptr);
        }
    }
}

std::shared_ptr<Control> keyboardFocus() {
    auto* l = hasRuntime() ? runtime().find<Layer>() : nullptr;
    return l != nullptr ? l->keyboardFocus() : nullptr;
}

void textInput(const std::string& utf8) {
    if (auto focused = keyboardFocus()) {
        focused->typeText(utf8);
    }
}

bool keyDown(Key key) {
    auto focused = keyboardFocus();
    if (!focused) {
        return false;
    }
    // Other keys are not passed on, yet still count as taken while a control has the focus.
    if (key != Key::Other) {
        focused->pressKey(key);
    }
    return true;
}

}  // namespace engine::native
