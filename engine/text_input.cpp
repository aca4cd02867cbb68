/*
 * Keeps the text and its style as plain fields and derives the drawing from them: the setters
 * store a value and call refresh(), which cuts the text to fit, places it and then places the
 * caret. layout() creates the display objects; until it has run, refresh() does nothing and the
 * setters merely store. Typing and deleting go through edit(), which redraws before it tells the
 * listener.
 */
#include "engine/text_input.hpp"

#include "engine/guard.hpp"
#include "engine/media.hpp"
#include "engine/text_fit.hpp"

#include <algorithm>

namespace engine::native {
namespace {

constexpr double kPadding = 4;
constexpr double kCaretWidth = 1.5;
const char* const kBullet = "\xE2\x80\xA2";
// Lighter than the text, yet readable on the white field.
constexpr display::Color kHintColor{112, 112, 112, 255};

// Typed text without control characters (line breaks come from the return key only).
std::string printable(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        // Bytes of multi-byte characters are 0x80 and above; as a signed char they would be
        // negative and be dropped by the test below.
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            out += c;
        }
    }
    return out;
}

}  // namespace

TextInput::TextInput(double width, double height, bool multiline)
    : Control(width, height), multiline_(multiline) {}

void TextInput::setText(std::string text) {
    // Stored as given: line breaks are not filtered out here as they are from typed text.
    text_ = std::move(text);
    refresh();
}

void TextInput::setFontSize(double size) {
    fontSize_ = size;
    refresh();
}

void TextInput::setFont(std::string font) {
    font_ = std::move(font);
    refresh();
}

void TextInput::setTextColor(display::Color color) {
    color_ = color;
    refresh();
}

void TextInput::setHasBackground(bool background) {
    background_ = background;
    refresh();
}

void TextInput::setAlign(TextAlign align) {
    align_ = align;
    refresh();
}

void TextInput::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    refresh();
}

bool TextInput::isFocused() const {
    return alive() && keyboardFocus().get() == this;
}

std::string TextInput::shownText() const {
    if (!masked()) {
        return text_;
    }
    std::string bullets;
    // Counts characters, not bytes, so "é" gives one bullet. Fitting and caret placement then
    // measure the bullets, not the hidden text.
    for (int i = characterCount(text_); i > 0; --i) {
        bullets += kBullet;
    }
    return bullets;
}

void TextInput::layout() {
    auto view = this->view();
    if (!view) {
        return;
    }
    if (!back_) {
        back_ = display::newRect(view.get(), 0, 0, width(), height());
        // A strong pointer would make a cycle, as the control owns back_ and back_ would own the
        // control through its listener.
        std::weak_ptr<Control> self = weak_from_this();
        back_->addEventListener("touch", [self](const display::TouchEvent& e) {
            auto control = self.lock();
            if (control && e.phase == display::Phase::Began && control->takesKeyboard()) {
                setKeyboardFocus(control);
            }
            return true;
        });
        back_->addEventListener("tap", [](const display::TouchEvent&) { return true; });
        caret_ = display::newRect(view.get(), 0, 0, kCaretWidth, fontSize_);
    }
    // A box wraps at its width, so a new width needs a new text object.
    double wrap = multiline_ ? width() - 2 * kPadding : 0;
    // A field's wrap is constantly 0, so a resize keeps its label. A box 200 wide wraps at 192;
    // widened to 300 it needs a label that wraps at 292.
    if (!label_ || label_->wrapWidth() != wrap) {
        if (label_) {
            label_->removeSelf();
        }
        label_ = display::newText(nullptr, "", 0, 0, font_, fontSize_, wrap);
        view->insert(1, label_);
        // A box's label hangs from its top left corner and a field's from the middle of its left
        // edge, matching the positions placeLines() and placeLine() give it.
        label_->setAnchor(0, multiline_ ? 0 : 0.5);
    }
    back_->setSize(width(), height());
    back_->setPosition(width() / 2, height() / 2);
    refresh();
}

void TextInput::removed() {
    // With the label gone, later calls to refresh() return at once.
    back_.reset();
    caret_.reset();
    label_.reset();
}

void TextInput::refresh() {
    // layout() makes the label last, so once it exists back_ and caret_ do too.
    if (!label_ || !alive()) {
        return;
    }
    // Without a background the rectangle turns transparent but stays in place, as it carries the
    // touch listener.
    back_->setFillColor(background_ ? display::Color{255, 255, 255, 255}
                                    : display::Color{0, 0, 0, 0});
    back_->setStrokeColor({150, 150, 150, 255});
    back_->setStrokeWidth(background_ ? 1 : 0);
    label_->setFont(font_);
    label_->setSize(fontSize_);
    bool hint = text_.empty() && !placeholder_.empty();
    label_->setColor(hint ? kHintColor : color_);
    double innerWidth = width() - 2 * kPadding, innerHeight = height() - 2 * kPadding;
    // What does not fit is cut: the end stays in sight while typing, the start otherwise; the
    // caret takes the padding after the end.
    bool focused = isFocused();
    auto fits = [&](const std::string& s) {
        auto size = media::metrics().measureText(font_, fontSize_, s, multiline_ ? innerWidth : 0);
        // A box is measured wrapped at its inner width, so height is what can overflow; a field is
        // one line, so width is.
        return multiline_ ? size[1] <= innerHeight : size[0] <= innerWidth;
    };
    // In a field 100 wide, 92 are left for text: of twelve characters each 10 wide, the last nine
    // show while it has the keyboard and the first nine otherwise. A hint keeps its beginning in
    // either case.
    std::string shown = fittingText(hint ? placeholder_ : shownText(), focused && !hint, fits);
    label_->setText(shown);
    if (multiline_) {
        placeLines(shown, focused);
    } else {
        placeLine(shown, focused);
    }
    if (hint) {
        // The placing above put the caret after the hint, but the real text is empty, so the caret
        // moves back to the start.
        placeCaret(label_->x(), multiline_ ? kPadding + caretHeight() / 2 : height() / 2, focused);
    }
}

// The line where its alignment puts it, the caret just after its end.
void TextInput::placeLine(const std::string& shown, bool focused) {
    double lineWidth = media::metrics().measureText(font_, fontSize_, shown, 0)[0];
    double left = kPadding;
    if (align_ == TextAlign::Center) {
        left = (width() - lineWidth) / 2;
    } else if (align_ == TextAlign::Right) {
        left = width() - kPadding - lineWidth;
    }
    // Matters when the field is narrower than its two paddings: at width 6, an empty centred line
    // would start at 3 and is moved to 4.
    left = std::max(left, kPadding);
    label_->setPosition(left, height() / 2);
    placeCaret(left + lineWidth, height() / 2, focused);
}

void TextInput::placeLines(const std::string& shown, bool focused) {
    double innerWidth = width() - 2 * kPadding;
    label_->setPosition(kPadding, kPadding);
    auto end = media::metrics().textEnd(font_, fontSize_, shown, innerWidth);
    // The end is measured from the label's corner, so the padding is added, and half the caret's
    // height brings y from the last line's top to its middle.
    placeCaret(kPadding + end[0], kPadding + end[1] + caretHeight() / 2, focused);
}

// The caret just after the text's end at x, centred on the line at y.
void TextInput::placeCaret(double x, double y, bool focused) {
    caret_->setSize(kCaretWidth, caretHeight());
    caret_->setFillColor(color_);
    // The position is the caret's centre: for text ending at 40 it is 41.25, so the caret covers
    // 40.5 to 42 and stays within the padding.
    caret_->setPosition(x + kCaretWidth / 2 + 0.5, y);
    caret_->setVisible(focused);
}

double TextInput::caretHeight() const {
    return fontSize_ * 1.15;
}

void TextInput::focusChanged(bool focused) {
    // A control being removed tells nothing more, not even at the end of the run.
    if (!alive()) {
        return;
    }
    // This reads keyboardFocus(), not the argument, so the focus must have switched before this
    // method is called. The redraw shows or hides the caret and changes which end of a long text
    // is cut.
    refresh();
    notify({focused ? "began" : "ended", text_, text_, "", 0, 0});
}

void TextInput::typeText(const std::string& utf8) {
    std::string added = printable(utf8);
    // Input made up of control characters alone causes no event.
    if (!added.empty() && editable()) {
        edit(text_ + added, added, 0);
    }
}

void TextInput::pressKey(Key key) {
    if (!editable()) {
        return;
    }
    if (key == Key::Backspace && !text_.empty()) {
        auto cuts = characterStarts(text_);
        // The last cut is the text's end and the one before it the start of the last character:
        // "aé" has cuts 0, 1 and 3, so one byte remains.
        edit(text_.substr(0, cuts[cuts.size() - 2]), "", 1);
    } else if (key == Key::Return) {
        if (multiline_) {
            edit(text_ + "\n", "\n", 0);
        } else {
            // Submitting changes neither the text nor the focus; that is left to the listener.
            notify({"submitted", text_, text_, "", 0, 0});
        }
    }
}

void TextInput::edit(std::string newText, std::string added, int deleted) {
    std::string old = std::move(text_);
    text_ = std::move(newText);
    refresh();
    // Typing "c" after "ab" reports start 2 with none deleted; backspace on "abc" reports 3 - 1 =
    // 2 with one deleted. Computed before old is moved into the event.
    int start = characterCount(old) - deleted;
    notify({"editing", text_, std::move(old), std::move(added), start, deleted});
}

void TextInput::notify(const TextInputEvent& event) {
    if (listener_) {
        auto listener = listener_;  // the listener may replace itself
        guarded([&] { listener(event); });
    }
}

void TextField::setSecure(bool secure) {
    secure_ = secure;
    refresh();
}

void TextBox::setEditable(bool editable) {
    editable_ = editable;
    // Without this a box made read-only while typed in would keep the focus and go on showing its
    // caret.
    if (!editable && isFocused()) {
        releaseKeyboardFocus();
    }
    refresh();
}

std::shared_ptr<TextField> newTextField(display::Group* parent, double x, double y, double width,
                                        double height) {
    // Shared ownership has to exist before layout() runs, since its touch listener finds the
    // control through weak_from_this().
    auto field = std::make_shared<TextField>(width, height);
    field->setPosition(x, y);
    attach(field, parent);
    return field;
}

std::shared_ptr<TextBox> newTextBox(display::Group* parent, double x, double y, double width,
                                    double height) {
    auto box = std::make_shared<TextBox>(width, height);
    box->setPosition(x, y);
    attach(box, parent);
    return box;
}

}  // namespace engine::native
