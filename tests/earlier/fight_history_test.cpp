// The earlier fight history: its rows' words (shared with the live page but for the age's units),
// the empty state under its heading, and the three gestures of a row: the rounds in place pushing
// the rows under them down, then the scouting report, and the attack at the right end.
#include "earlier/fight_history.hpp"

#include <gtest/gtest.h>

#include "engine/runtime.hpp"
#include "kit/fight-details.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "screens/fight_history.hpp"
#include "tests/earlier/earlier_screens.hpp"

namespace {

using nlohmann::json;

// A fixed present, so that the ages in the rows come out exact.
constexpr std::int64_t kNow = 1'000'000;

// 8,100 seconds are 2 hours 15 minutes: the live row stops after the hours, the earlier one adds
// the minutes. Likewise 90 seconds read as 1 minute or 1 minute 30 seconds. A fight stamped 50
// seconds ahead reads "Just now!" in both. Ids may be numbers or strings, as the attacker "1"
// shows.
TEST(EarlierFightHistoryRows, TheEarlierAgeKeepsTwoUnitsAndAMissingOpponentReadsFourMarks) {
    const json opponents = {{"2", {{"user_data", {{"id", 2}, {"user_name", "tomas"}}}}}};
    const struct {
        const char* name;
        json fight;
        const char* live;
        const char* earlier;
        const char* title;
    } cases[] = {
        {"attacked and won",
         {{"attacker_id", 2}, {"defender_id", 1}, {"winner_id", 1}, {"created", kNow - 8100}},
         "attacked you and lost 2 hours ago",
         "attacked you and lost 2 hours 15 minutes ago",
         "tomas"},
        {"attacked and lost",
         {{"attacker_id", "1"}, {"defender_id", 2}, {"winner_id", 2}, {"created", kNow - 90}},
         "you attacked and lost 1 minute ago",
         "you attacked and lost 1 minute 30 seconds ago",
         "tomas"},
        {"stamped ahead",
         {{"attacker_id", 1}, {"defender_id", 9}, {"winner_id", 1}, {"created", kNow + 50}},
         "you attacked and won Just now!",
         "you attacked and won Just now!",
         "????"},
    };
    for (const auto& c : cases) {
        const auto live = GamePages::FightHistoryRowFor(c.fight, opponents, 1, kNow);
        // The last argument is the number of units in the age; left out, the row gets one, as on
        // the live page.
        const auto earlier = GamePages::FightHistoryRowFor(c.fight, opponents, 1, kNow, 2);
        EXPECT_EQ(live.tagline, c.live) << c.name;
        EXPECT_EQ(earlier.tagline, c.earlier) << c.name;
        EXPECT_EQ(earlier.title, c.title) << c.name;
        // The opponent's record is null in just those rows that read four marks. The title is made
        // a string so that the text is compared and not the pointer.
        EXPECT_EQ(earlier.opponent.is_null(), std::string(c.title) == "????") << c.name;
    }
}

const json kRounds = {
    {"rounds", json::array({{{"attacker", 1}, {"note", "mira swings"}, {"points", 3}}})},
    {"end_result", "mira took a Rusty Compass"}};

// mira, signed in, with two fights against tomas and one against a player the reply left out.
class EarlierFightHistory : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierFightHistory() : ScreenFixture({.devServer = true}) {}
    // The history is written straight into the signed-in player's model, after the sign-in. Its
    // times count from the runtime's clock: 600 seconds back reads as 10 minutes, and the fight 30
    // seconds ahead stays at "Just now!" even if a few seconds pass during the test. Player 9 has
    // no entry among the opponents.
    void SetUp() override {
        screens_test::signInAsMira(*this);
        earlier_test::useEarlierScreens(*this, {"opponent_detail"});
        const auto now = engine::runtime().clock().osTime();
        user::info["fight_history"] = {
            {"fights",
             json::array(
                 {{{"attacker_id", 1},
                   {"defender_id", 2},
                   {"winner_id", 1},
                   {"created", now - 600},
                   {"note", kRounds}},
                  {{"attacker_id", 2}, {"defender_id", 1}, {"winner_id", 1}, {"created", now + 30}},
                  {{"attacker_id", 1},
                   {"defender_id", 9},
                   {"winner_id", 9},
                   {"created", now - 60}}})},
            {"opponents",
             {{"2",
               {{"user_data", {{"id", 2}, {"user_name", "tomas"}}}, {"guild_shortname", "FOG"}}}}}};
    }
    // With api_call set, the page shows the history already in the model and sends no request for
    // it.
    void visit() { earlier_test::visit(*this, "fight_history", {{"api_call", true}}); }
    // Gives -1 when the text is not on show.
    double topOf(const std::string& text) const {
        auto shown = harness().findText(text);
        return shown ? shown->contentBounds().yMin : -1;
    }
};

TEST_F(EarlierFightHistory, RowsTellWhoAttackedHowItEndedAndAMissingPlayerReadsFourMarks) {
    visit();
    EXPECT_EQ(received("api/fight_history"), 0);
    EXPECT_TRUE(showing("Fight History"));
    EXPECT_TRUE(showing("you attacked and won 10 minutes ago"));
    EXPECT_TRUE(showing("attacked you and lost Just now!"));
    EXPECT_TRUE(showing("mira took a Rusty Compass"));
    EXPECT_TRUE(showing("????"));
    // Both fights against tomas carry his guild's short name, whichever of the two attacked.
    EXPECT_EQ(countTexts("[FOG] tomas"), 2);
    auto name = harness().findText("????");
    EXPECT_EQ(name->color(), cl_badthings.color()) << "a lost fight's name is red";
}

TEST_F(EarlierFightHistory, NoFightsShowTheVeilUnderTheHeading) {
    // The opponents stay, so the empty list of fights is what brings up the veil.
    user::info["fight_history"]["fights"] = json::array();
    visit();
    EXPECT_TRUE(showing("No History"));
    EXPECT_TRUE(showing("Scrap it out in the Arena to take or trash others' trinkle"));
    // Drawing order: the veil's title, then the heading over it, then the top bar's title.
    std::vector<std::string> order;
    for (const auto& text : harness().texts()) {
        if (text->text() == "No History" || text->text() == "Fight History") {
            order.push_back(text->text());
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"No History", "Fight History", "Fight History"}));
    // The heading alone in the list keeps its own x, clear of the screen's edge.
    for (const auto& text : harness().texts()) {
        // The first match in drawing order is the list's heading; the loop stops there, as the
        // second is the top bar's title.
        if (text->text() == "Fight History") {
            EXPECT_GT(text->contentBounds().xMin, 10);
            break;
        }
    }
}

TEST_F(EarlierFightHistory, AFirstTapOpensTheRoundsASecondScoutsAndTheRightEndAttacks) {
    visit();
    // Measured before the tap, to be compared with where the same row stands afterwards.
    const double below = topOf("attacked you and lost Just now!");
    // The rounds are drawn once in a group of their own to learn their height. That group has to
    // go before the tap, or its "Round 1:" would be found even if the row never opened.
    auto scratch = engine::display::newGroup();
    const double height =
        GameUtils::DrawFightDetails(user::info["fight_history"]["fights"][0], *scratch, 0);
    scratch->removeSelf();
    earlier_test::tapAtXOf(*this, "you attacked and won 10 minutes ago", 100);
    EXPECT_TRUE(showing("Round 1:"));
    // The row below has moved down by the height of the rounds, give or take a unit, and the first
    // tap has not left the page.
    EXPECT_NEAR(topOf("attacked you and lost Just now!") - below, height, 1);
    EXPECT_TRUE(visitsOf("opponent_detail").empty());

    // The same tap on the opened row now leads to the opponent, and hands over the page and
    // parameters needed to come back here.
    earlier_test::tapAtXOf(*this, "you attacked and won 10 minutes ago", 100);
    ASSERT_EQ(visitsOf("opponent_detail").size(), 1u);
    const json scouted = visitsOf("opponent_detail")[0];
    EXPECT_EQ(scouted["mode"], "scouting");
    EXPECT_EQ(scouted["backtrack_page"], "fight_history");
    EXPECT_EQ(scouted["backtrack_params"], (json{{"api_call", true}}));

    // A new visit returns from the opponent's page. The tap lands 20 units from the right edge of
    // the second row, where tomas was the attacker: the one to fight is the other player,
    // whichever side he was on. A missing id would compare as an empty string.
    visit();
    earlier_test::tapAtXOf(*this, "attacked you and lost Just now!", gameWidth() - 20);
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/fight").value("id", ""), "2");
}

}  // namespace
