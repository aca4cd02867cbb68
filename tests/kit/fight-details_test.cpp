// The fight details modal and the beginner progress panel on the headless engine.
#include "kit/fight-details.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;

// Feeds made-up fights, player records and content to the fight details modal and the beginner
// progress panel, then reads texts, colours and bar widths back from the headless engine. `round`
// fills in defaults that each test overrides, and `fightOf` wraps the rounds the way the modal
// expects them. The fixtures sign the player in first, because the modal compares each attacker
// with the player's id, which is 1 here.
json round(json fields) {
    json r = {{"note", "A swing."}, {"attacker", 1}, {"points", 0}};
    r.update(fields);
    return r;
}

// Accepts any JSON as the rounds, so a test can also pass a string where a list belongs.
json fightOf(json rounds) {
    return {{"note", {{"rounds", std::move(rounds)}}}};
}

// The id 4 is the one used as `attacker` in rounds where the opponent strikes.
const json kOpponent = {{"user_data", {{"id", 4}, {"user_name", "bram"}}}};

// The player signed in, with a plain recorded page where scouting leads.
class SignedIn : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    SignedIn() {
        stubPages({"opponent_detail"});
        user::overwriteUser(testsupport::userReply());
    }
    std::shared_ptr<display::Text> text(const std::string& t) const {
        return harness().findText(t);
    }
};

class FightDetails : public SignedIn {
  protected:
    // The texts of the modal from the first line that holds `from`, in order.
    std::vector<std::string> linesAfter(const std::string& from) const {
        // Once the exact text is met, `on` stays true and every later text is collected, the
        // buttons included. If it is never met, the result is empty.
        std::vector<std::string> lines;
        bool on = false;
        for (const auto& shown : harness().texts()) {
            on = on || shown->text() == from;
            if (on) {
                lines.push_back(shown->text());
            }
        }
        return lines;
    }
};

TEST_F(FightDetails, RoundsShowTheirLinesInTheAttackersColour) {
    // Round 1 is a kill, which hides its extra text, its 9 points and its bonus behind the one
    // kill line. Round 2 has 0 points and so gets no score line. Round 3 gives the attacker as the
    // text "1", which must still count as the player.
    GameUtils::ShowFightDetails(
        fightOf({round({{"kill", 1}, {"extra", "Hidden."}, {"points", 9}, {"bonus", "x2"}}),
                 round({{"attacker", 4}, {"points", 0}, {"extra", "Parried."}}),
                 round({{"attacker", "1"},
                        {"points", 3},
                        {"bonus", "Double"},
                        {"broken", "Your shield broke."}})}),
        kOpponent);
    harness().advance(100);
    ASSERT_NE(text("Fight Details"), nullptr);
    EXPECT_EQ(linesAfter("Round 1:"),
              (std::vector<std::string>{"Round 1:", "A swing.", "Instant kill shot!",
                                        "Round 2:", "A swing.", "Parried.", "Round 3:", "A swing.",
                                        "Scores: +3", "Bonus: Double", "Your shield broke.",
                                        "Scout", "Attack"}));
    EXPECT_EQ(text("Instant kill shot!")->color(), cl_goodthingsdark.color(255));
    EXPECT_EQ(text("Parried.")->color(), cl_badthingsdark.color(255));
    EXPECT_EQ(text("Scores: +3")->color(), cl_goodthingsdark.color(255)) << "id as text";
    EXPECT_EQ(text("Your shield broke.")->color(), cl_orange.color(255));
    EXPECT_EQ(text("Round 2:")->color(), cl_infotextdark.color(255));
}

TEST_F(FightDetails, AFightWithoutRoundsStillOffersTheButtons) {
    // Three ways to have no usable rounds: no note at all, a note that is plain text, and rounds
    // that are a string and not a list.
    for (const json& fight : {json::object(), json{{"note", "no rounds"}}, fightOf("junk")}) {
        GameUtils::ShowFightDetails(fight, kOpponent);
        EXPECT_NE(text("Scout"), nullptr) << fight.dump();
        EXPECT_NE(text("Attack"), nullptr) << fight.dump();
        EXPECT_EQ(text("Round 1:"), nullptr) << fight.dump();
        GameUtils::KillModal();
    }
}

TEST_F(FightDetails, LongNotesWrapAtFiftyCharacters) {
    GameUtils::ShowFightDetails(
        fightOf({round({{"note",
                         "Mira swung her rusty ladle at Bram and missed him by a "
                         "whisker, then tripped."}})}),
        kOpponent);
    auto lines = linesAfter("Round 1:");
    // The note has 77 characters. The first line can hold 49, up to "him"; adding "by" would make
    // 52 and pass the limit of 50, so the rest goes to a second line. With 0 points there is no
    // score line to count.
    ASSERT_EQ(lines.size(), 5u) << "header, two note lines, two buttons";
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 50u) << line;
    }
}

TEST_F(FightDetails, ButtonsWorkAfterScrollingALongFight) {
    json rounds = json::array();
    // Thirty rounds make the list far taller than the screen, with player and opponent taking
    // turns as attacker.
    for (int i = 0; i < 30; ++i) {
        rounds.push_back(round({{"attacker", i % 2 == 0 ? 1 : 4}, {"points", i}}));
    }
    struct Case {
        const char* button;
        const char* page;    // the page opened, or ""
        const char* action;  // the request sent, or ""
    };
    const Case cases[] = {{"Attack", "", "api/fight"}, {"Scout", "opponent_detail", ""}};
    for (const Case& c : cases) {
        visits.clear();
        GameUtils::KillModal();  // the error box of the fight sent before, which has no answer
        GameUtils::ShowFightDetails(fightOf(rounds), kOpponent);
        harness().advance(100);
        auto button = text(c.button);
        ASSERT_NE(button, nullptr);
        // Without this the test could pass with no scrolling at all.
        ASSERT_GT(button->contentBounds().yMin, gameHeight()) << "below the screen at first";
        // Each drag carries the finger from y 420 up to 60. The loop ends once the button's lower
        // edge is at least 20 above the bottom of the screen, or after three drags, so a list that
        // does not scroll fails at the check below and does not loop forever.
        for (int drag = 0; drag < 3 && button->contentBounds().yMax > gameHeight() - 20; ++drag) {
            harness().touch(display::Phase::Began, 160, 420);
            harness().advance(16);
            harness().touch(display::Phase::Moved, 160, 250);
            harness().advance(16);
            harness().touch(display::Phase::Moved, 160, 60);
            harness().advance(16);
            harness().touch(display::Phase::Ended, 160, 60);
            // Gives the list time to come to rest, so that the position read next is the one the
            // tap will use.
            harness().advance(1500);
        }
        ASSERT_LT(button->contentBounds().yMax, gameHeight()) << c.button;
        harness().tap(button);
        harness().advance(100);
        EXPECT_EQ(text("Fight Details"), nullptr) << c.button << " closes the modal";
        if (*c.page != '\0') {
            ASSERT_EQ(visits.size(), 1u);
            EXPECT_EQ(visits[0].name, c.page);
            // The scouting page must receive the whole opponent record, not just its id.
            const json params = visitsOf(c.page)[0];
            EXPECT_EQ(params["mode"], "scouting");
            EXPECT_EQ(params["opponent"], kOpponent);
        }
        if (*c.action != '\0') {
            EXPECT_EQ(sent(c.action).size(), 1u) << c.button;
        }
    }
}

class BeginnerProgress : public SignedIn {
  protected:
    // The widths of the two bars' fills, trophies first.
    std::vector<double> fills() const {
        std::vector<double> widths;
        // Both fills use the same image and are told apart only by their order among the objects,
        // which is why the tests first check that there are exactly two.
        for (const auto& object : harness().objects()) {
            auto image = std::dynamic_pointer_cast<display::Image>(object);
            if (image && image->path() == "images/menu_pages/progressbar.png") {
                widths.push_back(image->contentWidth());
            }
        }
        return widths;
    }
};

TEST_F(BeginnerProgress, CountsAgainstTargets) {
    struct Case {
        const char* name;
        json summary;  // null: none
        json trophies, sets;
        const char* trophyLine;
        double trophyFill, setFill;  // fractions of a full bar
    };
    // Halfway is 5 of 10 and 1 of 4, so the fills are 0.5 and 0.25. Counts above the target stop
    // at a full bar, though the line still says 12 of 10. A target of zero gives a full bar and no
    // division by zero. Negative counts, as a number or as text, become 0.
    const Case cases[] = {
        {"Halfway",
         {{"num_total", 5}, {"num_sets", 1}},
         10,
         4,
         "Trinkle Trophied: 5 of 10",
         0.5,
         0.25},
        {"AboveTargetIsFull",
         {{"num_total", 12}, {"num_sets", 2}},
         10,
         2,
         "Trinkle Trophied: 12 of 10",
         1,
         1},
        {"NoSummaryIsEmpty", nullptr, 10, 2, "Trinkle Trophied: 0 of 10", 0, 0},
        {"TargetZeroIsFull",
         {{"num_total", 0}, {"num_sets", 0}},
         0,
         0,
         "Trinkle Trophied: 0 of 0",
         1,
         1},
        {"NegativeCountsAsZero",
         {{"num_total", -3}, {"num_sets", "-1"}},
         1500,
         2,
         "Trinkle Trophied: 0 of 1,500",
         0,
         0},
    };
    for (const Case& c : cases) {
        // Removes the summary of the row before, so that the row without one really finds the key
        // absent.
        user::info.erase("summary");
        if (!c.summary.is_null()) {
            user::info["summary"] = c.summary;
        }
        GameContent::info = {{"beginner_mode_roomname", "Mudflats"},
                             {"beginner_mode_trophies", c.trophies},
                             {"beginner_mode_sets", c.sets}};
        auto panel = GameUtils::ShowBeginnerModeProgress();
        ASSERT_NE(text("Mudflats Progress"), nullptr) << c.name;
        EXPECT_EQ(text("Mudflats Progress")->color(), cl_white.color(255)) << c.name;
        ASSERT_NE(text(c.trophyLine), nullptr) << c.name;
        EXPECT_EQ(text(c.trophyLine)->color(), cl_infotext.color(255)) << c.name;
        auto widths = fills();
        ASSERT_EQ(widths.size(), 2u) << c.name;
        // A full bar is 160 wide: the halfway row expects 80 for the trophies and 40 for the sets.
        EXPECT_NEAR(widths[0], 160 * c.trophyFill, 0.01) << c.name;
        EXPECT_NEAR(widths[1], 160 * c.setFill, 0.01) << c.name;
        // A panel left on the screen would add its two bars to the next row's `fills()`.
        killGroup(panel);
    }
}

TEST_F(BeginnerProgress, TrophyAddedNoticeCarriesThePanelInBlack) {
    user::overwriteUser(testsupport::userReply({{"mode", 0}}));
    GameContent::info = {{"beginner_mode_roomname", "Mudflats"},
                         {"beginner_mode_trophies", 10},
                         {"beginner_mode_sets", 2}};
    json reply = testsupport::userReply({{"mode", 0}});
    // The new counts arrive with the reply: `num_sets` 1 against the content's target of 2 gives
    // the line "Sets Trophied: 1 of 2".
    reply["summary"] = {{"num_total", 3}, {"num_sets", 1}};
    answer("api/trophy_put", {{"success", 1}, {"data", reply}});
    user::putTrophy(101);
    harness().advance(300);
    ASSERT_NE(text("Trophy Added"), nullptr);
    auto title = text("Mudflats Progress");
    ASSERT_NE(title, nullptr);
    // Inside the notice the panel is drawn in black, while the panel shown on its own has a white
    // title.
    EXPECT_EQ(title->color(), cl_black.color(255));
    ASSERT_NE(text("Sets Trophied: 1 of 2"), nullptr);
    EXPECT_EQ(text("Sets Trophied: 1 of 2")->color(), cl_black.color(255));
}

}  // namespace
