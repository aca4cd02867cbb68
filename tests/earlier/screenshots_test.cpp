// Every earlier screen in a well-filled state, photographed into build/e2e-screenshots as
// earlier-<shot>.png: these screens are never loaded by the app, so the shots are where people
// look at them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "earlier/dark-map.hpp"
#include "engine/sdl/loop.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/two_players.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;

// The name is used for the picture's file and to look up the layout check, while page is what gets
// opened; they differ for rakkle-ready, which is the rakkle page in another state.
struct Shot {
    const char* name;
    const char* page;
    json params;
    const char* shows = nullptr;  // the page on show when it is not the one opened
};

json message() {
    return {{"id", 1},      {"type", "direct"}, {"subject", "Hi"}, {"content", "Fancy a trade?"},
            {"created", 0}, {"from_addr", 2}};
}

// Both slots point at trinkle 5, so one entry in the trinkle table serves two rows with very
// different prices. Owner 1 has an entry in the guild table and owner 2 has none.
json forSale() {
    json lantern = testsupport::trinkle(5, "warehouse");
    lantern["name"] = "Moth Lantern";
    return {{"slots",
             {{{"trinkleid", 5}, {"sale_price", 25000}, {"ownerid", 1}},
              {{"trinkleid", 5}, {"sale_price", 10}, {"ownerid", 2}}}},
            {"trinklehash", {{"5", lantern}}},
            {"guildhash", {{"1", {{"shortname", "FOG"}}}}}};
}

// Shows an unlocked and a locked site side by side: 1 and 2 are in the unlock map, while 4 is not
// and needs type 7, whose name comes with it.
json sites() {
    return {{"sites",
             {{{"id", 1}, {"name", "Mudflats"}, {"description", "Wet"}, {"level", 1}},
              {{"id", 2}, {"name", "Barrow"}, {"level", 3}},
              {{"id", 4}, {"name", "Vault"}, {"level", 12}, {"trinkles", json::array({"7"})}}}},
            {"unlocked", {{"1", 1}, {"2", 1}}},
            {"trinkletypehash", {{"7", {{"name", "Moth Lantern"}}}}}};
}

// The shots of the screens whose texts were set apart: none of their texts may meet another, a bar
// or the edge of its picture.
const std::set<std::string> kMended = {"rakkle-ready", "store", "trinkle_detail", "fight_history"};

// tomas (the master of the Fogwardens) signed in, with a trade from mira in his inbox.
class EarlierShots : public screens_test::TwoPlayers {
  protected:
    // The order matters: tomas signs in, mira's proposal is made on the server, and the refresh
    // then brings it into his player record, where inboxTrade looks for it.
    void SetUp() override {
        screens_test::signInAsTomas(*this);
        asMira("api/trade_propose", {{"usertrinkle_ids", "101"},
                                     {"targettrinkle_ids", "201"},
                                     {"user_money", "150"},
                                     {"target_money", "40"},
                                     {"target_id", "2"}});
        refresh();
        earlier_test::useEarlierScreens(*this, {});
        // A fixed seed gives the map the same random draws in each run, so its picture does not
        // change by chance.
        earlier::GameUtils::SeedMapDraws(5);
        debug_map = true;
    }
    // The flag is a global that would otherwise stay on for tests that run afterwards.
    void TearDown() override { debug_map = false; }
    void expectNoCollision() {
        // Picks three kinds of layout finding by the words in their text and passes over the
        // others, so a finding of another kind does not fail the shot.
        for (const std::string& finding : layoutFindings()) {
            for (const char* rule : {" overlap:", " under band:", " off picture:"}) {
                EXPECT_EQ(finding.find(rule), std::string::npos) << finding;
            }
        }
    }
    // Takes the first trade without checking for one, so it relies on the proposal and refresh in
    // SetUp.
    json inboxTrade() const { return field(field(user::info, "trades"), "inbox")[0]; }
};

TEST_F(EarlierShots, EachEarlierScreenLeavesItsScreenshot) {
    // The shots share one test and one signed-in session, so SetUp runs once and the pages are
    // opened in this order. The guild leaderboard is the one entry that must end on a page of
    // another name.
    const Shot shots[] = {
        {"home", "home", json::object()},
        {"new_user", "new_user", json::object()},
        {"main", "main", json::object()},
        {"talk", "talk", json::object()},
        {"settings", "settings", json::object()},
        {"messaging", "messaging", json::object()},
        {"trade_messaging", "trade_messaging", json::object()},
        {"manage_messages", "manage_messages", {{"types", "attack"}, {"title", "Battles"}}},
        {"manage_trades", "manage_trades", {{"type", "inbox"}}},
        {"trinkle_detail", "trinkle_detail", {{"item_id", 201}}},
        {"stash", "stash", json::object()},
        {"workbench", "workbench", json::object()},
        {"trade_detail", "trade_detail", json::object()},
        {"message_detail", "message_detail", {{"message", message()}, {"allow_reply", true}}},
        {"trinkle_history", "trinkle_history", {{"trinkle_id", 201}}},
        {"trophies", "trophies", json::object()},
        {"trophies_featured", "trophies_featured", json::object()},
        {"store", "store", json::object()},
        {"guild_detail", "guild_detail", {{"guild_id", 1}}},
        {"guild_solicitations", "guild_solicitations", json::object()},
        {"guild_user_solicitations", "guild_user_solicitations", json::object()},
        {"guild_bank", "guild_bank", json::object()},
        {"guild_warehouse", "guild_warehouse", {{"guild_id", 1}}},
        {"guild_registry", "guild_registry", json::object()},
        {"trinkleforsale", "trinkleforsale", {{"results", forSale()}}},
        {"guild_monsters", "guild_monsters", json::object()},
        {"guild_monster_summon", "guild_monster_summon", {{"monstertype_id", 1}}},
        {"guild_forum", "guild_forum", json::object()},
        {"rakkle", "rakkle", json::object()},
        {"rakkle-ready", "rakkle", {{"no_rakkle", true}}},
        {"rakkle_travel", "rakkle_travel", sites()},
        {"arena", "arena", json::object()},
        {"favorites", "favorites", json::object()},
        {"user_list", "user_list", json::object()},
        {"leaderboard", "leaderboard", json::object()},
        {"leaderboard_guild", "leaderboard_guild", json::object(), "leaderboard"},
        {"leaderboard_strength", "leaderboard_strength", json::object()},
        {"achievements", "achievements", json::object()},
        {"guild_list", "guild_list", json::object()},
        {"opponent_detail",
         "opponent_detail",
         {{"opponent", {{"user_data", {{"id", 1}, {"user_name", "mira"}}}}}}},
        {"fight_history", "fight_history", json::object()},
        {"darkrakkle", "darkrakkle", json::object()},
    };
    const std::string dir = testsupport::screenshotDir();
    for (const Shot& shot : shots) {
        json params = shot.params;
        // The trade exists only after SetUp, so it is added to this copy of the params. Converting
        // the name to a string makes this a comparison of text; two C strings would be compared by
        // address.
        if (std::string(shot.name) == "trade_detail") {
            params["trade"] = inboxTrade();
        }
        earlier_test::visit(*this, shot.page, params);
        // Gives slides and late drawing time to finish, so the picture shows the page at rest.
        harness().advance(1000);
        // Checked before the picture is taken, since a page that sent the player elsewhere would
        // otherwise be saved under the wrong name.
        EXPECT_EQ(globalRegistry.current_page_name, shot.shows ? shot.shows : shot.page)
            << shot.name;
        const std::string file = dir + "/earlier-" + shot.name + ".png";
        // Must stop the test on failure, as asking for the size of a missing file throws. The size
        // limit on the next line then catches a file with next to nothing in it.
        ASSERT_TRUE(engine::sdl::writeScreenshot(harness().stage(), 2, file)) << file;
        EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
        // Looks up the shot's name and not the page's, so rakkle-ready is checked for collisions
        // while the plain rakkle shot is not.
        if (kMended.contains(shot.name)) {
            expectNoCollision();
        }
    }
}

}  // namespace
