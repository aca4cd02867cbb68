// The framework kit's menu bar: the four buttons disabled by page, the landscape column on an
// iPad, and the match-summary sidebar's play routing, block control and chat.
#include "carried/lib/game-utils/button-bar.hpp"

#include "carried/lib/game-utils/indicator.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/social.hpp"
#include "runtime/appstate.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace kit = carried::framework::GameUtils;

const std::string kButtons = "images/buttons/";

// Sets up a signed-in player with id 7 and stub pages, so that a tap can be judged by the page
// visits it records. The options are passed on to the screen fixture, which lets a derived fixture
// choose another device.
class FrameworkButtonBar : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    explicit FrameworkButtonBar(testsupport::ScreenOptions options = {}) : ScreenFixture(options) {
        stubPages({"mainpage", "matchsummary", "setavatar", "play", "setcategory", "leadertypes",
                   "leaders", "store", "categories", "help", "settings"});
        user::info = {{"id", 7}};
    }

    // A match of the player (7) against 9.
    static json matchEntry(json currentGame, json nextStarter = 7) {
        json entry = {{"match", {{"id", 31}, {"next_game_starting_user_id", nextStarter}}},
                      {"opponent_user", {{"id", 9}, {"username", "tove"}}}};
        // Without a game the key is left out altogether instead of being stored as null.
        if (!currentGame.is_null()) {
            entry["current_game"] = currentGame;
        }
        return entry;
    }

    // The pressable holding the button's _UP picture.
    Pressable* buttonOf(const std::string& stem) {
        // The picture is searched for at any alpha, so a button is found even while its _UP
        // picture is hidden. The result is null when the picture is missing or its parent is not a
        // pressable.
        auto up = imageAtAnyAlpha(kButtons + stem + "_UP.png");
        return up ? dynamic_cast<Pressable*>(up->parent()) : nullptr;
    }
};

TEST_F(FrameworkButtonBar, EachPageDisablesItsOwnButtonAndTheOthersOpenTheirPages) {
    struct Case {
        const char* page;
        const char* disabled;
    };
    // Several pages can share a button: leadertypes and leaders both disable the leaderboard,
    // categories and store both disable the store. The null entry means that all four buttons stay
    // enabled.
    const Case cases[] = {{"leadertypes", "leaderboard"},
                          {"leaders", "leaderboard"},
                          {"categories", "store"},
                          {"store", "store"},
                          {"help", "help"},
                          {"settings", "settings"},
                          {"mainpage", nullptr}};
    const std::pair<const char*, const char*> opens[] = {{"leaderboard", "leadertypes"},
                                                         {"store", "store"},
                                                         {"help", "help"},
                                                         {"settings", "settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        for (const auto& [name, page] : opens) {
            // The page is opened anew for every button, because the tap before may have led to
            // another page.
            open(c.page);
            auto bar = kit::GetButtonBar();
            auto* button = buttonOf(std::string("buttonbar_") + name);
            ASSERT_TRUE(button) << name;
            bool off = c.disabled && std::string(c.disabled) == name;
            EXPECT_EQ(button->disabled, off) << name;
            // Counted after the page was opened, so that opening the store page itself is not
            // taken for the result of a tap on the store button.
            std::size_t before = visitsOf(page).size();
            harness().tap(button->ref("main_image"));
            settle();
            EXPECT_EQ(visitsOf(page).size(), before + (off ? 0 : 1)) << name;
            // Buttons are found by picture, so a bar left standing could be found in place of the
            // next one.
            bar->removeSelf();
        }
    }
}

TEST_F(FrameworkButtonBar, PlayGoesIntoTheGameOrToTheCategoryPickOrNowhere) {
    struct Case {
        json currentGame;
        json nextStarter;
        kit::PlayTarget target;
        const char* opens;
    };
    // A running game decides by its current player alone: with "7" to move the target is play
    // although 9 starts the next game, and with 9 to move it is none although 7 would start.
    // Without a game the next starter decides between the category pick and nothing. The player's
    // id matches as text or as a number.
    const Case cases[] = {
        {{{"current_user_id", "7"}}, 9, kit::PlayTarget::play, "play"},
        {{{"current_user_id", 9}}, 7, kit::PlayTarget::none, nullptr},
        {nullptr, 7, kit::PlayTarget::setcategory, "setcategory"},
        {nullptr, 9, kit::PlayTarget::none, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currentGame.dump() + " next " + c.nextStarter.dump());
        json entry = matchEntry(c.currentGame, c.nextStarter);
        EXPECT_EQ(kit::GetPlayTarget(entry, 7), c.target);
        open("matchsummary");
        std::size_t before = visits.size();
        auto bar = kit::GetButtonBar(entry, {.mode = "matchsummary"});
        // The _IN picture is expected exactly in those cases where the tap leads nowhere.
        EXPECT_EQ(image(kButtons + "matchstats_play_IN.png") != nullptr, c.opens == nullptr);
        harness().tap(imageAtAnyAlpha(kButtons + "matchstats_play_UP.png"));
        settle();
        if (c.opens) {
            ASSERT_EQ(visits.size(), before + 1);
            EXPECT_EQ(visits.back().name, c.opens);
            // The page receives the match's id, 31, and not the player's or the opponent's.
            EXPECT_EQ(visitsOf(c.opens).back().value("match_id", 0), 31);
        } else {
            EXPECT_EQ(visits.size(), before);
        }
        // Turned off by hand, so that an indicator left on by one case cannot reach into the next.
        kit::ToggleActivityIndicator(false);
        bar->removeSelf();
    }
}

TEST_F(FrameworkButtonBar, ABlockedOpponentIsUnblockedAtOnceAndAnotherAfterTheConfirmation) {
    answer("api/unblock", {{"success", 1}, {"data", json::object()}});
    answer("api/block", {{"success", 1}, {"data", json::object()}});
    // The block list names the opponent, 9, before the bar is built, so the control starts in its
    // blocked state.
    user::user_blocks = json::array({{{"blockid", 9}}});
    open("matchsummary");
    auto first = kit::GetButtonBar(matchEntry(nullptr), {.mode = "matchsummary"});
    auto* block = buttonOf("matchstats_block");
    ASSERT_TRUE(block);
    // Disabled marks the opponent as blocked here. It does not stop the tap, which still sends the
    // unblock request.
    EXPECT_TRUE(block->disabled);
    harness().tap(block->ref("main_image"));
    settle();
    EXPECT_FALSE(harness().findText("Block tove?"));
    ASSERT_EQ(sent("api/unblock").size(), 1u);
    // The numeric id 9 goes out as text.
    EXPECT_EQ(sent("api/unblock")[0].at("block_id"), "9");

    // The second half starts with nobody blocked and a newly built bar. The old bar is removed
    // first, because the button lookup goes by picture.
    user::user_blocks = json::array();
    open("matchsummary");
    first->removeSelf();
    kit::GetButtonBar(matchEntry(nullptr), {.mode = "matchsummary"});
    harness().tap(buttonOf("matchstats_block")->ref("main_image"));
    // The first tap only asks. The request is sent after the dialog's own button is tapped, and
    // then once.
    EXPECT_TRUE(sent("api/block").empty());
    ASSERT_TRUE(harness().findText("Block tove?"));
    harness().tap(harness().findText("Block"));
    settle();
    EXPECT_EQ(sent("api/block").size(), 1u);
}

TEST_F(FrameworkButtonBar, ChatOpensTheAvatarPickUnlessAvatarsAreOff) {
    open("matchsummary");
    auto first = kit::GetButtonBar(matchEntry(nullptr), {.mode = "matchsummary"});
    harness().tap(imageAtAnyAlpha(kButtons + "matchstats_chat_UP.png"));
    settle();
    ASSERT_EQ(visitsOf("setavatar").size(), 1u);
    EXPECT_EQ(visitsOf("setavatar")[0].value("florish", false), true);
    EXPECT_EQ(visitsOf("setavatar")[0].value("match_id", 0), 31);

    // The second bar is built after this is set. Its chat button opens the message dialog in
    // place, so the count of setavatar visits stays at the one from the first half.
    appstate["avatars_disabled"] = true;
    open("matchsummary");
    first->removeSelf();
    kit::GetButtonBar(matchEntry(nullptr), {.mode = "matchsummary"});
    harness().tap(imageAtAnyAlpha(kButtons + "matchstats_chat_UP.png"));
    settle();
    EXPECT_EQ(visitsOf("setavatar").size(), 1u);
    EXPECT_TRUE(showing("Send Message"));
}

// The counterpart of the iPad test below: the same landscape setting on the default device leaves
// the scale at 1 instead of 0.9.
TEST_F(FrameworkButtonBar, OnAPhoneTheLandscapeColumnKeepsItsHeight) {
    game_config["landscape_mode"] = true;
    open("mainpage");
    kit::GetButtonBar();
    auto* help = buttonOf("buttonbar_help");
    ASSERT_TRUE(help);
    EXPECT_DOUBLE_EQ(help->yScale(), 1);
}

// Repeats the fixture on another device. The profile goes in through the constructor because the
// screen is set up there, and the name must be a known one, since the result is dereferenced.
class FrameworkButtonBarLandscape : public FrameworkButtonBar {
  protected:
    FrameworkButtonBarLandscape()
        : FrameworkButtonBar({.device = *engine::system::profileNamed("ipad")}) {}
};

TEST_F(FrameworkButtonBarLandscape, TheColumnRunsHelpFirstAndShrinksOnAnIPad) {
    game_config["landscape_mode"] = true;
    open("mainpage");
    kit::GetButtonBar();
    // Starts below zero so that a first button at y 0 also passes. Each button must then lie
    // strictly further down than the one before, in the order of the list.
    double lastY = -1;
    for (const char* name : {"help", "settings", "store", "leaderboard"}) {
        auto* button = buttonOf(std::string("buttonbar_") + name);
        ASSERT_TRUE(button) << name;
        EXPECT_DOUBLE_EQ(button->yScale(), 0.9) << name;
        EXPECT_GT(button->y(), lastY) << name;
        lastY = button->y();
    }
}

}  // namespace
