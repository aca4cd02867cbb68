#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display.hpp"
#include "engine/native_layer.hpp"

namespace engine::native {

// What the listener of a text field or box hears. Phases: "began" (the control took the
// keyboard), "editing" (the text changed), "submitted" (return in a field), "ended" (it lost
// the keyboard).
struct TextInputEvent {
    std::string phase;
    std::string text;  // the text after the change
    std::string oldText;
    std::string newCharacters;
    int startPosition = 0;  // characters before the change
    int numDeleted = 0;
};
using TextInputListener = std::function<void(const TextInputEvent&)>;

// Where a field's line sits between its edges. A box's lines always start at its left edge.
enum class TextAlign { Left, Center, Right };

// What text fields and boxes share: a text typed at its end, with a caret while the control holds
// the keyboard. A click on the control gives it the keyboard. A field's line too long for it
// scrolls: its end stays in sight, caret included, while it is typed in, its start otherwise.
class TextInput : public Control {
  public:
    const std::string& text() const { return text_; }
    // Sets the text as the program's own change: no "editing" event.
    void setText(std::string text);
    double fontSize() const { return fontSize_; }
    void setFontSize(double size);
    const std::string& font() const { return font_; }
    void setFont(std::string font);
    display::Color textColor() const { return color_; }
    void setTextColor(display::Color color);
    bool hasBackground() const { return background_; }
    void setHasBackground(bool background);
    TextAlign align() const { return align_; }
    void setAlign(TextAlign align);
    // A hint shown, greyed, while the control holds no text; never part of the text.
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    void setListener(TextInputListener listener) { listener_ = std::move(listener); }
    bool isFocused() const;
    // The text as drawn (a secure field's is masked).
    std::string shownText() const;

    bool takesKeyboard() const override { return alive() && editable(); }
    void focusChanged(bool focused) override;
    void typeText(const std::string& utf8) override;
    void pressKey(Key key) override;

  protected:
    TextInput(double width, double height, bool multiline);
    virtual bool editable() const { return true; }
    virtual bool masked() const { return false; }
    void layout() override;
    void removed() override;
    void refresh();

  private:
    void edit(std::string newText, std::string added, int deleted);
    void notify(const TextInputEvent& event);
    void placeLine(const std::string& shown, bool focused);
    void placeLines(const std::string& shown, bool focused);
    void placeCaret(double x, double y, bool focused);
    double caretHeight() const;

    bool multiline_;
    std::string text_;
    std::string font_ = display::kSystemFont;
    double fontSize_ = 14;
    display::Color color_{0, 0, 0, 255};
    bool background_ = true;
    TextAlign align_ = TextAlign::Left;
    std::string placeholder_;
    TextInputListener listener_;
    std::shared_ptr<display::Rect> back_, caret_;
    std::shared_ptr<display::Text> label_;
};

// A one-line field; return submits it. A secure field draws one bullet per character.
class TextField : public TextInput {
  public:
    TextField(double width, double height) : TextInput(width, height, false) {}
    bool isSecure() const { return secure_; }
    void setSecure(bool secure);

  protected:
    bool masked() const override { return secure_; }

  private:
    bool secure_ = false;
};

// A box of several lines; return starts a new line. A box that is not editable only shows text.
class TextBox : public TextInput {
  public:
    TextBox(double width, double height) : TextInput(width, height, true) {}
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

  protected:
    bool editable() const override { return editable_; }

  private:
    bool editable_ = true;
};

// Created inside parent (the stage when null) with the anchor, the centre by default, at (x, y).
std::shared_ptr<TextField> newTextField(display::Group* parent, double x, double y, double width,
                                        double height);
std::shared_ptr<TextBox> newTextBox(display::Group* parent, double x, double y, double width,
                                    double height);

}  // namespace engine::native
