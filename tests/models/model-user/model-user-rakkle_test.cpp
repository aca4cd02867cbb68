// Rakkle and fights: the stats a reply patches, what it keeps, and the road of a rakkle against
// the development server.
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <string>

#include "kit/lib-game-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// The fixture's player is the baseline for every check that a value is kept: money 100, energy 5,
// a countdown of 120, experience 40 and two equipped trinkles. Changing any of these in
// wholePlayer() breaks tests here whose replies never mention the field.
class Rakkle : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Rakkle() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
    }

    // Looks the record up afresh on each call, so it still reads the right stats after
    // overwriteUser() has replaced the player.
    const json& stats() { return user::info["data"]; }

    // The answer has to be in place before the action asks for it, and settle() has to run before
    // any check, because the patching and the page change follow from the reply.
    void rakkleWith(const json& payload) {
        answer("api/rakkle", payload);
        user::rakkleTrinkle();
        settle();
    }
};

// The reply mixes numbers with numbers sent as text. Excluded ids work in both forms: 101 and
// "102" each remove an equipped trinkle, which leaves the map empty.
TEST_F(Rakkle, FindsPatchStatsDropExcludedTrinklesAndListTheFinds) {
    // The extra pair of braces makes this an array holding one object. With one pair fewer, the id
    // and the name would become two separate elements.
    const json finds = json::array({{{"id", 5000}, {"name", "Glass Eye"}}});
    rakkleWith({{"success", 1},
                {"data",
                 {{"user_gold", 120},
                  {"user_energy", 4},
                  {"energy_lastupdate", "1767225600"},
                  {"energy_nexttick", 299},
                  {"user_xp", 42},
                  {"rakkled", finds},
                  {"has_trinkletypeids", {1003}},
                  {"excludeids", {101, "102"}}}}});
    EXPECT_EQ(stats()["money"], 120);
    EXPECT_EQ(stats()["energy"], 4);
    // The time arrives as text and must be stored as a number, since a JSON string never equals a
    // number. Whole and floating numbers compare by value, so 299 sent matches 299.0 here.
    EXPECT_EQ(stats()["energy_lastupdate"], 1767225600.0);
    EXPECT_EQ(stats()["energy_nexttick"], 299.0);
    EXPECT_EQ(stats()["experience"], 42);
    EXPECT_EQ(user::info["rakkled"], finds);
    EXPECT_EQ(user::info["has_trinkletypeids"], json({1003}));
    EXPECT_TRUE(user::info["items_equipped"].empty());
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].name, "rakkle");
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(opened()[0].params, (json{{"api_call", true}}));
}

// The countdown is the one field whose absence means something: a reply without energy_nexttick
// erases the stored 120. Missing gold, experience and excluded ids leave 100, 40 and both trinkles
// as they were.
TEST_F(Rakkle, ReplyWithoutCountdownOrGoldStopsTheCountdownAndKeepsTheGold) {
    rakkleWith({{"success", 1}, {"data", {{"user_energy", 4}, {"rakkled", json::array()}}}});
    EXPECT_FALSE(stats().contains("energy_nexttick"));
    EXPECT_EQ(stats()["money"], 100);
    EXPECT_EQ(stats()["experience"], 40);
    EXPECT_EQ(user::info["items_equipped"].size(), 2u);
}

// Two trinkle maps arrive and must not be mixed up: hostiletrinkles belongs to the hostile,
// user_trinkles to the player.
TEST_F(Rakkle, HostileWhooshesReplacesTheTrinklesAndOpensTheReportInHostileMode) {
    const json theirs = {{"9", {{"id", 9}, {"attack", 1}}}};
    const json mine = {{"101", {{"id", 101}, {"location", "equipped"}}}};
    rakkleWith({{"success", 1},
                {"data",
                 {{"user_gold", 100},
                  {"hostile", {{"name", "Bog Hag"}, {"quote", "Mine."}}},
                  {"hostiletrinkles", theirs},
                  {"user_trinkles", {{"user_items_equipped", mine}}}}}});
    const auto& sounds = played();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].file.filename(), "whoosh.wav");
    // The hostile's trinkles come beside its record but are filed inside it as
    // user_items_equipped, the same key an opponent's record uses.
    EXPECT_EQ(user::info["hostile"],
              (json{{"name", "Bog Hag"}, {"quote", "Mine."}, {"user_items_equipped", theirs}}));
    // The map is replaced, not merged: 102 is gone because the reply lists only 101.
    EXPECT_EQ(user::info["items_equipped"], mine);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].name, "opponent_detail");
    EXPECT_EQ(opened()[0].params, (json{{"type", "hostile"}, {"api_call", true}}));
}

TEST_F(Rakkle, HostileWithoutTheMapOfMineKeepsMyTrinkles) {
    rakkleWith({{"success", 1}, {"data", {{"hostile", {{"name", "Bog Hag"}}}}}});
    EXPECT_EQ(user::info["items_equipped"].size(), 2u);
    // With no hostiletrinkles in the reply the key still holds an empty object. A missing key
    // would read as null here and fail the comparison.
    EXPECT_EQ(user::info["hostile"]["user_items_equipped"], json::object());
}

// An unreadable answer says nothing of the energy: the player goes back where the search began.
TEST_F(Rakkle, FindsOfTheWrongKindGoBackWithTheInvalidReplyAndPatchNothing) {
    for (const json& finds : {json(3), json("5000")}) {
        SCOPED_TRACE(finds.dump());
        // Both rounds share one fixture, so the box and the visits of the round before are
        // cleared, or the second round could pass or fail on the first one's leftovers.
        GameUtils::KillModal();
        visits.clear();
        user::info["rakkled"] = json::array({{{"id", 1}}});
        rakkleWith({{"success", 1}, {"data", {{"user_gold", 999}, {"rakkled", finds}}}});
        // The gold of 999 is the probe: it is well formed, so money staying at 100 shows that
        // finds of the wrong kind stop the whole reply and not just the list.
        EXPECT_EQ(stats()["money"], 100);
        EXPECT_EQ(user::info["rakkled"], json::array({{{"id", 1}}}));
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(opened()[0].name, "home");
        EXPECT_TRUE(showing("Invalid response from server"));
    }
}

struct FailureCase {
    const char* name;
    json payload;
    const char* error;  // "" when no error box may show
};

// The two texts differ only by the final full stop. The lack of energy is recognised by its exact
// wording, so one extra character is enough to bring up the error box.
const FailureCase failures[] = {
    {"LackOfEnergyShowsOnlyTheView",
     {{"success", 0}, {"error", "you don't have enough energy"}},
     ""},
    {"AnyOtherTextShowsOverTheView",
     {{"success", 0}, {"error", "you don't have enough energy."}},
     "you don't have enough energy."},
};

TEST_F(Rakkle, FailureReopensTheOutOfEnergyViewThenShowsTheErrorUnlessItIsTheLackOfEnergy) {
    for (const FailureCase& c : failures) {
        SCOPED_TRACE(c.name);
        GameUtils::KillModal();
        visits.clear();
        // Seeded with an old find, so that the empty list checked below can only come from the
        // refusal clearing it.
        user::info["rakkled"] = json::array({{{"id", 1}}});
        rakkleWith(c.payload);
        EXPECT_EQ(user::info["rakkled"], json::array());
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(opened()[0].name, "rakkle");
        EXPECT_EQ(opened()[0].params, (json{{"error", "energy"}, {"api_call", true}}));
        // The modal is held weakly: lock() gives null when no box is standing.
        if (std::string(c.error).empty()) {
            EXPECT_FALSE(globalRegistry.modal.lock());
        } else {
            EXPECT_TRUE(showing(c.error));
        }
    }
}

// No reply, an HTML error page and a bad signature are no refusal: back to the page the search
// began from, with the failure's text, and no out-of-energy view.
TEST_F(Rakkle, ATransportFailureGoesBackWhereTheSearchBeganWithItsText) {
    // These two changes build the history that going back relies on: home first, then the rakkle
    // page. The visits are cleared afterwards so that only pages opened by the failure count.
    GamePages::ChangePage("home");
    GamePages::ChangePage("rakkle");
    answerNothing("api/rakkle");
    visits.clear();
    user::rakkleTrinkle();
    settle();
    // A fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(visits.empty());
    EXPECT_EQ(opened().back().name, "home");
    EXPECT_TRUE(opened().back().params.value("backtracking", false));
    EXPECT_TRUE(showing("No response from server"));
    EXPECT_FALSE(showing("Not Enough Energy"));
}

// The fight takes its target from user_data.id, and the number 4 goes out as the text "4".
const json kOpponent = {{"user_data", {{"id", 4}, {"user_name", "bram"}}},
                        {"user_items_equipped", json::object()}};

struct FightCase {
    const char* name;
    json data;
    // Null works as a marker because the checks read each stat with a null default, so a missing
    // key and an expected null compare equal.
    json money, energy, countdown, experience;  // null: absent afterwards
    std::size_t equipped;
};

// The outcome decides what a missing countdown means. After a win it is erased, while after a loss
// the stored 120 stays. A usertrinkles map replaces the player's two trinkles with its single one,
// and without that map both stay.
const FightCase fights[] = {
    {"WonFightWithoutGoldOrEnergyKeepsTheOldValues",
     {{"outcome", "win"}, {"user_xp", 45}, {"usertrinkles", {{"101", json::object()}}}},
     100,
     5,
     nullptr,
     45,
     1},
    {"WonFightWithoutTrinklesKeepsMine",
     {{"outcome", "win"}, {"user_gold", 150}},
     150,
     5,
     nullptr,
     40,
     2},
    {"LostFightWithoutCountdownKeepsItRunning",
     {{"outcome", "loss"}, {"user_energy", 4}},
     100,
     4,
     120,
     40,
     2},
};

TEST_F(Rakkle, FightPatchesTheStatsItCarriesAndOpensTheFightResult) {
    for (const FightCase& c : fights) {
        SCOPED_TRACE(c.name);
        // Patches would add up from case to case, so each one starts from a fresh player.
        user::overwriteUser(testsupport::wholePlayer());
        visits.clear();
        json data = c.data;
        data["fight_history"] = {{"winner_id", 1}};
        answer("api/fight", {{"success", 1}, {"data", data}});
        user::fight(kOpponent);
        settle();
        EXPECT_EQ(lastSent()["id"], "4");
        EXPECT_EQ(stats().value("money", json()), c.money);
        EXPECT_EQ(stats().value("energy", json()), c.energy);
        EXPECT_EQ(stats().value("energy_nexttick", json()), c.countdown);
        EXPECT_EQ(stats().value("experience", json()), c.experience);
        EXPECT_EQ(user::info["items_equipped"].size(), c.equipped);
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(opened()[0].name, "opponent_detail");
        EXPECT_EQ(opened()[0].params, (json{{"opponent", kOpponent},
                                            {"mode", "fight_result"},
                                            {"fight_outcome", c.data["outcome"]},
                                            {"fight_history", {{"winner_id", 1}}}}));
    }
}

// A refused rakkle opens this same page with error and api_call. A refused hostile fight passes
// only no_rakkle, and the server's text is shown over it.
TEST_F(Rakkle, HostileFightFailureReturnsToTheSiteListThenShowsTheError) {
    answer("api/hostile_fight", {{"success", 0}, {"error", "It fled"}});
    user::fightHostile();
    settle();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].name, "rakkle");
    EXPECT_EQ(opened()[0].params, (json{{"no_rakkle", true}}));
    EXPECT_TRUE(showing("It fled"));
}

TEST_F(Rakkle, WonHostileFightTakesTheTrinklesThenOpensTheResult) {
    const json mine = {{"101", {{"id", 101}}}};
    answer("api/hostile_fight",
           {{"success", 1},
            {"data", {{"outcome", "win"}, {"user_gold", 140}, {"usertrinkles", mine}}}});
    user::fightHostile();
    settle();
    EXPECT_EQ(stats()["money"], 140);
    EXPECT_EQ(user::info["items_equipped"], mine);
    ASSERT_EQ(visits.size(), 1u);
    // Parameters are compared whole, so this also proves that a hostile fight passes no opponent,
    // unlike a fight against a player.
    EXPECT_EQ(opened()[0].params,
              (json{{"type", "hostile"}, {"mode", "fight_result"}, {"fight_outcome", "win"}}));
}

// Attack is "5" + 7 = 12 and defense 1 + "2" = 3. The empty record adds nothing, and an empty map
// gives zero.
TEST(FightStats, SumsNumbersSentAsTextAndSkipsEmptyRecords) {
    const json trinkles = {{"1", json::object()},
                           {"2", {{"attack", "5"}, {"defense", 1}}},
                           {"3", {{"attack", 7}, {"defense", "2"}}}};
    user::FightSums sums = UserUtils::GetFightStats(trinkles);
    EXPECT_EQ(sums.attack, 12);
    EXPECT_EQ(sums.defense, 3);
    EXPECT_EQ(UserUtils::GetFightStats(json::object()).attack, 0);
}

// Being in items_equipped is not enough, as the location counts too: the added trinkle sits in
// that map with location stash, so attack stays 5 and does not become 55.
TEST_F(Rakkle, OwnFightStatsLeaveOutTrinklesNotEquipped) {
    user::info["items_equipped"]["104"] = {{"location", "stash"}, {"attack", 50}};
    user::FightSums sums = user::getFightStats();
    EXPECT_EQ(sums.attack, 5);
    EXPECT_EQ(sums.defense, 5);
}

// The rakkle road over real HTTP against the development server in this process.
class RakkleRoad : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    RakkleRoad() : ScreenFixture({.devServer = true}) {
        device_id = "drossmoor-dev-device";
        stubPages(testsupport::kActionPages);
    }

    // Runs the loop until a page opens.
    void untilOpened() {
        // Counts from the moment of the call, so it must directly follow the action it waits for.
        // ASSERT_TRUE ends only this helper on failure, not the test that called it.
        const std::size_t before = visits.size();
        ASSERT_TRUE(runUntil([&] { return visits.size() > before; })) << "no page opened";
        harness().advance(50);
    }

    json fetchPlayer() {
        // The callback writes into this local by reference, so the loop has to run before the
        // function returns. If no reply came, the caller gets null.
        std::optional<json> reply;
        ServerCommunication::ExecuteServerAction(
            "api/get_user", json::object(),
            [&](const engine::network::Response& event) { reply = parse_async_response(event); });
        runUntil([&] { return reply.has_value(); });
        return reply.value_or(json());
    }
};

// The steps depend on each other and on the server's state: the first rakkle brings two finds, the
// second the hostile, and the trinkle taken at the end comes from that hostile.
TEST_F(RakkleRoad, RakkleKeepAFindThenMeetAndBeatTheHostile) {
    json player = fetchPlayer();
    ASSERT_EQ(player["success"], 1) << player.dump();
    user::overwriteUser(player["data"]);
    const double energy = user::info["data"]["energy"];

    user::rakkleTrinkle();
    untilOpened();
    ASSERT_EQ(opened().back().name, "rakkle");
    EXPECT_EQ(opened().back().params, (json{{"api_call", true}}));
    ASSERT_EQ(user::info["rakkled"].size(), 2u);
    EXPECT_EQ(user::info["data"]["energy"], energy - 1);
    EXPECT_EQ(user::info["data"]["money"], 1260);
    EXPECT_TRUE(user::info["data"].contains("energy_nexttick"));

    const json find = user::info["rakkled"][0];
    // The choice travels through a page variable, not an argument, so it must be set before
    // swapRakkled() runs.
    globalRegistry.registeredPageVariables.values["selected_rakkled"] = {find["id"]};
    user::swapRakkled();
    untilOpened();
    ASSERT_EQ(opened().back().name, "home");
    EXPECT_TRUE(user::info["items_equipped"].contains(idText(find["id"])));

    user::rakkleTrinkle();
    untilOpened();
    ASSERT_EQ(opened().back().name, "opponent_detail");
    EXPECT_EQ(opened().back().params, (json{{"type", "hostile"}, {"api_call", true}}));
    EXPECT_EQ(user::info["hostile"]["name"], "Bog Hag");

    user::fightHostile();
    untilOpened();
    EXPECT_EQ(opened().back().params["fight_outcome"], "win");
    const std::string taken = user::info["hostile"]["user_items_equipped"].begin().key();
    globalRegistry.registeredPageVariables.values["selected_opponent"] = taken;
    user::fightResolve(false, "hostile");
    untilOpened();
    EXPECT_EQ(opened().back().name, "home");
    // Either place is accepted: the test requires that the trinkle was taken, not where it was
    // put.
    EXPECT_TRUE(user::info["items_equipped"].contains(taken) ||
                user::info["items_stashed"].contains(taken));
}

TEST_F(RakkleRoad, OutOfEnergyReopensTheViewWithoutAnErrorBox) {
    json player = fetchPlayer();
    user::overwriteUser(player["data"]);
    // Searches until a page opens with an error parameter, at most 20 times. The size is tested
    // first because back() needs at least one visit.
    for (int i = 0; i < 20 && !(visits.size() && opened().back().params.contains("error")); ++i) {
        user::rakkleTrinkle();
        untilOpened();
        GameUtils::KillModal();
    }
    ASSERT_EQ(opened().back().params, (json{{"error", "energy"}, {"api_call", true}}));
    EXPECT_FALSE(globalRegistry.modal.lock());
    EXPECT_EQ(user::info["rakkled"], json::array());
}

TEST_F(RakkleRoad, FightAPlayerAndTrashTheLosersTrinkle) {
    user::overwriteUser(fetchPlayer()["data"]);
    user::getOpponent(2);
    untilOpened();
    ASSERT_EQ(opened().back().params["mode"], "scouting");
    // Copied out of the visit, then handed to fight() as the whole opponent record.
    json tomas = opened().back().params["opponent"];
    user::fight(tomas);
    untilOpened();
    ASSERT_EQ(opened().back().params["fight_outcome"], "win");
    globalRegistry.registeredPageVariables.values["selected_opponent"] = 201;
    // Passing true trashes the selected trinkle, whereas the hostile road passes false to take it.
    user::fightResolve(true);
    untilOpened();
    EXPECT_EQ(opened().back().name, "home");

    user::getFightHistory(true);
    // Waits for the record itself and not for a page, since the fights are read from user::info.
    runUntil([] { return user::info.contains("fight_history"); });
    ASSERT_EQ(user::info["fight_history"]["fights"].size(), 1u);
    EXPECT_TRUE(user::info["fight_history"]["opponents"].contains("2"));
}

}  // namespace
