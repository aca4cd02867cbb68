// The fight history against the development server: "No History" before any fight, then the
// fights both ways, newest first, with who attacked, how the attacker fared, how long ago and the
// end result, a row opening the fight round by round; a fight whose other player the reply leaves
// out; and the rows' words on their own.
#include "screens/fight_history.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Signs in as mira and puts her in full mode, which the arena strip needs. opponent_detail is
// stubbed, and visit() waits for the replies so that a test looks at the finished page.
class FightHistory : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FightHistory() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"opponent_detail"});
    }
    void SetUp() override {
        screens_test::signInAsMira(*this);
        user::info["data"]["mode"] = 1;
    }

    void visit(json params = json::object()) {
        GamePages::ChangePage("fight_history", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // Both are needed: the flag says a dialog is up, and the handle must still point to a living
    // one.
    bool dialogOpen() const { return globalRegistry.modal_mode && globalRegistry.modal.alive(); }
};

TEST_F(FightHistory, TheFightsOfBothWaysAreListedNewestFirstAndARowOpensItsRounds) {
    visit();
    EXPECT_TRUE(showing("No History"));
    EXPECT_TRUE(showing("Scrap it out in the Arena to take or trash others' trinkle"));

    // mira beats tomas, then tomas attacks her and loses.
    ASSERT_EQ(server().payload("api/fight", {{"id", "2"}})["data"]["outcome"], "win");
    // Sent as player 2 from his own device, with mira as the target. The outcome is the
    // attacker's, so "loss" here means that mira held him off.
    const json reply = server().payload("api/fight", {{"id", "1"}}, "2", "drossmoor-dev-device-2");
    ASSERT_EQ(reply["data"]["outcome"], "loss");
    // The clock is set from the server's own timestamp, 90 seconds after the later fight. Ages
    // round down to whole minutes, so both rows read "1 minute ago".
    harness().clock().setOsTime(reply["data"]["fight_history"]["created"].get<std::int64_t>() + 90);
    visit();
    EXPECT_EQ(received("api/fight_history"), 2);
    EXPECT_TRUE(showing("Fight History"));
    EXPECT_EQ(countTexts("tomas"), 2);
    auto defended = harness().findText("attacked you and lost 1 minute ago");
    auto attacked = harness().findText("you attacked and won 1 minute ago");
    ASSERT_NE(defended, nullptr);
    ASSERT_NE(attacked, nullptr);
    EXPECT_LT(defended->contentBounds().yMin, attacked->contentBounds().yMin) << "newest first";
    // Mira won both fights, yet each word appears once, because the end result is told from the
    // attacker's side: Victory for her attack, Defeat for that of tomas.
    EXPECT_EQ(countTexts("Victory"), 1);
    EXPECT_EQ(countTexts("Defeat"), 1);
    EXPECT_NE(image("images/buttons/arena_arena_UP.png"), nullptr) << "the arena strip";

    harness().tap(attacked);
    // The row's action is deferred, so the dialog is not there straight after the tap and appears
    // only when the clock moves on.
    EXPECT_FALSE(dialogOpen()) << "opened from its timer, after the tap";
    harness().advance(20);
    EXPECT_TRUE(showing("Fight Details"));
    EXPECT_TRUE(showing("mira strikes tomas"));
}

TEST_F(FightHistory, AFightWhoseOtherPlayerIsMissingIsDrawnWithoutATap) {
    // Player 7 fought but has no entry among the opponents, so the row has neither a name to show
    // nor a record to open.
    user::info["fight_history"] = {
        {"opponents", json::object()},
        {"fights", json::array({{{"created", 0},
                                 {"attacker_id", 1},
                                 {"defender_id", 7},
                                 {"winner_id", 7},
                                 {"note", {{"end_result", "Defeat"}}}}})}};
    // With api_call the page draws the held record, so no reply replaces the one made above.
    visit({{"api_call", true}});
    ASSERT_TRUE(showing("????"));
    harness().tap(harness().findText("????"));
    harness().advance(20);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(globalRegistry.current_page_name, "fight_history");
}

// The viewer is player 1. Being the attacker gives "you attacked", otherwise "attacked you", and
// "won" or "lost" compares the winner with the attacker: attacker 2, defender 1, winner 1 reads
// "attacked you and lost". Ids match whether they are numbers or text.
TEST(FightHistoryRows, TheWordsTellWhoAttackedHowTheAttackerFaredAndWhen) {
    const json opponents = {{"2", {{"user_data", {{"id", 2}, {"user_name", "tomas"}}}}}};
    struct Case {
        json attacker, defender, winner;
        double age;
        const char* tagline;
    };
    // The ages stand at the edges between units: 3600 seconds is still 60 minutes and 86400 still
    // 24 hours, while one second more makes 1 day. Zero and a fight dated in the future both read
    // "Just now!".
    const Case cases[] = {
        {1, 2, 1, 30, "you attacked and won 30 seconds ago"},
        {1, 2, 2, 90, "you attacked and lost 1 minute ago"},
        {2, 1, 1, 3600, "attacked you and lost 60 minutes ago"},
        {2, 1, 2, 86400, "attacked you and won 24 hours ago"},
        {"2", "1", "1", 86401, "attacked you and lost 1 day ago"},
        {1, "2", 1, 0, "you attacked and won Just now!"},
        {1, 2, 1, -40, "you attacked and won Just now!"},
    };
    const std::int64_t now = 1'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tagline);
        const json fight = {{"created", static_cast<double>(now) - c.age},
                            {"attacker_id", c.attacker},
                            {"defender_id", c.defender},
                            {"winner_id", c.winner}};
        const auto row = GamePages::FightHistoryRowFor(fight, opponents, "1", now);
        EXPECT_EQ(row.tagline, c.tagline);
        EXPECT_EQ(row.title, "tomas");
        EXPECT_EQ(row.opponent, opponents["2"]);
        // These fights carry no note, which gives an empty end result.
        EXPECT_EQ(row.endResult, "");
    }
    const json gone = {{"attacker_id", 1},
                       {"defender_id", 9},
                       {"winner_id", 1},
                       {"note", {{"end_result", "Victory"}}}};
    const auto row = GamePages::FightHistoryRowFor(gone, opponents, 1, now);
    EXPECT_EQ(row.title, "????");
    EXPECT_TRUE(row.opponent.is_null());
    EXPECT_EQ(row.endResult, "Victory");
}

}  // namespace
