/*
 * Drives native text fields and boxes through a Harness, which each test creates before any
 * control. Text and key presses go to free functions that name no control, so they reach whichever
 * control holds the single keyboard focus, and tests set that focus by a tap or by a direct call.
 * Results are read from three sides: the control's own text, the events its listener heard, and
 * the display objects under its view. Changes made to a parent group are checked after a step,
 * while changes made on the control itself show at once.
 */
#include "engine/text_input.hpp"

#include <gtest/gtest.h>

#include "engine/native_layer.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace display = engine::display;
namespace native = engine::native;
using native::Key;

// Reduces the events to their phase names, in order, so that one comparison catches a missing,
// extra or misplaced event.
std::vector<std::string> phasesOf(const std::vector<native::TextInputEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        out.push_back(e.phase);
    }
    return out;
}

TEST(TextInput, TypingThenReturnSubmitsAndReleasingTakesTheFocusAway) {
    Harness h;
    std::vector<native::TextInputEvent> heard;
    auto field = native::newTextField(nullptr, 160, 100, 200, 25);
    field->setListener([&](const native::TextInputEvent& e) { heard.push_back(e); });
    h.step();
    h.tap(field->view());
    EXPECT_TRUE(field->isFocused());
    native::textInput("ab");
    EXPECT_TRUE(native::keyDown(Key::Backspace));
    native::textInput("c");
    EXPECT_TRUE(native::keyDown(Key::Return));
    // Return submits without ending the edit: the list stops at "submitted", and "ended" comes
    // only when the focus is released further down.
    EXPECT_EQ(phasesOf(heard),
              (std::vector<std::string>{"began", "editing", "editing", "editing", "submitted"}));
    // Event 0 is "began" and event 1 the typing of "ab", so event 2 is the Backspace that leaves
    // "a". Event 3 is the "c", inserted at position 1, right after that "a".
    EXPECT_EQ(heard[2].text, "a");
    EXPECT_EQ(heard[2].numDeleted, 1);
    EXPECT_EQ(heard[3].newCharacters, "c");
    EXPECT_EQ(heard[3].startPosition, 1);
    EXPECT_EQ(heard.back().text, "ac");
    EXPECT_EQ(field->text(), "ac");
    EXPECT_NE(h.findText("ac"), nullptr);

    native::releaseKeyboardFocus();
    EXPECT_EQ(heard.back().phase, "ended");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(native::keyboardFocus(), nullptr);
    // With no control focused, typed text is dropped and keyDown reports the key as not taken.
    native::textInput("zz");
    EXPECT_FALSE(native::keyDown(Key::Return));  // the key goes on to the debug commands
    EXPECT_EQ(field->text(), "ac");
}

TEST(TextInput, SecureFieldShowsBulletsWhileItsTextReadsAsTyped) {
    Harness h;
    auto field = native::newTextField(nullptr, 160, 100, 200, 25);
    field->setSecure(true);
    native::setKeyboardFocus(field);
    native::textInput("pw");
    native::textInput("\xC3\xA9");  // one character of two bytes, one bullet
    EXPECT_EQ(field->text(), "pw\xC3\xA9");
    EXPECT_EQ(h.findText("pw\xC3\xA9"), nullptr);
    // Three bullets of three bytes each: p, w and the two-byte character. Masking by byte would
    // give four.
    EXPECT_NE(h.findText("\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"), nullptr);
    field->setText("secret");
    EXPECT_EQ(h.findText("secret"), nullptr);
    // Text set from code is masked like typed text: six characters, three bytes per bullet, 18
    // bytes.
    EXPECT_EQ(field->shownText().size(), 6 * 3u);
}

// A hint stands, greyed and unmasked, only while the field is empty, and is never its text.
TEST(TextInput, APlaceholderShowsOnlyWhileTheFieldIsEmpty) {
    Harness h;
    for (bool secure : {false, true}) {
        auto field = native::newTextField(nullptr, 160, 100, 200, 25);
        field->setSecure(secure);
        field->setPlaceholder("Say something");
        // The hint is drawn as an ordinary text object, so findText sees it. In the secure round
        // this also proves it is not turned into bullets.
        auto hint = h.findText("Say something");
        ASSERT_NE(hint, nullptr) << secure;
        EXPECT_NE(hint->color().r, field->textColor().r);
        native::setKeyboardFocus(field);
        EXPECT_EQ(field->text(), "");
        native::textInput("a");
        EXPECT_EQ(h.findText("Say something"), nullptr);
        EXPECT_EQ(field->text(), "a");
        native::keyDown(native::Key::Backspace);
        EXPECT_NE(h.findText("Say something"), nullptr) << "empty again";
        // Both rounds share one harness, and this field shows its hint again by now. Left in
        // place, it would be found in the next round, where typing is expected to make the hint
        // vanish.
        field->removeSelf();
    }
}

TEST(TextInput, ControlInsideADestroyedGroupIsGoneWithEverythingItDrew) {
    Harness h;
    // Reaching for the layer before counting puts any display objects it may create into the
    // baseline, so they are not mistaken for leftovers of the controls.
    native::layer();
    auto before = display::census();
    auto group = display::newGroup();
    auto field = native::newTextField(group.get(), 50, 50, 100, 25);
    auto box = native::newTextBox(group.get(), 50, 150, 100, 60);
    native::setKeyboardFocus(field);
    h.step();
    EXPECT_EQ(native::controlCount(), 2u);
    group->removeSelf();
    // The test's own handle must go too, or the group would still be in the census. The handles to
    // field and box stay, so the equal totals show that a held control does not keep its drawing
    // alive.
    group.reset();
    EXPECT_EQ(native::controlCount(), 0u);
    EXPECT_FALSE(field->alive());
    EXPECT_FALSE(box->alive());
    EXPECT_EQ(field->view(), nullptr);
    EXPECT_EQ(native::keyboardFocus(), nullptr);
    EXPECT_EQ(display::census().total(), before.total());
    // What the caller still holds is safe to use.
    field->setText("late");
    EXPECT_EQ(field->text(), "late");
}

TEST(TextInput, FollowsItsParentsPositionAndVisibility) {
    Harness h;
    auto group = display::newGroup();
    group->setPosition(100, 50);
    auto field = native::newTextField(group.get(), 10, 10, 100, 20);
    native::setKeyboardFocus(field);
    auto view = field->view();
    // The view's position is its top left corner, while the field is placed by its centre: 100 +
    // 10 less half the width of 100 gives 60, and 50 + 10 less half the height of 20 gives 50.
    EXPECT_DOUBLE_EQ(view->x(), 110 - 50);
    EXPECT_DOUBLE_EQ(view->y(), 60 - 10);
    group->setPosition(0, 0);
    h.step();
    EXPECT_DOUBLE_EQ(view->x(), 10 - 50);
    // With the anchor at the top left the half width is no longer subtracted, so x goes from -40
    // to 10, without a step in between.
    field->setAnchor(0, 0);
    EXPECT_DOUBLE_EQ(view->x(), 10);
    group->setVisible(false);
    h.step();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(native::keyboardFocus(), nullptr);  // out of sight, it cannot keep the keyboard
    group->setVisible(true);
    // The group is visible again, so only the field's own flag can hide the view now.
    field->setVisible(false);
    h.step();
    EXPECT_FALSE(view->isVisible());
    field->setVisible(true);
    EXPECT_TRUE(view->isVisible());
}

TEST(TextInput, ControlsAtRestCauseNoRedrawAndTypingDoes) {
    Harness h;
    h.enableRendering();
    auto group = display::newGroup();
    auto field = native::newTextField(group.get(), 160, 100, 200, 25);
    native::setKeyboardFocus(field);
    // Lets the drawing caused by creating and focusing the field finish before the baseline is
    // read. The field stays focused through the idle stretch, so a caret that kept redrawing would
    // fail the test.
    h.advance(100);
    long settled = h.framesDrawn();
    h.advance(1000);
    EXPECT_EQ(h.framesDrawn(), settled);
    native::textInput("a");
    h.step();
    EXPECT_EQ(h.framesDrawn(), settled + 1);
    group->setX(20);
    h.step();
    // The second step would draw one more frame if the field trailed its group by a frame, giving
    // settled + 3 in place of settled + 2.
    h.step();
    EXPECT_EQ(h.framesDrawn(), settled + 2);  // the field followed in the frame the group moved
    EXPECT_DOUBLE_EQ(field->view()->x(), 20 + 160 - 100);
}

TEST(TextInput, BoxTakesNewLinesAndAReadOnlyBoxTakesNoKeyboard) {
    Harness h;
    auto box = native::newTextBox(nullptr, 160, 200, 200, 80);
    native::setKeyboardFocus(box);
    native::textInput("one");
    // In a box Return adds a line break to the text, where in a field it submits.
    native::keyDown(Key::Return);
    native::textInput("two");
    EXPECT_EQ(box->text(), "one\ntwo");

    // Turning editing off takes the focus away at once. After that neither a tap nor a direct
    // request gives it back, yet setText still works.
    box->setEditable(false);
    EXPECT_EQ(native::keyboardFocus(), nullptr);
    h.step();
    h.tap(box->view());
    EXPECT_EQ(native::keyboardFocus(), nullptr);
    native::setKeyboardFocus(box);
    EXPECT_EQ(native::keyboardFocus(), nullptr);
    box->setText("shown only");
    EXPECT_EQ(box->text(), "shown only");
}

TEST(TextInput, LongTextKeepsItsEndInSightWhileTyping) {
    Harness h;
    auto field = native::newTextField(nullptr, 160, 100, 60, 25);
    native::setKeyboardFocus(field);
    std::string typed = "the quick brown fox jumps over the lazy dog";
    native::textInput(typed);
    EXPECT_EQ(field->text(), typed);
    auto view = field->view();
    std::shared_ptr<display::Text> label;
    for (const auto& child : view->children()) {
        if (auto t = std::dynamic_pointer_cast<display::Text>(child)) {
            label = t;
        }
    }
    ASSERT_NE(label, nullptr);
    // The label holds a shortened string, not the whole text clipped by the view: while typing it
    // is a tail of the text, and once the focus is gone it is the beginning.
    EXPECT_LT(label->text().size(), typed.size());
    EXPECT_TRUE(typed.ends_with(label->text()));
    EXPECT_LE(label->width(), 60);
    native::releaseKeyboardFocus();
    EXPECT_TRUE(typed.starts_with(label->text()));
}

// The field's back, its line and its caret, as drawn.
struct FieldParts {
    std::shared_ptr<display::Rect> back, caret;
    std::shared_ptr<display::Text> line;
};

// Tells the two rectangles apart by child order alone: the first is the back and a later one the
// caret. Adding a rectangle to the field's view, or reordering its children, would break the tests
// that use this.
FieldParts partsOf(const native::TextField& field) {
    FieldParts parts;
    for (const auto& child : field.view()->children()) {
        if (auto rect = std::dynamic_pointer_cast<display::Rect>(child)) {
            (parts.back ? parts.caret : parts.back) = rect;
        } else if (auto text = std::dynamic_pointer_cast<display::Text>(child)) {
            parts.line = text;
        }
    }
    return parts;
}

TEST(TextInput, AFieldPlacesItsLineByItsAlignmentAndKeepsTheCaretInside) {
    struct Case {
        native::TextAlign align;
        double leftRoom, rightRoom;  // expected: which side has the room, roughly
    };
    const Case cases[] = {{native::TextAlign::Left, 0, 1},
                          {native::TextAlign::Center, 0.5, 0.5},
                          {native::TextAlign::Right, 1, 0}};
    for (const Case& c : cases) {
        Harness h;
        auto field = native::newTextField(nullptr, 160, 100, 200, 30);
        field->setAlign(c.align);
        field->setText("wren");
        auto parts = partsOf(*field);
        auto box = parts.back->contentBounds(), line = parts.line->contentBounds();
        // The room is the width the line leaves free, shared out by the two fractions: with 160
        // free, a centred line expects 80 on each side. The tolerance of 10 leaves space for
        // insets.
        double room = (box.xMax - box.xMin) - (line.xMax - line.xMin);
        EXPECT_NEAR(line.xMin - box.xMin, c.leftRoom * room, 10) << static_cast<int>(c.align);
        EXPECT_NEAR(box.xMax - line.xMax, c.rightRoom * room, 10) << static_cast<int>(c.align);

        native::setKeyboardFocus(field);
        native::textInput(" and the quick brown fox jumps over the lazy dog");
        // The parts are the same objects as before typing, but their bounds were copied, so they
        // are read again now that the text is too long for the field.
        box = parts.back->contentBounds();
        auto caret = parts.caret->contentBounds();
        line = parts.line->contentBounds();
        EXPECT_TRUE(parts.caret->isVisible());
        EXPECT_GE(line.xMin, box.xMin) << static_cast<int>(c.align);
        EXPECT_LE(line.xMax, caret.xMin) << "the caret follows the line's end";
        EXPECT_LE(caret.xMax, box.xMax) << "the caret stays in the field";
        EXPECT_TRUE(field->text().ends_with(parts.line->text()));
    }
}

TEST(TextInput, FocusMovesFromOneControlToAnother) {
    Harness h;
    std::vector<std::string> log;
    auto a = native::newTextField(nullptr, 160, 100, 100, 25);
    auto b = native::newTextField(nullptr, 160, 200, 100, 25);
    a->setListener([&](const native::TextInputEvent& e) { log.push_back("a:" + e.phase); });
    b->setListener([&](const native::TextInputEvent& e) { log.push_back("b:" + e.phase); });
    h.step();
    h.tap(a->view());
    h.tap(b->view());
    native::textInput("x");
    // The old control hears "ended" before the new one hears "began", and the typed "x" reaches
    // only the second field.
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:ended", "b:began", "b:editing"}));
    EXPECT_EQ(a->text(), "");
    EXPECT_EQ(b->text(), "x");
}

}  // namespace
