// Pages that fetch first, against the development server: a way back shows the data of its own
// entry (the trinkle, the board, the types that entry needs), fetching again when what is held
// was fetched for another; a fetch whose reply lacks what the page reads lands home with the error.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "models/model-trinkleset.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Walks through pages that fetch their data and checks what a way back, or an incomplete reply,
// leaves on show. The steps are lambdas in two tables, Walk and Lacking, and two parameterized
// fixtures built on this class run them one row at a time. The lambdas get the fixture by
// reference, which is why its helpers are public. signIn is left to the SetUp of those fixtures
// and must come before any visit. The helpers that open pages or tap wait for the replies, so the
// next step starts from a settled page.
class BackNavigation : public testsupport::ScreenFixture {
  public:
    BackNavigation() : ScreenFixture({.devServer = true}) { GamePages::registerScreens(); }
    void signIn() {
        screens_test::signInAsMira(*this);
        user::info["data"]["mode"] = 1;
    }

    void visit(const std::string& page, json params = json::object()) {
        GamePages::ChangePage(page, std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    void tapAndAwait(const std::string& image) {
        tapImage(image);
        awaitReplies(*this);
    }
    // The top bar's back button.
    void back() { tapAndAwait("images/buttons/header_back_UP.png"); }
    // Adds two entries to the way back, the trinkle's detail page and then its history, so two
    // steps back from a second call land on the first call's history.
    void historyOf(int trinkle) {
        visit("trinkle_detail", {{"item_id", trinkle}});
        tapAndAwait("images/buttons/trinkledetails_history_UP.png");
    }
    // The entry is the middle of the button's file name: leaderbrd_guild taps
    // images/buttons/leaderbrd_guild_UP.png.
    void leaderboardStrip(const std::string& entry) {
        tapAndAwait("images/buttons/" + entry + "_UP.png");
    }
    json lastLeadersRarity() {
        return screens_test::lastActionParamsOf(*this, "api/leaders")["rarity"];
    }
    // Bog Diver's Rig (Glass Eye, held, and Bog Iron Key) and the Tinker's Case (Research Kit and
    // Repair Kit, neither held), the catalogue lacking Bog Iron Key and Repair Kit.
    static void twoSetsWithUnknownTypes() {
        // Emptying the table first leaves these two sets as the only ones the workbench can show.
        // The doubled quotes in the next statement are SQL's way of writing one quote inside a
        // string.
        GameTrinkleset::construct().query("DELETE FROM trinkle_sets");
        GameTrinkleset::construct().query(
            "INSERT INTO trinkle_sets (id, name, components) VALUES (7, 'Bog Diver''s Rig', "
            "'1003,1004'), (8, 'Tinker''s Case', '20000,20001')");
        // With these rows gone from the local catalogue, the page has to ask the server for types
        // 1004 and 20001 once a set needs them.
        GameTrinkletype::construct().query("DELETE FROM trinkle_types WHERE id IN (1004, 20001)");
    }
};

struct Walk {
    const char* name;
    std::function<void(BackNavigation&)> walk;
    const char* page;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
    // May be left empty when the texts say enough, as for the guild board row.
    std::function<void(BackNavigation&)> check;
};

// GoogleTest finds this by its argument's type and prints the row's name in place of its raw
// bytes.
void PrintTo(const Walk& walk, std::ostream* out) {
    *out << walk.name;
}

// The name of rarity 5.
constexpr const char* kRarity5 = "Rare";

const Walk walks[] = {
    {"TheFirstTrinklesHistoryAfterTheSecondsShowsTheFirsts",
     [](BackNavigation& t) {
         // The entries become detail 101, history 101, detail 102, history 102; two steps back
         // reach history 101. What is held by then belongs to 102, so a third request follows
         // those for 101 and 102.
         t.historyOf(101);
         t.historyOf(102);
         t.back();
         t.back();
     },
     "trinkle_history",
     {"Repaired at the workbench", "Rakkled at the Sunken Mill"},
     {"Traded from tomas"},
     [](BackNavigation& t) { EXPECT_EQ(t.received("api/trinkle_history"), 3); }},
    {"ABoardHeldOnTheWayBackShowsWithoutAskingAgain",
     [](BackNavigation& t) {
         // The strength board has an action of its own, api/leaders_attack_defense, so the rarity
         // board's reply is still held and api/leaders stays at one request.
         t.visit("leaderboard", {{"rarity", 5}});
         t.leaderboardStrip("leaderbrd_strength");
         t.back();
     },
     "leaderboard",
     {"Leaders - ", kRarity5, "mira", "[FOG] tomas"},
     {"Current strength leaders"},
     [](BackNavigation& t) { EXPECT_EQ(t.received("api/leaders"), 1); }},
    {"ARarityBoardAfterTheGuildBoardShowsItsPlayers",
     [](BackNavigation& t) {
         // The two steps back pass the strength board and end at rarity 5. The guild board was
         // fetched in between, and its Fogwardens must not appear among the players.
         t.visit("leaderboard", {{"rarity", 5}});
         t.leaderboardStrip("leaderbrd_strength");
         t.leaderboardStrip("leaderbrd_guild");
         t.back();
         t.back();
     },
     "leaderboard",
     {"Leaders - ", kRarity5, "mira", "[FOG] tomas", "RARITY"},
     {"Fogwardens"},
     {}},
    {"ARarityBoardAfterTheOverallBoardIsFetchedForItsRarity",
     [](BackNavigation& t) {
         // The trophies board uses api/leaders too and so displaces the rarity board. The count is
         // 3: rarity 5, overall, then rarity 5 again, whose request must carry \"5\".
         t.visit("leaderboard", {{"rarity", 5}});
         t.leaderboardStrip("leaderbrd_strength");
         t.leaderboardStrip("leaderbrd_trophies");
         t.back();
         t.back();
     },
     "leaderboard",
     {"Leaders - ", kRarity5},
     {"Overall"},
     [](BackNavigation& t) {
         EXPECT_EQ(t.received("api/leaders"), 3);
         EXPECT_EQ(t.lastLeadersRarity(), "5");
     }},
    {"TheWorkbenchFetchesTheTypesASetStartedMeanwhileNeeds",
     [](BackNavigation& t) {
         BackNavigation::twoSetsWithUnknownTypes();
         t.visit("workbench");
         t.tapAndAwait("images/buttons/list_detail_UP.png");
         // Written into the local record while the detail page is open: holding a Research Kit
         // starts the Tinker's Case, which now needs the unknown Repair Kit.
         user::info["items_stashed"]["9200"] = {
             {"id", 9200}, {"trinkletypeid", 20000}, {"name", "Research Kit"}, {"research", 0}};
         t.back();
     },
     "workbench",
     {"Bog Iron Key", "Tinker's Case", "Research Kit", "Repair Kit"},
     {"????"},
     [](BackNavigation& t) {
         // The first request came with the first visit, before the Tinker's Case was started. The
         // second names 20001 alone, so a type already fetched is not asked for again.
         EXPECT_EQ(t.received("api/get_trinkletype"), 2);
         EXPECT_EQ(screens_test::lastActionParamsOf(t, "api/get_trinkletype")["trinkletype_idlist"],
                   "20001");
     }},
};

// The test base comes in through TestWithParam alone. BackNavigation does not derive from
// ::testing::Test, so the fixture has a single test base.
class BackNavigationWalk : public BackNavigation, public ::testing::TestWithParam<Walk> {
  protected:
    void SetUp() override { signIn(); }
};

TEST_P(BackNavigationWalk, EachEntryShowsItsOwnData) {
    const Walk& w = GetParam();
    w.walk(*this);
    // Checked before the texts, since a walk that ended on another page would make their failures
    // misleading.
    EXPECT_EQ(globalRegistry.current_page_name, w.page);
    for (const std::string& text : w.shown) {
        EXPECT_TRUE(showing(text)) << text;
    }
    for (const std::string& text : w.hidden) {
        EXPECT_FALSE(showing(text)) << text;
    }
    // Calling an empty std::function throws, so rows without a check are passed over.
    if (w.check) {
        w.check(*this);
    }
}

// The row's name becomes part of the test's name, so it must be unique in its table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Pages, BackNavigationWalk, ::testing::ValuesIn(walks),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply without the member the page reads.
struct Lacking {
    const char* name;
    const char* action;
    const char* member;
    // Has to make the page send the action named above, or the fault is never used and the count
    // of one request fails.
    std::function<void(BackNavigation&)> visit;
    const char* error;
};

const Lacking lacking[] = {
    {"History", "api/trinkle_history", "history",
     [](BackNavigation& t) {
         // Opens the history directly by trinkle_id, without the detail page that historyOf goes
         // through.
         t.visit("trinkle_history", {{"trinkle_id", 101}});
     },
     "Trinkle history not found"},
    {"Leaderboard", "api/leaders", "leaders",
     [](BackNavigation& t) {
         t.visit("leaderboard", {{"rarity", 5}});
     },
     "Invalid response from server"},
    {"StrengthLeaderboard", "api/leaders_attack_defense", "leaders",
     [](BackNavigation& t) { t.visit("leaderboard_strength"); }, "Invalid response from server"},
    {"Workbench", "api/get_trinkletype", "trinkletype_list",
     [](BackNavigation& t) {
         // Without a type missing from the catalogue the workbench would have nothing to ask for,
         // and no reply could lack its list.
         BackNavigation::twoSetsWithUnknownTypes();
         t.visit("workbench");
     },
     "Error getting trinkles! Contact the developer"},
};

void PrintTo(const Lacking& lacking, std::ostream* out) {
    *out << lacking.name;
}

class LackingReply : public BackNavigation, public ::testing::TestWithParam<Lacking> {
  protected:
    void SetUp() override { signIn(); }
};

TEST_P(LackingReply, LandsHomeWithTheError) {
    const Lacking& l = GetParam();
    // Set after SetUp has signed in, and for one request only. A second request would get a
    // complete reply and could hide the error, which is why the test also counts the requests.
    control(std::string("/_control/fault?action=") + l.action +
            "&kind=missing&count=1&member=" + l.member);
    l.visit(*this);
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(showing(l.error));
    EXPECT_EQ(received(l.action), 1) << "the reopen never asks again";
}

INSTANTIATE_TEST_SUITE_P(Pages, LackingReply, ::testing::ValuesIn(lacking),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
