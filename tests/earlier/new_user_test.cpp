// The earlier sign-up page: it takes the tab bar away, and its form runs the live sign-up and
// log-in on the tap itself.
#include "earlier/new_user.hpp"

#include <gtest/gtest.h>

#include "earlier/nav-bar.hpp"
#include "earlier/screens.hpp"
#include "engine/sdl/loop.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Combines the test base with the screen fixture, so the tests call open, showing and formText
// directly.
class EarlierNewUser : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // Installs the full table of earlier screens, so "home" and "new_user" are the real pages.
    void SetUp() override { earlier::GamePages::UseRouter(earlier::GamePages::screens()); }
};

TEST_F(EarlierNewUser, TakesTheTabBarAwayAndPrefillsTheName) {
    user::info = testsupport::playerRecord({}, {});
    user::info["username"] = "wren";
    open("home");
    // The bar has to be there first; otherwise its absence on the next page would prove nothing.
    ASSERT_TRUE(earlier::GameUtils::navBarState().nav_bar.lock());
    open("new_user");
    // The state holds the bar weakly, so a failed lock means that the bar itself is gone, not just
    // hidden.
    EXPECT_FALSE(earlier::GameUtils::navBarState().nav_bar.lock());
    EXPECT_EQ(formText("username"), "wren");
    for (const char* text : {"Show us some credentials", "What's your name?", "Sign Up",
                             "Been here before?", "Log In", "Contact"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    engine::sdl::writeScreenshot(harness().stage(), 2,
                                 testsupport::binaryDir() + "/earlier_new_user.png");
}

TEST_F(EarlierNewUser, SignUpChecksTheNameAndLogInOpensAtOnce) {
    open("new_user");
    // Two letters are enough to reach the length check, whose message must appear in the form
    // without time being advanced.
    globalRegistry.form->inputs["username"].lock()->setText("ab");
    harness().tap(harness().findText("Sign Up"));
    EXPECT_EQ(formText("response"), "That name is too short. Try that again");
    harness().tap(harness().findText("Log In"));
    // The dialog is looked for straight after the tap, again with no time advanced.
    EXPECT_TRUE(showing("Username: ")) << "no deferral";
}

}  // namespace
