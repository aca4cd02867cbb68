// The leaderboard pages against the development server: the trophy board of players with its
// rarity strip, the guild board, the strength board with the kings of the hill, each fetched on
// every fresh visit and shown again without a request on the way back; the empty boards' veils and
// the board's name read from the params on their own.
#include "screens/leaderboard.hpp"

#include <gtest/gtest.h>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/rarity.hpp"
#include "kit/tableView.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Signs mira in against the development server with the real leaderboard pages registered. Tests
// either let a visit fetch its board or put a list into user::info beforehand and visit with
// api_call set, which shows the held list without a request.
class Leaderboard : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Leaderboard() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        // The pages that board rows lead to are stubs, so a tap is judged by the name and params
        // found in opened() and not by what those pages draw.
        stubPages({"opponent_detail", "guild_detail"});
    }
    void SetUp() override {
        screens_test::signInAsMira(*this);
        // Tests that need the other mode overwrite this before they visit.
        user::info["data"]["mode"] = 1;
    }

    // Empty params make a fresh visit, which fetches. The replies are awaited here, so a caller
    // can look at the finished board straight away.
    void visit(const std::string& page, json params = json::object()) {
        GamePages::ChangePage(page, std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // What the top bar's back button does.
    void goBack() {
        // The target carries the params the page was left with, including what the page wrote back
        // into them, and that is how the return visit finds its held list. With no target the
        // assertion leaves this helper before the dereference.
        auto target = GameUtils::GetBackTarget();
        ASSERT_TRUE(target);
        GamePages::ChangePage(target->page_name, target->params);
        awaitReplies(*this);
    }
    void tapSubnav(const std::string& label) {
        tapImage("images/buttons/" + label + "_UP.png");
        awaitReplies(*this);
    }
    // The swatch of the rarity strip in the rarity's colour.
    engine::display::ObjectPtr swatchOf(int rarity) const {
        // The swatch has no text or image to look for, so it is recognised by its opaque fill. The
        // width limit of 30 passes over wider rectangles in the same colour. Callers must check
        // for null, the result when no swatch matches.
        const auto colour = GameUtils::GetRarityColor(rarity)->color(255);
        for (const auto& object : harness().objects()) {
            auto rect = std::dynamic_pointer_cast<engine::display::Rect>(object);
            if (rect && rect->fillColor() == colour && rect->contentWidth() < 30) {
                return rect;
            }
        }
        return nullptr;
    }
    // The board the last leaders request asked for: its type and rarity.
    json askedFor() {
        json params = screens_test::lastParamsOf(*this, "api/leaders");
        // Only keys the request really carried are copied, so a request without a rarity compares
        // equal to an object without one, and the other params of the request don't disturb the
        // comparison.
        json board = json::object();
        for (const char* key : {"type", "rarity"}) {
            if (params.contains(key)) {
                board[key] = params[key];
            }
        }
        return board;
    }
};

TEST_F(Leaderboard, TheTrophyBoardRanksThePlayersAndItsRarityStripFetchesTheRarity) {
    visit("leaderboard");
    EXPECT_EQ(askedFor(), json({{"type", "users"}}));
    // The visit passed no mode; the page filled in its default.
    EXPECT_EQ((*globalRegistry.current_page_params)["mode"], "users") << "written back";
    EXPECT_TRUE(showing("Leaders -"));
    EXPECT_TRUE(showing("Overall"));
    EXPECT_TRUE(showing("RARITY"));
    for (const char* text : {"1.", "2.", "mira", "[FOG] tomas"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_EQ(harness().findText("mira")->color(), cl_green.color()) << "the player's own row";
    EXPECT_EQ(images("images/buttons/list_detailattack_UP.png").size(), 2u);

    auto limited = swatchOf(14);
    ASSERT_NE(limited, nullptr);
    harness().tap(limited);
    awaitReplies(*this);
    // The strip sends the rarity as text, and json compares "14" and 14 as different, so the
    // expected value has to be a string.
    EXPECT_EQ(askedFor(), json({{"type", "users"}, {"rarity", "14"}}));
    auto name = harness().findText("Limited");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color(), GameUtils::GetRarityColor(14)->color());
    // One request for the overall board and one for the rarity.
    EXPECT_EQ(received("api/leaders"), 2);
}

TEST_F(Leaderboard, TheGuildBoardRanksGuildsWithoutARarityStripAndARowOpensItsHall) {
    visit("leaderboard");
    tapSubnav("leaderbrd_guild");
    // No rarity key may appear here, since the guild board is not divided by rarity.
    EXPECT_EQ(askedFor(), json({{"type", "guilds"}}));
    for (const char* text : {"1.", "2.", "3.", "[FOG]", "Fogwardens", "Bell Divers"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_FALSE(showing("RARITY"));

    screens_test::tapInList(*this, harness().findText("Fogwardens"));
    awaitReplies(*this);
    ASSERT_FALSE(opened().empty());
    EXPECT_EQ(opened().back().name, "guild_detail");
    // Compared whole, so any additional param handed to the hall would fail this.
    EXPECT_EQ(opened().back().params, json({{"guild_id", 1}}));

    // Back to the board: the held list, no new request.
    goBack();
    EXPECT_EQ(globalRegistry.current_page_name, "leaderboard");
    EXPECT_TRUE(showing("Fogwardens"));
    // The players' board and the guild board took one request each; coming back added none.
    EXPECT_EQ(received("api/leaders"), 2);
}

// Places 500 players in the held list, far more than fit on the screen, to show that rows are made
// on demand. The ids are shifted by 100 so that a rank or list position passed on in place of the
// player's id would be noticed.
TEST_F(Leaderboard, ALongBoardMakesItsLowRowsAsTheListComesNearAndTheyOpenTheirPlayer) {
    json leaders = json::array();
    for (int id = 1; id <= 500; ++id) {
        leaders.push_back(
            {{"user_data", {{"id", id + 100}, {"user_name", "p" + std::to_string(id)}}},
             {"num_trophies", 3}});
    }
    user::info["leaders"] = leaders;
    // Names the board the held list belongs to. It has to agree with the mode of the visit, here
    // the default users, for the list to be shown without a request.
    user::info["leaders_asked"] = {{"type", "users"}};
    visit("leaderboard", {{"api_call", true}});
    EXPECT_EQ(received("api/leaders"), 0);
    EXPECT_TRUE(showing("p1"));
    EXPECT_EQ(harness().findText("p480"), nullptr) << "not made before the list comes near";

    auto list = listView();
    ASSERT_NE(list, nullptr);
    // The 480th row has 479 rows above it, so moving the list up by 479 row heights brings it into
    // view. The offset is negative because the content moves up.
    list->scrollTo(-GamePages::RowHeight() * 479, 0);
    EXPECT_TRUE(showing("480."));
    screens_test::tapInList(*this, harness().findText("p480"));
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0].name, "opponent_detail");
    // Player p480 was made with id 480 + 100 = 580.
    EXPECT_EQ(opened()[0].params["opponent"]["user_data"]["id"], 580);
}

TEST_F(Leaderboard, AGuildEntryWithoutAGuildIsSkippedAndTheRanksCloseUp) {
    // The second entry has no guild key and the third has a null one. The ranks are counted over
    // the rows that are shown, so Salt Pans, fourth in the list, is ranked second.
    user::info["leaders"] = json::array({{{"guild", {{"id", 4}, {"name", "Reed Cutters"}}}},
                                         {{"num_trophies", 3}},
                                         {{"guild", nullptr}},
                                         {{"guild", {{"id", 5}, {"name", "Salt Pans"}}}}});
    user::info["leaders_asked"] = {{"type", "guilds"}};
    visit("leaderboard", {{"mode", "guilds"}, {"api_call", true}});
    EXPECT_TRUE(showing("Reed Cutters"));
    EXPECT_TRUE(showing("Salt Pans"));
    EXPECT_TRUE(showing("2."));
    EXPECT_FALSE(showing("3.")) << "the two broken entries take no rank";
    EXPECT_EQ(received("api/leaders"), 0);
}

TEST_F(Leaderboard, AGuildWithoutAnIdOpensNoHallRatherThanThePlayersOwn) {
    // Three ids to tell apart: missing, negative and a number written as text. The first two must
    // not open a hall, while "6" is as good as 6.
    user::info["leaders"] = json::array({{{"guild", {{"name", "Reed Cutters"}}}},
                                         {{"guild", {{"id", -4}, {"name", "Salt Pans"}}}},
                                         {{"guild", {{"id", "6"}, {"name", "Bell Divers"}}}}});
    user::info["leaders_asked"] = {{"type", "guilds"}};
    visit("leaderboard", {{"mode", "guilds"}, {"api_call", true}});
    for (const char* name : {"Reed Cutters", "Salt Pans"}) {
        // Counted anew for each name, so the check is that this tap opened nothing, whatever was
        // opened earlier.
        const std::size_t before = opened().size();
        screens_test::tapInList(*this, harness().findText(name));
        awaitReplies(*this);
        EXPECT_EQ(opened().size(), before) << name;
    }
    screens_test::tapInList(*this, harness().findText("Bell Divers"));
    awaitReplies(*this);
    ASSERT_FALSE(opened().empty());
    // The id arrives as text and is passed on as a number.
    EXPECT_EQ(opened().back().params, json({{"guild_id", 6}}));
}

TEST_F(Leaderboard, TheStrengthBoardShowsTheKingsOfTheHillAndAKingOpensHisScoutingReport) {
    visit("leaderboard");
    tapSubnav("leaderbrd_strength");
    EXPECT_EQ(globalRegistry.current_page_name, "leaderboard_strength");
    EXPECT_EQ(received("api/leaders_attack_defense"), 1);
    EXPECT_TRUE(showing("Current strength leaders"));
    for (const char* text : {"KING OF THE HILL", "Hour:", "Day:", "All-Time:"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_FALSE(showing("RARITY"));
    // mira is the strongest: first on the board and king of every hill.
    EXPECT_EQ(countTexts("mira"), 4);
    // A smaller yMin is higher on the screen, so this checks that the first rank is drawn above
    // the second.
    EXPECT_LT(harness().findText("1.")->contentBounds().yMin,
              harness().findText("2.")->contentBounds().yMin);

    harness().tap(harness().findText("Hour:"));
    awaitReplies(*this);
    ASSERT_FALSE(opened().empty());
    EXPECT_EQ(opened().back().name, "opponent_detail");
    // A king's entry passes only the id and the scouting mode, where a row of the players' board
    // hands over the whole opponent record.
    EXPECT_EQ(opened().back().params, json({{"opponent_id", 1}, {"mode", "scouting"}}));

    goBack();
    EXPECT_EQ(globalRegistry.current_page_name, "leaderboard_strength");
    EXPECT_TRUE(showing("Current strength leaders"));
    // The visit before the tap made the single request; the return shows the held list.
    EXPECT_EQ(received("api/leaders_attack_defense"), 1);
}

// Measures the seam between the upper strip and the sub-navigation on both boards in both modes,
// as the strips must meet in each of the four layouts.
TEST_F(Leaderboard, TheStripAboveTheSubNavigationLeavesItsButtonsUncovered) {
    struct Case {
        const char* page;
        int mode;
        const char* title;  // the upper strip's
    };
    const Case cases[] = {
        {"leaderboard", 1, "RARITY"},
        {"leaderboard", 0, "RARITY"},
        {"leaderboard_strength", 1, "KING OF THE HILL"},
        {"leaderboard_strength", 0, "KING OF THE HILL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " in mode " + std::to_string(c.mode));
        // Set ahead of the visit because the page is laid out for the mode it finds when it is
        // built.
        user::info["data"]["mode"] = c.mode;
        visit(c.page);
        auto title = harness().findText(c.title);
        auto button = imageAtAnyAlpha("images/buttons/leaderbrd_strength_UP.png");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(button, nullptr);
        // The strips are reached through what they contain: the title sits directly in the upper
        // strip, the button two groups below the sub-navigation. Regrouping either one changes
        // what is measured here.
        const auto upper = title->parent()->contentBounds();
        const auto subnav = button->parent()->parent()->contentBounds();
        // Together the two checks leave less than one unit of play. With the sub-navigation
        // starting at 100, the upper strip has to end above 99 and no further than 100.
        EXPECT_LE(upper.yMax, subnav.yMin);
        EXPECT_GT(upper.yMax, subnav.yMin - 1) << "no gap between the strips either";
    }
}

// Each case pairs the params of a visit with the board an empty list was asked for. They have to
// match, or the page would fetch and the closing count of requests would not be zero.
TEST_F(Leaderboard, EmptyBoardsShowTheVeilInTheBoardsColourUnderTheStrips) {
    struct Case {
        const char* page;
        json params;
        json asked;  // the board the held list was fetched for
        const char* title;
        ColorTriple colour;
    };
    const Case cases[] = {
        {"leaderboard",
         {{"rarity", "14"}},
         {{"type", "users"}, {"rarity", 14}},
         "No Limited leaders yet",
         *GameUtils::GetRarityColor(14)},
        {"leaderboard",
         {{"mode", "guilds"}},
         {{"type", "guilds"}},
         "No Overall leaders yet",
         cl_infotext},
        {"leaderboard_strength", json::object(), json::object(), "No Overall leaders yet",
         cl_infotext},
    };
    for (const Case& c : cases) {
        // Both boards' lists and asked records are set on each pass, so one body serves either
        // page, and nothing from the previous case is left over.
        user::info["leaders"] = json::array();
        user::info["strength_leaders"] = json::array();
        user::info["leaders_asked"] = c.asked;
        user::info["strength_leaders_asked"] = c.asked;
        user::info["hill_kings"] = {{"day", {{"id", 2}, {"user_name", "tomas"}}}};
        json params = c.params;
        // Marks the list as already fetched; an empty list is then an answer to show, not a reason
        // to ask again.
        params["api_call"] = true;
        visit(c.page, params);
        auto title = harness().findText(c.title);
        ASSERT_NE(title, nullptr) << c.page;
        EXPECT_EQ(title->color(), c.colour.color()) << c.page;
        EXPECT_TRUE(showing("Put some items in your trophy case to be the first!")) << c.page;
        EXPECT_FALSE(showing("Leaders -")) << c.page;
        EXPECT_EQ(image("images/menu_pages/items_bg_top.png"), nullptr) << c.page;
        EXPECT_NE(imageAtAnyAlpha("images/buttons/leaderbrd_strength_UP.png"), nullptr) << c.page;
    }
    // The last case left the strength board on the screen, so these lines read its hill strip.
    // Only a king of the day was given.
    EXPECT_TRUE(showing("Day:"));
    EXPECT_FALSE(showing("Hour:")) << "no hour king, no hour entry";
    EXPECT_EQ(received("api/leaders") + received("api/leaders_attack_defense"), 0);
}

// Checks the choice between showing, fetching and leaving without building a page.
TEST(LeaderboardDecisions, ABoardIsHeldOnlyForTheModeAndRarityItWasAskedFor) {
    using GamePages::FetchVisit;
    struct Case {
        const char* what;
        std::string mode;
        json rarity;
        FetchVisit visit;
    };
    // Held for the players' board at rarity 14, which both cases that show must ask for, as number
    // or as text.
    const json record = {{"leaders", json::array()},
                         {"leaders_asked", {{"type", "users"}, {"rarity", 14}}}};
    const Case cases[] = {
        {"the board asked", "users", 14, FetchVisit::show},
        {"its rarity as text", "users", "14", FetchVisit::show},
        {"another rarity", "users", 5, FetchVisit::fetch},
        {"every rarity", "users", nullptr, FetchVisit::fetch},
        {"the guilds of that rarity", "guilds", 14, FetchVisit::fetch},
    };
    for (const Case& c : cases) {
        // All the params of a return visit are present, so only the mode and the rarity can decide
        // the outcome. A null rarity asks for the overall board, which the list for rarity 14
        // cannot answer.
        const json back = {{"rarity", c.rarity}, {"api_call", true}, {"backtracking", true}};
        EXPECT_EQ(
            GamePages::LeaderboardVisit(back, record, GamePages::LeaderboardAsked(c.mode, back)),
            c.visit)
            << c.what;
    }
    // The strength board's asked record is an empty object when no rarity was given. A visit that
    // names a rarity therefore doesn't match it, and the answer is leave, where the trophy board
    // would fetch.
    const json strength = {{"strength_leaders", json::array()},
                           {"strength_leaders_asked", json::object()}};
    EXPECT_EQ(GamePages::StrengthLeaderboardVisit({{"api_call", true}}, strength),
              FetchVisit::show);
    EXPECT_EQ(GamePages::StrengthLeaderboardVisit({{"api_call", true}, {"rarity", 5}}, strength),
              FetchVisit::leave);
    EXPECT_EQ(GamePages::StrengthLeaderboardVisit({{"api_call", true}}, {{"strength_leaders", 1}}),
              FetchVisit::leave)
        << "a list without the board it was asked for";
}

// Follows a raw param through LeaderboardRarity into LeaderboardName. The number 14, the text "14"
// and the float 3.0 are read as rarities; null, a word, an array and the unnamed rarity 11 all
// fall back to Overall in the plain text colour.
TEST(LeaderboardDecisions, TheBoardIsNamedByItsRarityReadAsANumber) {
    struct Case {
        json rarity;
        std::string name;
        ColorTriple colour;
    };
    // Dereferences the looked-up colour, so it may only be given rarities that have one, as 14 and
    // 3 do.
    const auto colourOf = [](int rarity) { return *GameUtils::GetRarityColor(rarity); };
    const Case cases[] = {
        {json(), "Overall", cl_infotext},
        {14, "Limited", colourOf(14)},
        {"14", "Limited", colourOf(14)},
        {3.0, GameUtils::GetRarityName(3), colourOf(3)},
        {"rare", "Overall", cl_infotext},
        {11, "Overall", cl_infotext},
        {json::array({1}), "Overall", cl_infotext},
    };
    for (const Case& c : cases) {
        auto board =
            GamePages::LeaderboardName(GamePages::LeaderboardRarity({{"rarity", c.rarity}}));
        EXPECT_EQ(board.text, c.name) << c.rarity;
        EXPECT_EQ(board.colour, c.colour) << c.rarity;
    }
}

}  // namespace
