// The earlier opponent page against the development server: its controls by mode in every game
// mode, the way out without a record, the trade with its gold dialogs, the choices of a won
// fight, the result banner opening the rounds in place, and the hostile; the rules it shares with
// the live page side by side.
#include "earlier/opponent_detail.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime.hpp"
#include "kit/dialogs.hpp"
#include "kit/fight-details.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/registry.hpp"
#include "tests/earlier/earlier_screens.hpp"

namespace {

using GamePages::OpponentControls;
using GamePages::OpponentView;
using nlohmann::json;
using screens_test::awaitReplies;
using Controls = OpponentControls;

// Takes the live controls for a view, applies the changes a case lists and expects the earlier
// controls to equal the result. A case with an empty change therefore states that both pages
// agree. The differences are in the beginner cases: scouting gains attack and proposal, mingling
// gains a trade by the name and an attack in the row, and the trade mode gains the attack.
TEST(EarlierOpponentRules, TheEarlierPageOffersAttacksAndTradesInEveryMode) {
    // Builds a view from mode and game mode and then lets the case alter it, so a case spells out
    // just what is special about it.
    auto view = [](const char* mode, bool full, auto&& change) {
        OpponentView v{.mode = mode, .fullMode = full};
        change(v);
        return v;
    };
    auto none = [](OpponentView&) {};
    const struct {
        const char* name;
        OpponentView view;
        // Where the generations part: the earlier controls are the live ones with these changes.
        std::function<void(Controls&)> earlier;
    } cases[] = {
        {"scouting, full mode", view("scouting", true, none), [](Controls&) {}},
        {"scouting, protected", view("scouting", true, [](auto& v) { v.isProtected = true; }),
         [](Controls&) {}},
        {"scouting, beginner", view("scouting", false, none),
         [](Controls& c) {
             c.nameAttack = true;
             c.rowPropose = true;
         }},
        {"mingling, beginner", view("mingling", false, none),
         [](Controls& c) {
             c.nameTrade = Controls::Trade::Propose;
             c.rowAttack = true;
         }},
        {"leaderboard, trading, full",
         view("leaderboard", true,
              [](auto& v) {
                  v.trading = true;
                  v.summary = true;
              }),
         [](Controls&) {}},
        {"trade, beginner", view("trade", false, none), [](Controls& c) { c.rowAttack = true; }},
        {"own record",
         view("scouting", false,
              [](auto& v) {
                  v.own = true;
                  v.summary = true;
              }),
         [](Controls&) {}},
        {"won fight", view("fight_result", false, [](auto& v) { v.outcome = "win"; }),
         [](Controls&) {}},
        {"lost fight",
         view("fight_result", false,
              [](auto& v) {
                  v.outcome = "loss";
                  v.summary = true;
              }),
         [](Controls&) {}},
        {"hostile lost",
         view("scouting", false,
              [](auto& v) {
                  v.hostile = true;
                  v.outcome = "loss";
              }),
         [](Controls&) {}},
    };
    for (const auto& c : cases) {
        // The live result is the starting point, so a change to the shared rules moves both sides,
        // and the listed differences are what the test holds fixed.
        Controls expected = GamePages::OpponentControlsFor(c.view);
        c.earlier(expected);
        EXPECT_EQ(GamePages::OpponentControlsFor(c.view, false), expected) << c.name;
    }
    // Index 8 is the lost fight, counting from zero. A case inserted above it would shift the
    // index to another view.
    const Controls lost = GamePages::OpponentControlsFor(cases[8].view, false);
    EXPECT_TRUE(lost.message);
    EXPECT_FALSE(lost.rowAttack || lost.rowPropose);
    EXPECT_EQ(lost.action, Controls::Action::TrophyButton);
}

// Without an outcome there are no lines, even when a fight record exists. A loss to a hostile and
// a loss to a player end in different second lines, and the hint to tap comes as a third line when
// details are on offer.
TEST(EarlierOpponentRules, TheBannerTellsTheOutcomeAndOffersTheDetailsWithAFightRecord) {
    const struct {
        const char* outcome;
        bool hostile, details;
        std::vector<std::string> lines;
    } cases[] = {
        {"", false, true, {}},
        {"win",
         false,
         false,
         {"You beat tomas!", "you can either steal or trash one of their items."}},
        {"loss", true, false, {"You lose.", "better luck next time!"}},
        {"loss", false, true, {"You lose.", "try again later!", "tap here to see fight details."}},
    };
    for (const auto& c : cases) {
        const OpponentView view{.hostile = c.hostile, .outcome = c.outcome};
        EXPECT_EQ(earlier::GamePages::FightBannerLines(view, "tomas", c.details), c.lines)
            << c.outcome;
    }
}

// tomas as others see him: his Rusty Compass (201) and a trophy case.
json tomas(json changes = json::object()) {
    // Player 2 with one equipped item. Its attack of 1 and defense of 0 are the totals that the
    // page test looks for, and its id 201 is what the trade and fight calls must send.
    json record = {{"user_data", {{"id", 2}, {"user_name", "tomas"}}},
                   {"guild_shortname", "FOG"},
                   {"user_items_equipped",
                    {{"201",
                      {{"id", 201},
                       {"trinkletypeid", 1001},
                       {"name", "Rusty Compass"},
                       {"rarity", 1},
                       {"quality", 1},
                       {"attack", 1},
                       {"defense", 0}}}}},
                   {"summary", {{"num_rarity", {{"1", 0}}}, {"ave_quality", {{"1", 0}}}}}};
    // Merging goes into nested objects, so a change such as a new protect_timeout inside user_data
    // keeps the id and the name. A null in the changes would remove its key.
    record.merge_patch(changes);
    return record;
}

// Two rounds, one by each player: the first scores points and the second carries the kill mark.
// The outer note holds the rounds, while the inner notes are their texts.
const json kFight = {
    {"id", 7},
    {"note",
     {{"rounds", json::array({{{"attacker", 1}, {"note", "mira swings"}, {"points", 3}},
                              {{"attacker", 2}, {"note", "tomas parries"}, {"kill", 1}}})}}}};

// mira, signed in and a beginner, against tomas.
class EarlierOpponent : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The tests read back what the page sends, so the fixture is started with the development
    // server.
    EarlierOpponent() : ScreenFixture({.devServer = true}) {}
    void SetUp() override {
        screens_test::signInAsMira(*this);
        // Signing in comes first because the mode is written into the player's record. Mode 0
        // makes mira a beginner, the case in which the two generations differ.
        user::info["data"]["mode"] = 0;
        earlier_test::useEarlierScreens(
            *this, {"arena", "trinkle_detail", "trophies_featured", "trade_messaging", "home"});
    }
    void visit(json params) { earlier_test::visit(*this, "opponent_detail", std::move(params)); }
    // Advances the clock after the tap, so that what the tap sets going has time to show before
    // the next check.
    void tap(const std::string& text) {
        screens_test::tapText(*this, text);
        harness().advance(500);
    }
    // The ASSERT ends this helper alone when the field is missing; the calling test carries on.
    void typeIntoForm(const std::string& key, const std::string& text) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        input->setText(text);
    }
    // Returns -1 for a text that is not shown, without failing. The callers compare two positions,
    // so a vanished row shows up as a wrong distance.
    double topOf(const std::string& text) const {
        auto shown = harness().findText(text);
        return shown ? shown->contentBounds().yMin : -1;
    }
};

// Visits tomas, then tomas under protection, then mira's own record in two modes, and checks which
// controls are offered each time.
TEST_F(EarlierOpponent, ABeginnerMayAttackAndTradeAndTheOwnRecordOffersOnlyTrophies) {
    visit({{"opponent", tomas()}});
    for (const char* text : {"[FOG] tomas", "Attack", "Propose Trade", "Message", "Add Favorite",
                             "Trophies", "Attack: 1", "Defense: 0"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    // The end of the protection is set from the engine's own clock, 60 ahead, so it has not run
    // out while the page is drawn.
    const auto now = engine::runtime().clock().osTime();
    visit({{"opponent", tomas({{"user_data", {{"protect_timeout", now + 60}}}})}});
    EXPECT_EQ(countTexts("Attack"), 0) << "protected";
    EXPECT_TRUE(showing("Propose Trade"));

    // Id 1 is the signed-in player, which makes this the own record. It has a summary for the
    // trophies but no equipped items, so the empty list text can be checked at the end.
    const json own = {{"user_data", {{"id", 1}, {"user_name", "mira"}}},
                      {"summary", tomas()["summary"]}};
    visit({{"opponent", own}});
    EXPECT_EQ(countTexts("Trophies"), 1) << "the own record's trophies";
    // The leaderboard mode takes even the Trophies button away from the own record and offers the
    // featured trophy in its place.
    visit({{"opponent", own}, {"mode", "leaderboard"}});
    for (const char* text :
         {"Attack", "Propose Trade", "Message", "Add Favorite", "Invite to Guild", "Trophies"}) {
        EXPECT_EQ(countTexts(text), 0) << text;
    }
    EXPECT_TRUE(showing("View Featured Trophy Trinkle"));
    EXPECT_TRUE(showing("No items"));
    EXPECT_TRUE(showing("mira has no items equipped"));
}

// Opens the page with a mode and no opponent. The mode changes the words of the error, not the way
// out.
TEST_F(EarlierOpponent, WithoutARecordEveryModeLeavesForTheArena) {
    const struct {
        const char* mode;
        const char* error;
    } cases[] = {{"trade", "Trinkler not found"}, {"scouting", "Opponent not found"}};
    for (const auto& c : cases) {
        // Both cases share one fixture, so the visits are emptied to let the count of one hold for
        // each.
        visits.clear();
        visit({{"mode", c.mode}});
        EXPECT_EQ(visitsOf("arena").size(), 1u) << c.mode;
        EXPECT_TRUE(showing(c.error)) << c.mode;
        // Closes the error dialog, so the next case cannot find its text behind the one before.
        GameUtils::KillModal();
    }
}

// Picks and unpicks items, tries several gold amounts and then compares the request sent with what
// was left chosen.
TEST_F(EarlierOpponent, ATradeSendsWhatStaysPickedAndWholeGoldAmounts) {
    visit({{"opponent", tomas()}, {"mode", "trade"}});
    EXPECT_EQ(countTexts("Attack"), 1) << "in beginner mode too";
    tap("Rusty Compass");
    ASSERT_EQ(GamePages::SelectedIds(GamePages::kSelectedOpponent).size(), 1u);
    tap("Glass Eye");
    // The second tap takes back the first, so the own selection is empty again and no own item is
    // sent.
    tap("Glass Eye");
    EXPECT_TRUE(GamePages::SelectedIds(GamePages::kSelectedEquipped).empty());
    // Text, a negative number and a fraction all end as 0; 2.5 is not rounded to 2 or 3. The valid
    // 40 has to stay last, as it is the amount the trade sends afterwards.
    const struct {
        const char* typed;
        double kept;
    } amounts[] = {{"abc", 0}, {"-5", 0}, {"2.5", 0}, {"40", 40}};
    for (const auto& a : amounts) {
        tap("Gold Requested: ");
        typeIntoForm("requested_gold", a.typed);
        harness().tap(harness().findText("Set"));
        harness().advance(500);
        // Reads the stored amount, not the text in the field, so it shows what was accepted.
        EXPECT_EQ(GamePages::RequestedGold(), a.kept) << a.typed;
        // The dialog is closed before the next round opens it again.
        GameUtils::KillModal();
    }
    EXPECT_TRUE(showing("40"));
    tap("Trade");
    awaitReplies(*this);
    // Looks at the last call to the trade endpoint. The values are compared as text, so the amount
    // appears as "40", and a missing key reads as an empty string.
    const json sent = screens_test::lastActionParamsOf(*this, "api/trade_propose");
    EXPECT_EQ(sent.value("targettrinkle_ids", ""), "201");
    EXPECT_EQ(sent.value("usertrinkle_ids", ""), "") << "unpicked";
    EXPECT_EQ(sent.value("target_money", ""), "40");
}

// Choosing works differently in the two lists. A second tap on the loser's item keeps it chosen,
// while a second tap on one's own item clears the choice to 0.
TEST_F(EarlierOpponent, AfterAWinTheLosersChoiceStaysAndTheOwnChoiceClears) {
    // Has to be set before the visit, because the own list is padded with empty slots while the
    // page is drawn.
    user::info["data"]["numslots"] = 4;
    visit({{"opponent", tomas()}, {"mode", "fight_result"}, {"fight_outcome", "win"}});
    EXPECT_TRUE(showing("You beat [FOG] tomas!"));
    EXPECT_TRUE(showing("Take"));
    EXPECT_TRUE(showing("Trash it!"));
    EXPECT_FALSE(showing("Message"));
    EXPECT_GE(countTexts(" - Empty Slot - "), 1) << "the own list fills the slots";
    tap("Rusty Compass");
    tap("Rusty Compass");
    EXPECT_EQ(GamePages::PageVariable(GamePages::kSelectedOpponent), 201) << "kept chosen";
    tap("Moth Lantern");
    // The id of the own item is not spelled out; it is enough that something is chosen before the
    // second tap clears it.
    EXPECT_NE(GamePages::PageVariable(GamePages::kSelectedEquipped), 0);
    tap("Moth Lantern");
    EXPECT_EQ(GamePages::PageVariable(GamePages::kSelectedEquipped), 0) << "cleared";
    tap("Trash it!");
    awaitReplies(*this);
    // Trashing goes through the same call as taking and is marked by "trash" with the value 1; the
    // item is still named by its id, 201.
    const json sent = screens_test::lastActionParamsOf(*this, "api/fight_resolve");
    EXPECT_EQ(sent.value("targettrinkles", ""), "201");
    EXPECT_EQ(sent.value("trash", ""), "1");
}

// The request still names an item when none was picked: the unset choice goes out as "0", not as
// an empty string.
TEST_F(EarlierOpponent, TakeWithNothingChosenSettlesWithZero) {
    visit({{"opponent", tomas()}, {"mode", "fight_result"}, {"fight_outcome", "win"}});
    tap("Take");
    awaitReplies(*this);
    EXPECT_EQ(
        screens_test::lastActionParamsOf(*this, "api/fight_resolve").value("targettrinkles", ""),
        "0");
}

// Measures how far the item row moves when the fight rounds unfold above it, and that a second tap
// neither adds to them nor folds them up.
TEST_F(EarlierOpponent, TheBannersFirstTapOpensTheRoundsAndPushesTheRowsDown) {
    visit({{"opponent", tomas()},
           {"mode", "fight_result"},
           {"fight_outcome", "loss"},
           {"fight_history", kFight}});
    EXPECT_TRUE(showing("try again later!"));
    EXPECT_TRUE(showing("Message")) << "a loss still offers the message";
    // Taken before the tap, as the reference for both later measurements.
    const double before = topOf("Rusty Compass");
    // The details are drawn once into a spare group just to learn their height, so the expected
    // shift follows the drawing code instead of a fixed number. The group is removed before the
    // tap; left on the stage it would add a second "Round 1:" to the count at the end.
    auto scratch = engine::display::newGroup();
    const double height = GameUtils::DrawFightDetails(kFight, *scratch, 0);
    scratch->removeSelf();
    // A height of zero would let the shift check pass on the margin alone, so the test stops here
    // in that case.
    ASSERT_GT(height, 0);
    harness().tap(harness().findText("tap here to see fight details."));
    harness().advance(400);
    EXPECT_TRUE(showing("Round 1:"));
    // Comes from the second round of the record, the one with the kill mark.
    EXPECT_TRUE(showing("Instant kill shot!"));
    // The row moves by the height of the details plus a margin of 15, with a tolerance of 1 on the
    // drawn positions.
    EXPECT_NEAR(topOf("Rusty Compass") - before, height + 15, 1);
    harness().tap(harness().findText("tap here to see fight details."));
    harness().advance(400);
    EXPECT_EQ(countTexts("Round 1:"), 1) << "later taps do nothing";
    // The same shift as after the first tap, so the rows did not move a second time.
    EXPECT_NEAR(topOf("Rusty Compass") - before, height + 15, 1);
}

// Runs the hostile page twice: once to flee before a fight, and once as the result of a lost one.
TEST_F(EarlierOpponent, AHostileIsFledAndALostFightFadesHome) {
    // The hostile is put into the player's record, not into the page parameters; the visits below
    // pass a type and no opponent.
    user::info["hostile"] = {{"name", "Bog Hag"},
                             {"quote", "Mine, all mine."},
                             {"user_items_equipped", tomas()["user_items_equipped"]}};
    visit({{"type", "hostile"}, {"api_call", true}});
    EXPECT_TRUE(showing("Hostile Found!"));
    // Without the header's back button, running away is the way off the page that this test takes.
    EXPECT_EQ(image("images/buttons/header_back_UP.png"), nullptr);
    EXPECT_TRUE(showing("Mine, all mine."));
    EXPECT_FALSE(showing("Rusty Compass")) << "masked until beaten";
    EXPECT_FALSE(showing("Invite to Guild"));
    tap("Run away!");
    EXPECT_EQ(visitsOf("home").size(), 1u);
    EXPECT_TRUE(showing("You got away! whew."));

    // The dialog about the escape is still open and is closed before the next visit.
    GameUtils::KillModal();
    visit({{"type", "hostile"}, {"mode", "fight_result"}, {"fight_outcome", "loss"}});
    EXPECT_TRUE(showing("better luck next time!"));
    EXPECT_FALSE(showing("Fight!"));
    // Nothing is tapped here: the page leaves by itself once enough time has gone by.
    harness().advance(2000);
    // The visits are not cleared in between, so the two are the escape above and the way home
    // after the loss.
    EXPECT_EQ(visitsOf("home").size(), 2u) << "faded home";
}

}  // namespace
