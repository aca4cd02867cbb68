// The keyboard across a page change.
#include "runtime/page-steps.hpp"

#include <gtest/gtest.h>

#include "engine/native_layer.hpp"
#include "engine/text_input.hpp"
#include "runtime/general-utils.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace native = engine::native;

class PageChangeKeyboard : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    PageChangeKeyboard() {
        // The builder keeps the field in the fixture and gives it the keyboard, so the test starts
        // as if the player had tapped into it.
        GamePages::registerPage("typing", [this](const PageParams&) {
            auto page = engine::display::newGroup();
            field = textField(page.get(), "", false, 20, 20, 200);
            native::setKeyboardFocus(field);
            return GamePages::PageGroup{.group = page};
        });
        stubPages({"next"});
    }
    // Shared ownership keeps the field readable after its page has been left.
    std::shared_ptr<native::TextField> field;
};

TEST_F(PageChangeKeyboard, TypingDuringTheSlideReachesNoFieldOfTheOldPage) {
    open("typing");
    native::textInput("a");
    ASSERT_EQ(field->text(), "a");

    GamePages::ChangePage("next");
    // No time has passed since the change, so the old page is still sliding out; focus must be
    // gone at the start of the slide and not at its end.
    EXPECT_EQ(native::keyboardFocus().get(), nullptr);
    native::textInput("b");
    EXPECT_EQ(field->text(), "a");
}

}  // namespace
