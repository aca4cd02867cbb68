// The opponent page against the development server: its controls by mode and by record, the
// record from the arena or fetched, the ways out when there is none, a trade proposal with its
// gold dialogs, the message dialog, the favourite toggle, the outcome of a fight against a player
// and the hostile met while rakkling; its rules on their own.
#include "screens/opponent_detail.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// tomas as others see him: [FOG], his Rusty Compass (201, attack 1) and a trophy case.
json tomas(json changes = json::object()) {
    // Equipped trinkles are an object keyed by the id as text, not an array, so a case can add or
    // change one by its key.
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
                       {"defense", 0},
                       {"ownerid", 2}}}}},
                   {"summary", {{"num_rarity", {{"1", 0}}}, {"ave_quality", {{"1", 0}}}}}};
    // A merge patch goes into nested objects and removes whatever is given as null. Passing only
    // `protect_timeout` under `user_data` keeps the id and the name, while `{"summary", nullptr}`
    // takes the whole summary out.
    record.merge_patch(changes);
    return record;
}

// mira, signed in: 101 Rusty Compass and 102 Moth Lantern equipped (five slots), 103 Glass Eye in
// the bag, 1,250 gold; full mode unless a case says otherwise.
class OpponentDetail : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    OpponentDetail() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        // These pages are only destinations here. A case needs to see that one was reached, not
        // what it draws.
        stubPages({"arena", "trinkle_detail", "trophies_featured", "trade_messaging"});
    }
    void SetUp() override {
        screens_test::signInAsMira(*this);
        // Set after signing in, because the server has mira as a beginner and the record that
        // comes with the sign-in would put that mode back.
        user::info["data"]["mode"] = 1;
    }

    // Parameters are taken by value and then moved into the shared object the page keeps. A case
    // table therefore stays unchanged, and the current page's own parameters can be passed in
    // again. On return the replies are in, so checks can follow at once.
    void visit(json params) {
        GamePages::ChangePage("opponent_detail", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    bool onShow(const std::string& page) const { return globalRegistry.current_page_name == page; }
    // The n-th text of the words on show, top to bottom.
    std::shared_ptr<engine::display::Text> nthText(const std::string& text, std::size_t n) const {
        std::vector<std::shared_ptr<engine::display::Text>> found;
        for (const auto& shown : harness().texts()) {
            if (shown->text() == text) {
                found.push_back(shown);
            }
        }
        // The order of the scene's texts says nothing about their place, so they are sorted by
        // upper edge. Two texts at the same height may come in either order; callers should index
        // only texts that lie on different lines.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a->contentBounds().yMin < b->contentBounds().yMin;
        });
        // Counting starts at 0, and an index past the last match gives null.
        return n < found.size() ? found[n] : nullptr;
    }
    void tapText(const std::string& text, std::size_t n = 0) {
        screens_test::tapInList(*this, nthText(text, n));
        harness().advance(500);  // no double tap on the next
    }
    // A button of the open dialog.
    void press(const std::string& label) {
        auto button = harness().findText(label);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test runs
        // on and may report further failures.
        ASSERT_NE(button, nullptr) << label;
        harness().tap(button);
        harness().advance(500);
    }
    // Both are asked for: the flag that says a dialog is up and the handle to one that still
    // exists.
    bool dialogOpen() const { return globalRegistry.modal_mode && globalRegistry.modal.alive(); }
    // The world as seeded, mira in full mode on this side.
    void freshWorld() {
        control("/_control/reset");
        // Replies from the server can carry its own mode for mira, so full mode is put back each
        // time the world is reset.
        user::info["data"]["mode"] = 1;
    }
    void tapButton(const std::string& image) {
        // `this->` is needed because the parameter has the same name as the fixture's `image`
        // method.
        auto button = this->image("images/buttons/" + image + "_UP.png");
        screens_test::tapInList(*this, button);
        awaitReplies(*this);
    }
    void typeIntoForm(const std::string& key, const std::string& text) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        // The text replaces what the field held, so a second call does not add to the first.
        input->setText(text);
    }
    bool hasButton(const std::string& image) const {
        return this->image("images/buttons/" + image + "_UP.png") != nullptr;
    }
    json lastParams(const std::string& action) { return screens_test::lastParamsOf(*this, action); }
};

TEST_F(OpponentDetail, ControlsFollowTheModeAndTheRecord) {
    const auto now = engine::runtime().clock().osTime();
    // The timeout is counted from the runtime's clock rather than fixed, so it still lies ahead
    // when the page is shown.
    const json guarded = {{"user_data", {{"protect_timeout", now + 3600}}}};
    // Id 1 is mira's own. The trophy summary is borrowed from tomas so that the trophy-case button
    // depends on the mode alone.
    const json own = {{"user_data", {{"id", 1}, {"user_name", "mira"}}},
                      {"summary", tomas()["summary"]}};
    // A hostile carries its name at the top and has no `user_data`, so there is no player id to
    // trade with, write to or mark as favourite.
    const json hostile = {{"name", "Bog Hag"},
                          {"user_items_equipped", tomas()["user_items_equipped"]}};
    struct Case {
        const char* name;
        json params;
        json player;  // merged into the player record (null: none)
        std::vector<std::string> controls;
    };
    // "beside:" marks the control next to the name, the rest are in the row below. Protection
    // removes Attack when scouting, yet the leaderboard's row keeps it. The favourites "7,2" and
    // the outbox's `targetid` "2" are text and still match tomas's numeric id 2. An empty `{}` for
    // the player becomes JSON null, which means no change.
    const Case cases[] = {
        {"scouting",
         {{"opponent", tomas()}},
         {},
         {"beside: Attack", "Propose Trade", "Message", "Add Favorite", "trophy-case button"}},
        {"scouting a protected player",
         {{"opponent", tomas(guarded)}},
         {},
         {"Propose Trade", "Message", "Add Favorite", "trophy-case button"}},
        {"scouting as a beginner",
         {{"opponent", tomas()}, {"mode", "scouting"}},
         {{"data", {{"mode", 0}}}},
         {"Message", "Add Favorite", "trophy-case button"}},
        {"scouting without a trophy case",
         {{"opponent", tomas({{"summary", nullptr}})}},
         {},
         {"beside: Attack", "Propose Trade", "Message", "Add Favorite"}},
        {"mingling with a favourite, as an officer",
         {{"opponent", tomas()}, {"mode", "mingling"}},
         {{"data", {{"favs", "7,2"}}}, {"is_guild_officer", true}},
         {"beside: Propose Trade", "Attack", "Message", "Remove Favorite", "Invite to Guild",
          "trophy-case button"}},
        {"mingling while trading",
         {{"opponent", tomas()}, {"mode", "mingling"}},
         {{"trades", {{"outbox", {{{"id", 9}, {"targetid", "2"}}}}}}},
         {"beside: Cancel Trade", "Attack", "Message", "Add Favorite", "trophy-case button"}},
        {"leaderboard, protected",
         {{"opponent", tomas(guarded)}, {"mode", "leaderboard"}},
         {},
         {"beside: Propose Trade", "Attack", "Message", "Add Favorite",
          "View Featured Trophy Trinkle"}},
        {"trade, as a guild master",
         {{"opponent", tomas()}, {"mode", "trade"}},
         {{"is_guild_master", true}},
         {"Attack", "Message", "Add Favorite", "Trade"}},
        {"the own record on a leaderboard",
         {{"opponent", own}, {"mode", "leaderboard"}},
         {{"is_guild_master", true}},
         {"View Featured Trophy Trinkle"}},
        {"the own record scouted", {{"opponent", own}}, {}, {"trophy-case button"}},
        {"a lost fight, as an officer",
         {{"opponent", tomas()}, {"mode", "fight_result"}, {"fight_outcome", "loss"}},
         {{"is_guild_officer", true}},
         {"Message", "Add Favorite", "trophy-case button"}},
        {"a won fight",
         {{"opponent", tomas()}, {"mode", "fight_result"}, {"fight_outcome", "win"}},
         {},
         {"Take", "Trash it!"}},
        {"a hostile", {{"type", "hostile"}}, {{"hostile", hostile}}, {"fight and flee"}},
    };
    // Each case is checked against this whole list, so a control that appears unasked fails as
    // much as one that is missing. A label used in a case but left out here would never be
    // checked, so a new control has to be added to this list and to the map below.
    const std::vector<std::string> every = {"beside: Attack",
                                            "beside: Propose Trade",
                                            "beside: Cancel Trade",
                                            "Attack",
                                            "Propose Trade",
                                            "Message",
                                            "Add Favorite",
                                            "Remove Favorite",
                                            "Invite to Guild",
                                            "View Featured Trophy Trinkle",
                                            "Trade",
                                            "Take",
                                            "Trash it!",
                                            "trophy-case button",
                                            "fight and flee"};
    const json player = user::info;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the saved record; otherwise an officer's flag or an open trade
        // would leak into the cases after it.
        user::info = player;
        if (c.player.is_object()) {
            user::info.merge_patch(c.player);
        }
        visit(c.params);
        ASSERT_TRUE(onShow("opponent_detail"));
        // The fight button is drawn both for a player and for a hostile. The flee button tells
        // them apart.
        const bool flee = hasButton("hostile_flee");
        // The control row's labels, less the one beside the name (the first from the top).
        auto rowCount = [&](const std::string& label, bool beside) {
            // Example: scouting shows "Attack" once, beside the name, so 1 - 1 leaves 0 for the
            // row. When mingling nothing is beside the name under that label, so 1 - 0 leaves 1
            // and the row has it.
            return countTexts(label) - (beside ? 1 : 0);
        };
        const bool besideAttack = hasButton("hostile_fight") && !flee;
        // Where "Propose Trade" stands is taken from the mode, not measured. The map can tell
        // whether the label is there, but not that it moved to the other place.
        const bool besidePropose =
            c.params.value("mode", "") == "mingling" || c.params.value("mode", "") == "leaderboard";
        // Comparing with exactly 1 makes a label drawn twice count as not shown, so duplicates
        // fail too.
        const std::map<std::string, bool> shown = {
            {"beside: Attack", besideAttack},
            {"beside: Propose Trade", besidePropose && countTexts("Propose Trade") == 1},
            {"beside: Cancel Trade", countTexts("Cancel Trade") == 1},
            {"Attack", rowCount("Attack", besideAttack) > 0},
            {"Propose Trade", !besidePropose && countTexts("Propose Trade") == 1},
            {"Message", countTexts("Message") == 1},
            {"Add Favorite", countTexts("Add Favorite") == 1},
            {"Remove Favorite", countTexts("Remove Favorite") == 1},
            {"Invite to Guild", countTexts("Invite to Guild") == 1},
            {"View Featured Trophy Trinkle", countTexts("View Featured Trophy Trinkle") == 1},
            {"Trade", countTexts("Trade") == 1},
            {"Take", countTexts("Take") == 1},
            {"Trash it!", countTexts("Trash it!") == 1},
            {"trophy-case button", hasButton("trinkledetails_addtrophy")},
            {"fight and flee", flee && hasButton("hostile_fight")},
        };
        for (const auto& control : every) {
            const bool wanted =
                std::find(c.controls.begin(), c.controls.end(), control) != c.controls.end();
            EXPECT_EQ(shown.at(control), wanted) << control;
        }
        // An equality of two conditions checks both directions: the gold line is there in trade
        // mode and absent in every other case.
        EXPECT_EQ(countTexts("Gold Requested: ") == 1, c.params.value("mode", "") == "trade");
        EXPECT_EQ(showing("Trophy Case"), c.params.value("mode", "") == "leaderboard");
    }
}

TEST_F(OpponentDetail, TheHeaderNamesThePlayerAndSumsTheTrinklesThatHoldSomething) {
    struct Case {
        const char* name;
        json opponent;
        std::vector<std::string> texts;
    };
    json bare = tomas({{"guild_shortname", nullptr}});
    // Emptied by assignment, since merging an empty object into the slot would change nothing and
    // leave the compass in it.
    bare["user_items_equipped"]["201"] = json::object();
    const Case cases[] = {
        {"tagged", tomas(), {"[FOG] tomas", "Attack: 1", "Defense: 0", "Rusty Compass"}},
        {"nameless with a tag",
         tomas({{"user_data", {{"user_name", nullptr}}},
                {"user_items_equipped",
                 {{"202", {{"id", 202}, {"name", "Glass Eye"}, {"attack", "1200"}, {"defense", 3}}},
                  {"203", json::object()}}}}),
         {"[FOG] ????", "Attack: 1,201", "Defense: 3", "Glass Eye"}},
        {"nothing equipped",
         bare,
         {"tomas", "Attack: 0", "No items", "tomas has no items equipped"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        visit({{"opponent", c.opponent}});
        for (const auto& text : c.texts) {
            EXPECT_EQ(countTexts(text), 1) << text;
        }
    }
}

TEST_F(OpponentDetail, AnIdIsShownFromTheArenaListOrFetchedOnce) {
    // Two entries share id 2 and differ only in name, so the header tells which of them was
    // picked.
    user::info["opponents"] = json::array({tomas({{"user_data", {{"user_name", "old tomas"}}}}),
                                           tomas({{"user_data", {{"user_name", "arena tomas"}}}})});
    // The id comes as text while the list holds numbers; the two must still match, without a
    // request to the server.
    visit({{"opponent_id", "2"}});
    EXPECT_EQ(countTexts("[FOG] arena tomas"), 1) << "the last entry of the arena list";
    EXPECT_EQ(received("api/get_opponent"), 0);

    // With the list gone there is nothing local to find, so the same id now has to be fetched.
    user::info.erase("opponents");
    visit({{"opponent_id", 2}, {"mode", "mingling"}});
    EXPECT_EQ(received("api/get_opponent"), 1);
    EXPECT_EQ(lastParams("api/get_opponent")["opponentid"], "2");
    EXPECT_TRUE(onShow("opponent_detail"));
    EXPECT_EQ(countTexts("[FOG] tomas"), 1);
    // Either label will do, so the check does not depend on whether a trade with tomas is open.
    // The sum of 1 also rules out both at once.
    EXPECT_EQ(countTexts("Cancel Trade") + countTexts("Propose Trade"), 1) << "still mingling";
}

TEST_F(OpponentDetail, AReopenWithoutTheFetchedRecordLeavesForHomeButABackNavigationFetches) {
    stubPages({"home"});
    // An id together with an empty array for the record: the page takes this as a fetch that
    // brought nothing and does not ask again.
    visit({{"opponent_id", 2}, {"opponent", json::array()}});
    EXPECT_TRUE(onShow("home"));
    EXPECT_TRUE(showing("Invalid response from server"));
    EXPECT_EQ(received("api/get_opponent"), 0);
    // The notice is closed so that it does not lie over the page opened next.
    GameUtils::KillModal();

    // The same parameters with `backtracking` set do lead to a fetch. The count of 1 is the first
    // request of the whole case.
    visit({{"opponent_id", 2}, {"opponent", json::array()}, {"backtracking", true}});
    EXPECT_EQ(received("api/get_opponent"), 1);
    EXPECT_TRUE(onShow("opponent_detail"));
    EXPECT_EQ(countTexts("[FOG] tomas"), 1);
}

TEST_F(OpponentDetail, WithoutARecordThePageLeavesForTheArenaAndShowsWhy) {
    struct Case {
        json params;
        const char* error;
    };
    // Only trade mode speaks of a trinkler. The hostile case fails because mira's record holds no
    // hostile at this point.
    const Case cases[] = {
        {{{"mode", "trade"}}, "Trinkler not found"},
        {json::object(), "Opponent not found"},
        {{{"type", "hostile"}}, "Opponent not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        visit(c.params);
        EXPECT_TRUE(onShow("arena"));
        EXPECT_TRUE(showing(c.error));
        GameUtils::KillModal();
    }
    // None of the cases gave an id, so there was nothing to ask the server for.
    EXPECT_EQ(received("api/get_opponent"), 0);
}

TEST_F(OpponentDetail, ARecordWhoseIdIsNoPlayersIsNeitherShownNorFought) {
    // A negative number, a fraction, one far beyond any integer type and a word. Converting 1e308
    // to an integer is undefined in C++, so the range has to be checked before the conversion.
    for (const json& id : {json(-1), json(0.5), json(1e308), json("two")}) {
        SCOPED_TRACE(id.dump());
        visit({{"opponent", tomas({{"user_data", {{"id", id}}}})}});
        EXPECT_TRUE(onShow("arena"));
        EXPECT_TRUE(showing("Opponent not found"));
        GameUtils::KillModal();
    }
    EXPECT_EQ(received("api/fight"), 0);
}

TEST_F(OpponentDetail, ATradeSendsTheChosenTrinklesAndGoldThenOffersToCancelIt) {
    // Opened by id, so the trade is made with the server's own record of tomas and not with the
    // one built above.
    visit({{"opponent_id", 2}});
    tapText("Propose Trade");
    ASSERT_EQ(globalRegistry.current_page_params->value("mode", ""), "trade");
    // Both players have a Rusty Compass; index 0 is the upper one on the page, which belongs to
    // tomas.
    tapText("Rusty Compass", 0);  // tomas's, chosen and dropped again
    tapText("Rusty Compass", 0);
    tapText("Moth Lantern");  // mira's own, chosen and dropped again
    tapText("Moth Lantern");
    // After the pairs of taps above nothing is chosen. These two make the final choice, 201 and
    // 103, so 102 turning up in the request would mean that a second tap had failed to clear it.
    tapText("Rusty Compass", 0);
    tapText("Glass Eye");  // from mira's bag
    // Where it lies, below the dialog's panel: the tap that opens the dialog must not close it.
    harness().tap(nthText("Gold Requested: ", 0));
    ASSERT_TRUE(showing("Request Gold"));
    typeIntoForm("requested_gold", "25");
    press("Set");
    EXPECT_EQ(countTexts("25"), 1);
    tapText("Trade");
    awaitReplies(*this);

    // Ids and amounts all travel as text. The gold offered was never touched and is still sent, as
    // "0".
    json sent = lastParams("api/trade_propose");
    EXPECT_EQ(sent["targettrinkle_ids"], "201");
    EXPECT_EQ(sent["usertrinkle_ids"], "103");
    EXPECT_EQ(sent["target_money"], "25");
    EXPECT_EQ(sent["user_money"], "0");
    EXPECT_EQ(sent["target_id"], "2");
    EXPECT_TRUE(onShow("opponent_detail"));
    EXPECT_EQ(globalRegistry.current_page_params->value("mode", ""), "mingling");
    EXPECT_TRUE(showing("Trade Proposed"));

    GameUtils::KillModal();
    user::info["data"]["mode"] = 1;  // the reply made mira a beginner again, as the server has her
    // Visiting again with the same parameters rebuilds the page, so that it is drawn for the mode
    // just set.
    visit(*globalRegistry.current_page_params);
    tapText("Cancel Trade");
    awaitReplies(*this);
    EXPECT_EQ(received("api/trade_cancel"), 1);
    EXPECT_TRUE(onShow("trade_messaging"));
    EXPECT_TRUE(showing("Trade Canceled"));
}

TEST_F(OpponentDetail, TheGoldDialogsTakeWholeAmountsAndNeverOfferMoreThanThePlayerHas) {
    struct Step {
        const char* line;
        const char* typed;
        const char* error;  // "" when taken
    };
    // Mira has 1,250 gold, so 1251 is the smallest amount refused. Spaces around a number are
    // dropped. The amount requested has no such limit: 99999 is taken although it is far more than
    // she owns.
    const Step steps[] = {
        {"Gold Offered: ", "1251", "You don't have that much gold"},
        {"Gold Offered: ", "ten", "Enter a whole number, 0 or more"},
        {"Gold Offered: ", "-3", "Enter a whole number, 0 or more"},
        {"Gold Offered: ", " 1000 ", ""},
        {"Gold Requested: ", "99999", ""},
    };
    visit({{"opponent", tomas()}, {"mode", "trade"}});
    // Nothing is chosen yet, so the page refuses by itself and no proposal reaches the server.
    tapText("Trade");
    awaitReplies(*this);
    EXPECT_TRUE(showing("No trinkle or gold selected"));
    EXPECT_EQ(received("api/trade_propose"), 0);
    GameUtils::KillModal();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        tapText(step.line);
        // One side is made a `std::string` because comparing two `const char*` would compare
        // addresses and not the words.
        typeIntoForm(step.line == std::string("Gold Offered: ") ? "offered_gold" : "requested_gold",
                     step.typed);
        press("Set");
        const bool taken = std::string(step.error).empty();
        // An accepted amount closes the dialog, a refused one leaves it open with the reason in
        // it.
        EXPECT_EQ(dialogOpen(), !taken);
        if (!taken) {
            EXPECT_EQ(formText("error"), step.error);
            // A refused dialog has to go before the next step, which taps a line on the page
            // beneath it.
            GameUtils::KillModal();
        }
    }
    EXPECT_EQ(countTexts("1,000"), 1);
    EXPECT_EQ(countTexts("99,999"), 1);
    tapText("Trade");
    awaitReplies(*this);
    // The page shows 1,000 and 99,999 with separators, but the request carries plain digits.
    json sent = lastParams("api/trade_propose");
    EXPECT_EQ(sent["user_money"], "1000");
    EXPECT_EQ(sent["target_money"], "99999");
    EXPECT_FALSE(sent.contains("targettrinkle_ids")) << "gold alone is a proposal";
    EXPECT_FALSE(sent.contains("usertrinkle_ids"));
}

TEST_F(OpponentDetail, TheMessageDialogSendsToThePlayerAndARefusalStaysInTheDialog) {
    visit({{"opponent", tomas()}});
    tapText("Message");
    ASSERT_TRUE(showing("Send Message"));
    // Spaces alone count as no message. The dialog stays open, and the next text is typed into the
    // same one.
    typeIntoForm("message_content", "   ");
    press("Submit");
    awaitReplies(*this);
    EXPECT_EQ(formText("error"), "Type a message first");
    EXPECT_TRUE(showing("Send Message"));

    typeIntoForm("message_content", "Nice lantern");
    press("Submit");
    awaitReplies(*this);
    json sent = lastParams("api/send_message");
    EXPECT_EQ(sent["msg"], "Nice lantern");
    EXPECT_EQ(sent["target_id"], "2");
    EXPECT_TRUE(onShow("opponent_detail"));
    EXPECT_FALSE(showing("Send Message"));
    EXPECT_TRUE(showing("Message Sent"));
}

TEST_F(OpponentDetail, TheFavouriteToggleAddsAndRemovesThePlayerAndARefusalKeepsThePage) {
    // Trade mode is used because it is not the mode of a plain visit, so a page that came back
    // without its parameters would be noticed.
    visit({{"opponent", tomas()}, {"mode", "trade"}});
    tapText("Add Favorite");
    awaitReplies(*this);
    EXPECT_EQ(lastParams("api/favorites_add")["add_id"], "2");
    // The server's reply has updated the local record as well. The list is text, with just "2" in
    // it after the first addition.
    EXPECT_EQ(user::data()["favs"], "2");
    EXPECT_EQ(globalRegistry.current_page_params->value("mode", ""), "trade");
    EXPECT_EQ(countTexts("Remove Favorite"), 1);

    tapText("Remove Favorite");
    awaitReplies(*this);
    EXPECT_EQ(lastParams("api/favorites_remove")["remove_id"], "2");
    EXPECT_EQ(countTexts("Add Favorite"), 1);

    // The flag is set on this side only: it makes the page offer the invitation, and the server
    // then refuses it. The visit below rebuilds the page so that the control appears.
    user::info["is_guild_officer"] = true;  // mira leads no guild on the server
    visit({{"opponent", tomas()}});
    tapText("Invite to Guild");
    awaitReplies(*this);
    EXPECT_EQ(received("api/guild_invite"), 1);
    EXPECT_TRUE(onShow("opponent_detail"));
    EXPECT_TRUE(showing("Only the guild master and officers can invite"));
}

TEST_F(OpponentDetail, AWonFightLetsThePlayerTakeOrTrashOneOfTheLosersTrinkles) {
    struct Case {
        const char* button;
        int ownTaps;  // on mira's Moth Lantern: once chooses it, twice clears the choice again
        json sent;    // null: not sent
        const char* notice;
    };
    // The choice of mira's own trinkle counts only when taking. In the trash case she has chosen
    // Moth Lantern too, but `usertrinkles` is not sent.
    const Case cases[] = {
        {"Take",
         1,
         {{"targettrinkles", "201"}, {"trash", nullptr}, {"usertrinkles", "102"}},
         "Item taken. "},
        {"Take",
         2,
         {{"targettrinkles", "201"}, {"trash", nullptr}, {"usertrinkles", nullptr}},
         "Item taken. "},
        {"Trash it!",
         1,
         {{"targettrinkles", "201"}, {"trash", "1"}, {"usertrinkles", nullptr}},
         "Item trashed. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.ownTaps));
        // Each case changes who owns what on the server, so the next one needs the seeded world
        // back.
        freshWorld();
        visit({{"opponent", tomas()}});
        tapButton("hostile_fight");
        ASSERT_EQ(globalRegistry.current_page_params->value("fight_outcome", ""), "win");
        EXPECT_TRUE(showing("You Win!"));
        EXPECT_TRUE(showing("You can either take or trash one of their items"));
        // Five slots less the two equipped trinkles leave three empty ones.
        EXPECT_EQ(countTexts(" - Nothing - "), 3) << "two trinkles in five slots";
        tapText("Rusty Compass", 0);
        // Unlike in a trade, a second tap on the loser's trinkle does not clear it.
        tapText("Rusty Compass", 0);  // the choice stays
        for (int i = 0; i < c.ownTaps; ++i) {
            tapText("Moth Lantern");
        }
        // The choice is kept in a page variable as the trinkle's id, which the request below sends
        // as `targettrinkles`.
        EXPECT_EQ(GamePages::PageVariable(GamePages::kSelectedOpponent), 201);
        tapText(c.button);
        awaitReplies(*this);
        json sent = lastParams("api/fight_resolve");
        for (const auto& [key, value] : c.sent.items()) {
            // A key that was not sent is read as null, so null in the table demands its absence;
            // `trash`, for instance, must be missing when the trinkle is taken.
            EXPECT_EQ(sent.contains(key) ? sent[key] : json(), value) << key;
        }
        EXPECT_TRUE(onShow("home"));
        EXPECT_TRUE(showing(c.notice));
        GameUtils::KillModal();
    }
}

TEST_F(OpponentDetail, TheFightDetailsOpenFromTheBannerAfterTheirTimer) {
    visit({{"opponent", tomas()}});
    tapButton("hostile_fight");
    tapButton("object_detail");
    // The tap alone leaves the page as it is; the details come with the clock step that follows.
    EXPECT_TRUE(onShow("opponent_detail"));
    harness().advance(20);
    EXPECT_TRUE(showing("Fight Details"));
}

TEST_F(OpponentDetail, AHostileIsFledOrFoughtAndALostFightFadesHome) {
    struct Case {
        const char* name;
        bool disarmed;  // mira's trinkles in her bag on the server: she loses
        const char* button;
        const char* texts;
    };
    const Case cases[] = {
        {"fled", false, "hostile_flee", "You got away! whew."},
        {"lost", true, "hostile_fight", "You Lose"},
        {"won", false, "hostile_fight", "You can take one of their items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        if (c.disarmed) {
            // Sent straight to the server, so the fight there is reckoned without her two trinkles
            // while the seeded equipment would win it.
            server().payload("api/swap_stash", {{"usertrinkles", "101,102"}});
        }
        // Two searches are enough after a reset, so the seeded world must already count three.
        for (int search = 0; search < 2; ++search) {  // her fifth search meets the Bog Hag
            user::rakkleTrinkle();
            awaitReplies(*this);
        }
        // No visit is made here: the search's reply opens the page by itself.
        ASSERT_TRUE(onShow("opponent_detail"));
        EXPECT_TRUE(showing("Bog Hag"));
        EXPECT_TRUE(showing("Them's my trinkles, dearie."));
        EXPECT_EQ(countTexts("????? ???"), 1) << "the Glass Eye masked";
        EXPECT_EQ(image("images/buttons/list_detail_UP.png"), nullptr);
        tapButton(c.button);
        EXPECT_TRUE(showing(c.texts));
        if (std::string(c.name) == "lost") {
            // After a loss the page stays for a while with the name still masked, and goes home
            // only as the clock runs on.
            EXPECT_TRUE(onShow("opponent_detail"));
            EXPECT_EQ(countTexts("????? ???"), 1);
            harness().advance(2000);
            EXPECT_TRUE(onShow("home")) << "faded";
        } else if (std::string(c.name) == "won") {
            // Winning lifts the mask, so the trinkle can now be found by its real name. A
            // hostile's trinkle can be taken but not trashed.
            tapText("Glass Eye");
            EXPECT_EQ(countTexts("Trash it!"), 0);
            tapText("Take");
            awaitReplies(*this);
            const json taken = lastParams("api/hostile_resolve")["hostiletrinkles"];
            // The id is made by the server and not known here, so the check asks only for text
            // other than "0".
            EXPECT_TRUE(taken.is_string() && taken != "0") << taken;
            EXPECT_TRUE(showing("Item taken. "));
        }
        // Fleeing, losing and winning all end on the home page.
        EXPECT_TRUE(onShow("home"));
        GameUtils::KillModal();
    }
}

TEST(OpponentRules, FavouritesAreWholePiecesOfTheList) {
    struct Case {
        json id;
        json favs;
        bool favourite;
    };
    // Pieces are compared whole: "12,21" contains the digit 2 twice but no piece equal to it. The
    // id may be a number or text, and a null or empty list has no favourites.
    const Case cases[] = {
        {2, "7,2", true},    {"2", "2", true}, {2, "12,21", false},
        {2, nullptr, false}, {2, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePages::IsFavorite(c.id, c.favs), c.favourite) << c.favs;
    }
}

TEST(OpponentRules, ProtectionLastsUntilItsTime) {
    auto at = [](json timeout) { return json{{"user_data", {{"protect_timeout", timeout}}}}; };
    EXPECT_TRUE(GamePages::OpponentProtected(at(1001), 1000));
    // The comparison is strict: at the very second of the timeout the protection is over.
    EXPECT_FALSE(GamePages::OpponentProtected(at(1000), 1000));
    EXPECT_TRUE(GamePages::OpponentProtected(at("1001"), 1000)) << "a number sent as text";
    // Text that is no number counts as no protection, as does a record without the field.
    EXPECT_FALSE(GamePages::OpponentProtected(at("soon"), 1000));
    EXPECT_FALSE(GamePages::OpponentProtected(json::object(), 1000));
}

TEST(OpponentRules, TheBannerFollowsTheOutcome) {
    // One view is changed step by step through the case, so the order of the checks matters.
    GamePages::OpponentView view{.outcome = "win"};
    EXPECT_EQ(GamePages::OpponentBannerFor(view, 0)->line,
              "You can either take or trash one of their items");
    view.hostile = true;
    EXPECT_EQ(GamePages::OpponentBannerFor(view, 0)->line, "You can take one of their items");
    view.outcome = "loss";
    const auto& taunts = GamePages::OpponentTaunts();
    // Asserted first, because the lookups below rely on there being eleven taunts.
    ASSERT_EQ(taunts.size(), 11u);
    // The number picks a taunt by its remainder: 12 % 11 is 1, so numbers beyond the list wrap
    // round.
    EXPECT_EQ(GamePages::OpponentBannerFor(view, 12)->line, taunts[1]);
    EXPECT_EQ(GamePages::OpponentBannerFor(view, 12)->title, "You Lose");
    view.outcome.clear();
    // Without an outcome there has been no fight, and no banner comes back even for a hostile.
    EXPECT_FALSE(GamePages::OpponentBannerFor(view, 0));
}

}  // namespace
