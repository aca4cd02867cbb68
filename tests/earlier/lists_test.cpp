// The earlier list screens against the development server: the arena, favourites, player list,
// leaderboards, achievements and guild list with their rows, where a tap on a row leads (its
// right end attacks where the list offers it), their empty states and their strips.
#include <gtest/gtest.h>

#include <algorithm>

#include "earlier/leaderboard.hpp"
#include "earlier/user-utils.hpp"
#include "engine/runtime.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/rarity.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/earlier/earlier_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// The strip is made of pictures, so the tests take this button's image as the sign that it is
// shown.
constexpr const char* kArenaStrip = "images/buttons/arena_history_UP.png";

TEST(EarlierGuildStrip, AMemberGetsHisGuildAndAPlayerInNoGuildGetsCreate) {
    // The strip marks the entry of the current page as active, so the page name has to be set
    // before the entries are asked for.
    globalRegistry.current_page_name = "guild_list";
    const struct {
        json player;
        std::vector<std::string> labels;
    } cases[] = {
        {{{"data", {{"guildid", 1}}}}, {"My Guild", "All Guilds"}},
        {{{"data", json::object()}}, {"All Guilds", "Create"}},
        {json(), {"All Guilds", "Create"}},
    };
    // The third case is a null player, who is treated like one without a guild and must not make
    // the lookup fail.
    for (const auto& c : cases) {
        std::vector<std::string> labels;
        for (const auto& entry : earlier::UserUtils::GuildSubnavEntries(c.player)) {
            labels.push_back(entry.label);
            // The page is the guild list, so All Guilds is the active entry for members and others
            // alike, and no other entry may be.
            EXPECT_EQ(entry.active, entry.label == "All Guilds") << entry.label;
        }
        EXPECT_EQ(labels, c.labels) << c.player;
    }
    // The registry is global and outlives the test, so the name is cleared for the tests that
    // follow.
    globalRegistry.current_page_name.clear();
}

TEST(EarlierGuildStrip, OnlyAGuildIdMakesAMemberWhetherNumberOrText) {
    // An id counts when it is a positive whole number, either as a number or as text. So "12" and
    // 12.0 make a member, while 0, -1, 0.5, "abc" and an array holding 12 do not.
    const struct {
        json guildid;
        bool member;
    } cases[] = {
        {"12", true}, {12.0, true}, {0, false},     {-1, false},
        {0.5, false}, {"", false},  {"abc", false}, {json::array({12}), false},
    };
    for (const auto& c : cases) {
        const auto entries =
            earlier::UserUtils::GuildSubnavEntries({{"data", {{"guildid", c.guildid}}}});
        // Stops here on an empty list, because front and back may not be called on one.
        ASSERT_FALSE(entries.empty());
        // Membership is read from both ends of the strip: a member's begins with My Guild, and
        // only a player without a guild has Create at the end.
        EXPECT_EQ(entries.front().label == "My Guild", c.member) << c.guildid;
        EXPECT_EQ(entries.back().label == "Create", !c.member) << c.guildid;
    }
}

// A swatch must stay on its own board. Otherwise choosing a rarity among the guilds would lead to
// the board of players.
TEST(EarlierLeaderboardDecisions, ARaritySwatchOfTheGuildBoardReopensTheGuildBoard) {
    EXPECT_EQ(earlier::GamePages::RarityStripPage("guilds"), "leaderboard_guild");
    EXPECT_EQ(earlier::GamePages::RarityStripPage("users"), "leaderboard");
}

// mira signed in, against tomas (player 2, "[FOG] tomas").
class EarlierLists : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierLists() : ScreenFixture({.devServer = true}) {}
    // The sign-in comes before the switch of screens. The two detail pages named here are those
    // whose visits the tests read back.
    void SetUp() override {
        screens_test::signInAsMira(*this);
        earlier_test::useEarlierScreens(*this, {"opponent_detail", "guild_detail"});
    }
    void visit(const std::string& page, json params = json::object()) {
        earlier_test::visit(*this, page, std::move(params));
    }
    // A tap on the row of the text: at its right end, or at its left.
    void tapRow(const std::string& text, bool rightEnd) {
        // The two x positions fall on different zones of the same row, 30 from the right edge or
        // 60 from the left, so one helper covers both outcomes.
        earlier_test::tapAtXOf(*this, text, rightEnd ? gameWidth() - 30 : 60);
    }
    // A list entry as the pages expect it, for tests that put their own list into the record. The
    // short name is what puts [FOG] before the player's name.
    json tomas() const {
        return {{"user_data", {{"id", 2}, {"user_name", "tomas"}}}, {"guild_shortname", "FOG"}};
    }
    std::vector<json> opened(const std::string& page) const { return visitsOf(page); }
};

TEST_F(EarlierLists, TheArenaListsOpponentsWhoseRightEndFightsAndWhoseRowScouts) {
    visit("arena");
    EXPECT_EQ(received("api/get_opponents"), 1);
    EXPECT_TRUE(showing("Opponents:"));
    EXPECT_NE(image(kArenaStrip), nullptr);
    // Counts the sound among everything played so far, so a second sword from a repeated build of
    // the page would fail.
    EXPECT_EQ(std::count_if(played().begin(), played().end(),
                            [](const auto& p) { return p.file.filename() == "sword.mp3"; }),
              1);
    // The left of the row only scouts: the opponent's page opens and no fight is sent.
    tapRow("[FOG] tomas", false);
    ASSERT_EQ(opened("opponent_detail").size(), 1u);
    EXPECT_EQ(opened("opponent_detail")[0]["mode"], "scouting");
    EXPECT_EQ(received("api/fight"), 0);

    // The first tap has left the arena, so it is opened again for the tap on the other end.
    visit("arena");
    tapRow("[FOG] tomas", true);
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/fight").value("id", ""), "2");
}

TEST_F(EarlierLists, AnEmptyArenaShowsItsHeaderOverAnEmptyFrame) {
    // The list is emptied in the record and api_call is set, so the page draws what the record
    // holds instead of asking the server for opponents.
    user::info["opponents"] = json::array();
    visit("arena", {{"api_call", true}});
    EXPECT_EQ(received("api/get_opponents"), 0);
    EXPECT_TRUE(showing("Opponents:"));
    EXPECT_FALSE(showing("[FOG] tomas"));
}

TEST_F(EarlierLists, AReopenWithoutItsDataLeavesForHomeWithoutFetchingAgain) {
    const struct {
        const char* page;
        json params;
        const char* action;
        const char* kept;  // the record's key the page shows; the travel page's sites are params
    } cases[] = {
        {"arena", {{"api_call", true}}, "api/get_opponents", "opponents"},
        {"favorites", {{"api_call", true}}, "api/favorites_get", "favorites"},
        {"fight_history", {{"api_call", true}}, "api/fight_history", "fight_history"},
        {"rakkle", {{"api_call", true}}, "api/rakkle", "rakkled"},
        {"rakkle_travel", {{"sites", "none"}}, "api/rakkle_sites", ""},
    };
    // Each case claims through its params that the data is already there, while the record lacks
    // it. Fetching again could go round in circles, so the page gives up and leaves for home.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        user::info.erase(c.kept);
        visit(c.page, c.params);
        EXPECT_EQ(globalRegistry.current_page_name, "home");
        EXPECT_TRUE(showing("Invalid response from server"));
        // Each case has its own action, so a count of zero is not disturbed by the rounds before.
        EXPECT_EQ(received(c.action), 0);
        // The error must be closed here, or the next round would find the same text still showing
        // and pass without an error of its own.
        GameUtils::KillModal();
    }
}

TEST_F(EarlierLists, AProtectedFavouriteIsStillFoughtFromItsRightEndInBeginnerMode) {
    // This visit goes to the server, where the player has no favourites yet. The later one is
    // drawn from the record.
    visit("favorites");
    EXPECT_TRUE(showing("No Favorites Yet"));
    EXPECT_NE(image(kArenaStrip), nullptr) << "the strip over the empty state too";

    // Mode 0 is the beginner mode that the test's name speaks of.
    user::info["data"]["mode"] = 0;
    json favourite = tomas();
    // The protection ends 3600 after the runtime's own clock, so it is still running when the row
    // is tapped.
    favourite["user_data"]["protect_timeout"] = engine::runtime().clock().osTime() + 3600;
    user::info["favorites"] = json::array({favourite});
    visit("favorites", {{"api_call", true}});
    EXPECT_TRUE(showing("Favorites:"));
    EXPECT_NE(image(kArenaStrip), nullptr);
    // The row draws no attack button, yet its right end still starts the fight. The zone does not
    // depend on the picture.
    EXPECT_EQ(image("images/buttons/list_detailattack_UP.png"), nullptr);
    tapRow("[FOG] tomas", true);
    EXPECT_EQ(received("api/fight"), 1);
}

TEST_F(EarlierLists, ThePlayerListTagsFacebookFriendsAndAttacksInBeginnerMode) {
    // Links mira's account on the server before tomas is linked, and stops the test if that fails,
    // since no friends could be found then.
    ASSERT_EQ(server().payload("api/set_facebook", {{"facebook_id", "4242"},
                                                    {"facebook_access_token", "tok-m"}})["success"],
              1);
    screens_test::linkTomasToFacebook(*this);
    // The link was made past the client, so its record has to be told of the token by hand.
    user::info["has_fb_token"] = 1;
    user::getFacebookFriends();
    awaitReplies(*this);
    // The model opens the list by itself once the reply is in. The test never visits the page.
    EXPECT_EQ(globalRegistry.current_page_name, "user_list");
    EXPECT_TRUE(showing("Facebook Friends:"));
    EXPECT_TRUE(showing("Tomas Fen"));
    EXPECT_FALSE(showing("1.")) << "no ranks";

    user::info["data"]["mode"] = 0;
    visit("user_list", {{"users", json::array({tomas()})}, {"type", "Found Users"}});
    EXPECT_TRUE(showing("Found Users:"));
    // The Facebook name belongs to the friends list. The same player found by a search shows only
    // his game name.
    EXPECT_FALSE(showing("Tomas Fen"));
    tapRow("[FOG] tomas", false);
    ASSERT_EQ(opened("opponent_detail").size(), 1u);
    EXPECT_EQ(opened("opponent_detail")[0]["mode"], "scouting");
    visit("user_list", {{"users", json::array({tomas()})}, {"type", "Found Users"}});
    tapRow("[FOG] tomas", true);
    EXPECT_EQ(received("api/fight"), 1);
    ASSERT_EQ(opened("opponent_detail").size(), 2u);
    // A fight ends on the opponent's page too, so the mode tells it from the scouting visit
    // before, and this is the second entry in the log.
    EXPECT_EQ(opened("opponent_detail")[1]["mode"], "fight_result");

    // With no users given at all the page shows its empty state instead of failing.
    visit("user_list", {{"type", "Found Users"}});
    EXPECT_TRUE(showing("No Users found"));
}

TEST_F(EarlierLists, LeaderboardRowsNeverAttackAndOpenTheirPlayer) {
    user::info["data"]["mode"] = 1;
    visit("leaderboard");
    EXPECT_TRUE(showing("Leaders -"));
    EXPECT_TRUE(showing("Overall"));
    EXPECT_TRUE(showing("1."));
    EXPECT_TRUE(showing("RARITY")) << "the rarity strip";
    EXPECT_NE(image("images/buttons/leaderbrd_guild_UP.png"), nullptr);
    // The tap goes to the right end on purpose, where other lists attack. Here it opens the player
    // like the rest of the row.
    tapRow("1.", true);
    EXPECT_EQ(received("api/fight"), 0);
    ASSERT_EQ(opened("opponent_detail").size(), 1u);
    EXPECT_EQ(opened("opponent_detail")[0]["mode"], "leaderboard");

    visit("leaderboard_strength");
    EXPECT_TRUE(showing("Current strength leaders"));
    EXPECT_TRUE(showing("KING OF THE HILL"));
    tapRow("1.", true);
    EXPECT_EQ(received("api/fight"), 0);
    ASSERT_EQ(opened("opponent_detail").size(), 2u);
    // The same tap opens the same page from both boards, but the strength board asks for scouting
    // and the overall board for its own mode.
    EXPECT_EQ(opened("opponent_detail")[1]["mode"], "scouting");
}

TEST_F(EarlierLists, TheGuildBoardsTierSwatchFetchesGuildLeadersOfThatTier) {
    user::info["data"]["mode"] = 1;
    visit("leaderboard_guild");
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/leaders").value("type", ""), "guilds");
    EXPECT_TRUE(showing("RARITY"));
    // The swatch has no text to search for, so it is found by the tier's colour. The width limit
    // of 30 keeps out larger shapes of the same colour.
    const auto colour = GameUtils::GetRarityColor(5)->color(255);
    engine::display::ObjectPtr swatch;
    for (const auto& object : harness().objects()) {
        auto rect = std::dynamic_pointer_cast<engine::display::Rect>(object);
        if (rect && rect->fillColor() == colour && rect->contentWidth() < 30) {
            swatch = rect;
        }
    }
    // Stops before the tap if the search found nothing.
    ASSERT_NE(swatch, nullptr);
    harness().tap(swatch);
    awaitReplies(*this);
    const json sent = screens_test::lastActionParamsOf(*this, "api/leaders");
    // The tier must be added to the guild board's request and not replace its type, or the reply
    // would list players of that rarity.
    EXPECT_EQ(sent.value("type", ""), "guilds");
    EXPECT_EQ(sent.value("rarity", ""), "5");
    EXPECT_TRUE(showing(GameUtils::GetRarityName(5)));
    EXPECT_TRUE(showing("RARITY"));
    EXPECT_TRUE(showing("Fogwardens"));
    EXPECT_NE(image("images/forward.png"), nullptr) << "guild rows show the arrow";
    screens_test::tapTextAndAwait(*this, "Fogwardens");
    ASSERT_EQ(opened("guild_detail").size(), 1u);
    // The id is turned into text first, so the check holds whether it came as a number or as text.
    EXPECT_EQ(idText(opened("guild_detail")[0]["guild_id"]), "1");
}

TEST_F(EarlierLists, TheStrengthBoardsEmptyStateReadsOverall) {
    // Both the leaders and the note of what was asked for are emptied. With no rarity asked for,
    // the empty state falls back to the word Overall.
    user::info["strength_leaders"] = json::array();
    user::info["strength_leaders_asked"] = json::object();
    visit("leaderboard_strength", {{"api_call", true}});
    EXPECT_TRUE(showing("No Overall leaders yet"));
}

TEST_F(EarlierLists, TheStrengthBoardOfARarityAsksForItAndItsReopenShowsTheReply) {
    visit("leaderboard_strength", {{"rarity", 5}});
    // The whole request is compared, so a stray extra parameter fails too. The rarity goes in as a
    // number and is sent as text.
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/leaders_attack_defense"),
              json({{"rarity", "5"}}));
    EXPECT_EQ(globalRegistry.current_page_name, "leaderboard_strength");
    EXPECT_TRUE(showing("Current strength leaders"));
    // The reply opens the same page again. Were that second opening to fetch as well, each reply
    // would lead to another request.
    EXPECT_EQ(received("api/leaders_attack_defense"), 1) << "the reopen never asks again";
}

TEST_F(EarlierLists, OnlyHeldAchievementsAreMarkedComplete) {
    // The ids are given both as numbers and as text, and the last entry has no quote, so the rows
    // must cope with either.
    GameContent::info["achievements"] =
        json::array({{{"id", 1}, {"name", "First Find"}, {"quote", "Rakkle once."}},
                     {{"id", "2"}, {"name", "Tinkerer"}, {"quote", "Assemble a set."}},
                     {{"id", 3}, {"name", "Shopper"}}});
    const struct {
        json held;
        std::size_t marks;
    } cases[] = {{json::array({"1", 2}), 1}, {json::array(), 0}, {nullptr, 0}, {"1,2,3", 0}};
    // A held value that is null, or text such as "1,2,3", is not a list and marks nothing. The
    // rows are still shown in full.
    for (const auto& c : cases) {
        user::info["data"]["achievements"] = c.held;
        visit("achievements");
        EXPECT_TRUE(showing("Achievements"));
        EXPECT_TRUE(showing("Assemble a set."));
        EXPECT_EQ(images("images/icons/achievements_icon.png").size(), c.marks) << c.held;
        // Achievements lead nowhere, so their rows carry no arrow.
        EXPECT_EQ(image("images/forward.png"), nullptr);
    }
}

TEST_F(EarlierLists, TheGuildListShowsTheStripOnlyUnderGuildsAndStartOneOnlyWhenEmpty) {
    visit("guild_list");
    EXPECT_TRUE(showing("Guilds"));
    EXPECT_TRUE(showing("Fogwardens"));
    EXPECT_TRUE(showing("All Guilds"));
    EXPECT_TRUE(showing("Create"));
    EXPECT_FALSE(showing("My Guild"));
    EXPECT_FALSE(showing("Start One!"));
    // Nothing at all has been played up to here, unlike in the arena with its sword.
    EXPECT_EQ(played().size(), 0u) << "no arrival sound";
    screens_test::tapTextAndAwait(*this, "Fogwardens");
    ASSERT_EQ(opened("guild_detail").size(), 1u);
    EXPECT_EQ(idText(opened("guild_detail")[0]["guild_id"]), "1");

    // Page 5 lies past the few guilds there are, which gives the empty state. The offer to start a
    // guild then takes the place of the strip.
    visit("guild_list", {{"page", 5}});
    EXPECT_TRUE(showing("No Guilds Found"));
    EXPECT_TRUE(showing("Start One!"));
    EXPECT_FALSE(showing("All Guilds"));
}

TEST_F(EarlierLists, AMembersStripLeadsToHisGuildAndAPaginatorOfNoTotalHasOnePage) {
    user::info["data"]["guildid"] = 1;
    // The result is given by hand and has no total, so the paginator cannot work out a page count
    // and must settle on one page.
    const json result = {{"list", json::array({{{"id", 1}, {"name", "Fogwardens"}}})}};
    visit("guild_list", {{"result", result}, {"api_call", true}});
    EXPECT_TRUE(showing("1"));
    auto next = harness().findText(">");
    ASSERT_NE(next, nullptr);
    harness().tap(next);
    awaitReplies(*this);
    // The result came with the visit, so the first fetch of the list could only have come from the
    // arrow.
    EXPECT_EQ(received("api/guild_list"), 0) << "a single page has no next one";
    screens_test::tapTextAndAwait(*this, "My Guild");
    ASSERT_EQ(opened("guild_detail").size(), 1u);
    // The strip takes the guild's id from the player's own record, where it was set to 1 above.
    EXPECT_EQ(opened("guild_detail")[0]["guild_id"], 1);
}

}  // namespace
