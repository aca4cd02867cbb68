// Walks of the real binary, headless, against the development server through the More menu, the
// account settings, the password dialog, the talk page and the web view: a password set from
// the More menu logs the player in again on a fresh data directory. Each screen leaves a
// screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;
using testsupport::BinaryWalk;
using testsupport::signUpScript;
using testsupport::Welcome;

// The dialog's two fields, one under the other, in content units.
const std::string kFirstField = "tap at 215 152\n";
// Both positions serve the Set Password dialog and the log-in dialog alike, so a change to either
// layout sends the typed text to the wrong place.
const std::string kSecondField = "tap at 215 185\n";
// Waiting for the page before the pause matters, because the taps that follow look for rows of the
// menu by their text.
const std::string kMore =
    "tap image images/buttons/menubar_more_UP.png\nwait page mainpage\nsleep 500\n";
// The lower rows of the More menu and of the settings page, brought above the menu bar.
const std::string kScrollDown = "drag 160 400 160 100\nsleep 800\n";

class TalkMoreSettings : public ::testing::Test, protected BinaryWalk {
  protected:
    // The dump and the screenshot are taken under one name, which dump() and expectShots() use
    // again after the run. The pause comes first so that both record a settled screen.
    std::string shot(const std::string& name) {
        return "sleep 500\n" + dumpLine(name) + screenshotLine(name);
    }
};

TEST_F(TalkMoreSettings, APasswordSetFromTheMoreMenuLogsInAgainOnAFreshDataDirectory) {
    // One run plays the whole script, so the dumps below are read after it has ended but hold the
    // state at each shot. The password is set last: the settings shot has to come earlier to still
    // read "not set".
    ASSERT_EQ(
        play("more", signUpScript("wren_more", Welcome::Closed) + kMore + shot("more") +
                         "tap text Achievements\nwait page achievements\n" + shot("achievements") +
                         kMore + kScrollDown + "tap text Account Settings\nwait page settings\n" +
                         shot("settings") + kScrollDown + "drag 160 400 160 260\nsleep 800\n" +
                         shot("settings-message-options") + kMore + kScrollDown +
                         "tap text Password - Set It\nwait text Set Password\n" + kFirstField +
                         "type moorlight\n" + kSecondField + "type moorlight\n" +
                         shot("password-dialog") + "tap text Submit\nwait text Password Changed\n" +
                         shot("password-changed")),
        0);
    json more = dump("more");
    EXPECT_EQ(more["page"], "mainpage");
    for (const char* text : {"Shopping", "Store", "Leaders", "Achievements", "Howto"}) {
        EXPECT_TRUE(shows(more, "text", text)) << text;
    }
    EXPECT_EQ(dump("achievements")["page"], "achievements");
    json settings = dump("settings");
    EXPECT_EQ(settings["page"], "settings");
    // The space that ends "Toggle audio " belongs to the text looked for.
    for (const char* text : {"Toggle audio ", "Turn Off", "Strength", "not connected", "not set"}) {
        EXPECT_TRUE(shows(settings, "text", text)) << text;
    }
    EXPECT_TRUE(shows(dump("settings-message-options"), "text", "Message Options"));
    json changed = dump("password-changed");
    // The page is still the More menu, as the dialog opens over it, and the row in it has changed
    // its words.
    EXPECT_EQ(changed["page"], "mainpage");
    EXPECT_TRUE(shows(changed, "text", "Password - Set"));
    EXPECT_EQ(received("api/set_password"), 1);

    // Removing the local data between the runs makes the second one start as a new player on
    // new_user. The account stays on the server, so getting back in depends on the name and the
    // new password.
    std::filesystem::remove_all(dir + "/data");
    // Waiting for the player's name as well as for home shows that wren_more came back, and not
    // some newly made player.
    ASSERT_EQ(play("log-in",
                   "wait page new_user\nsleep 300\n"
                   "tap image images/buttons/login_login_UP.png\nwait text Log In\n"
                   "sleep 400\n" +
                       kFirstField + "type wren_more\n" + kSecondField + "type moorlight\n" +
                       screenshotLine("log-in-again") +
                       "tap text Submit\nwait page home\nwait text wren_more\n" +
                       shot("home-after-log-in")),
              0);
    EXPECT_EQ(dump("home-after-log-in")["page"], "home");
    // "log-in-again" has a screenshot but no dump: it is taken between typing and submitting, with
    // the dialog filled in.
    expectShots({"more", "achievements", "settings", "settings-message-options", "password-dialog",
                 "password-changed", "log-in-again", "home-after-log-in"});
}

TEST_F(TalkMoreSettings, TheChatTabsTalkPageLeadsToTheForumInTheWebView) {
    // Forums and Howto both open the page named webview. Going through the More menu in between
    // makes the second wait meaningful, as the page name has changed to mainpage before it.
    ASSERT_EQ(play("talk", signUpScript("wren_talk", Welcome::Closed) +
                               "tap image images/buttons/menubar_chat_UP.png\nwait page talk\n" +
                               shot("talk") + "tap text Forums\nwait page webview\nsleep 1000\n" +
                               shot("webview") + kMore + "tap text Howto\nwait page webview\n" +
                               "sleep 1000\n" + shot("webview-howto")),
              0);
    json talk = dump("talk");
    EXPECT_EQ(talk["page"], "talk");
    for (const char* text : {"Forums", "Chat", "Toggle top chat bar"}) {
        EXPECT_TRUE(shows(talk, "text", text)) << text;
    }
    EXPECT_TRUE(shows(talk, "image", "images/buttons/communicate_chat_DN.png"));
    EXPECT_EQ(dump("webview")["page"], "webview");
    // The page name is the same for both links, so the server's request counts are what tells the
    // forum from the how-to.
    EXPECT_EQ(received("boards/trinkle/"), 1);
    EXPECT_EQ(received("howto"), 1);
    expectShots({"talk", "webview", "webview-howto"});
}

}  // namespace
