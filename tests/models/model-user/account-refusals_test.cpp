// Where a refused log-in shows: in the dialog while it is open, in the error box once the player
// has closed it before the reply came.
#include "models/model-user/account.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class LoginRefusal : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The 500 ms of virtual time before the reply leave room to close the dialog while the log-in
    // is under way.
    void answerLater(const std::string& action, const json& payload) {
        network().script(std::string(testsupport::GameClient::kServerUrl) + action + "?",
                         {.text = testsupport::signedReply(payload), .delayMs = 500});
    }
};

TEST_F(LoginRefusal, ShowsInTheDialogOrInTheErrorBoxOnceTheDialogIsClosed) {
    for (bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst);
        // Clears the dialog or error box of the round before, so that the count of texts at the
        // end sees this round's alone.
        GameUtils::KillModal();
        harness().advance(1000);
        answerLater("api/login", {{"success", 0}, {"error", "Wrong password"}});
        GameUtils::ShowLoginModal();
        GameUtils::FormInput("username_login")->setText("mira");
        GameUtils::FormInput("password")->setText("secret");
        harness().tap(harness().findText("Submit"));
        if (closedFirst) {
            GameUtils::KillModal();
        }
        // Passes the 500 ms delay, so the reply has been handled.
        harness().advance(600);

        // Requests are not cleared between rounds, so the second round counts both.
        EXPECT_EQ(sent("api/login").size(), closedFirst ? 2u : 1u);
        // With the dialog closed there is no form left to hold the line, hence nullopt.
        EXPECT_EQ(GameUtils::FormText("error"),
                  closedFirst ? std::nullopt : std::optional<std::string>("Wrong password"));
        EXPECT_EQ(countTexts("Wrong password"), 1);
    }
}

}  // namespace
