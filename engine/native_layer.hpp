#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/runtime.hpp"

namespace engine::native {

// Keys the keyboard entry point knows besides typed text.
enum class Key { Backspace, Return, Other };

// Where a control is drawn: in the top layer, in front of everything (as a real native view), or
// inside its parent, in the display tree's order, so that what lies above the parent covers it.
enum class Drawn { onTop, inPlace };

// A native control: display objects of our own drawn in the top layer (or in place), bound to a
// parent object. It follows the parent's position and visibility and is destroyed with it. x and y
// place the anchor point in the parent's coordinates.
class Control : public std::enable_shared_from_this<Control> {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    bool alive() const { return alive_; }
    double x() const { return x_; }
    double y() const { return y_; }
    void setPosition(double x, double y);
    double width() const { return width_; }
    double height() const { return height_; }
    void setSize(double width, double height);
    // Fractions of the size: 0,0 the top left corner, 0.5,0.5 the centre.
    void setAnchor(double ax, double ay);
    double anchorX() const { return anchorX_; }
    double anchorY() const { return anchorY_; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    // Takes the control off the screen for good; a second call does nothing.
    void removeSelf();

    // What is drawn, for queries; empty once the control is removed.
    std::shared_ptr<display::Group> view() const { return view_; }

    // The keyboard, while the control holds the focus.
    virtual bool takesKeyboard() const { return false; }
    virtual void focusChanged(bool /*focused*/) {}
    virtual void typeText(const std::string& /*utf8*/) {}
    virtual void pressKey(Key /*key*/) {}

  protected:
    Control(double width, double height);
    // Redraws the view's children for the current size and state.
    virtual void layout() = 0;
    virtual void removed() {}

  private:
    friend class Layer;
    friend void attach(const std::shared_ptr<Control>& control, display::Group* parent,
                       Drawn drawn);
    void follow();

    bool alive_ = true;
    bool inPlace_ = false;
    double x_ = 0, y_ = 0, width_, height_, anchorX_ = 0.5, anchorY_ = 0.5;
    bool visible_ = true;
    std::shared_ptr<display::Group> view_;
    display::Handle<> parent_;
    int parentHook_ = 0;
};

// The top layer: a group kept in front of the stage's other children. Controls come first in it,
// alerts above them. Each step brings it to the front and moves the controls with their parents.
class Layer : public Service {
  public:
    Layer();
    void pump() override;

    display::Group& controls() { return *controls_; }
    display::Group& alerts() { return *alerts_; }
    std::size_t controlCount() const { return live_.size(); }

    void setKeyboardFocus(const std::shared_ptr<Control>& control);
    std::shared_ptr<Control> keyboardFocus() const { return focus_.lock(); }
    void add(std::shared_ptr<Control> control);
    void drop(const Control& control);

  private:
    void toFront();

    std::shared_ptr<display::Group> root_, controls_, alerts_;
    std::vector<std::shared_ptr<Control>> live_;
    std::weak_ptr<Control> focus_;
};

// The layer of the current runtime, made on first use.
Layer& layer();

// Puts a new control in the layer (or, in place, in the parent), bound to parent (the stage when
// null), at (x, y).
void attach(const std::shared_ptr<Control>& control, display::Group* parent,
            Drawn drawn = Drawn::onTop);

// Controls alive on the current runtime, for leak tests.
std::size_t controlCount();

// Gives the keyboard to the control (null: to none). "began" and "ended" follow.
void setKeyboardFocus(const std::shared_ptr<Control>& control);
// Takes the keyboard focus away from every native control, which hides the keyboard.
void releaseKeyboardFocus();
std::shared_ptr<Control> keyboardFocus();

// The keyboard entry points the loop calls: typed text, and a key press, which is true when a
// control holds the focus (so the key is not also a debug command).
void textInput(const std::string& utf8);
bool keyDown(Key key);

}  // namespace engine::native
