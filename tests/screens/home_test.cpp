// The home screen: the plate, the lists with their empty slots, selection with the swap arrows,
// swap and drop with their requests, the deferred taps and the guild and unread extras.
#include "screens/home.hpp"
#include "kit/conventions.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "kit/tableView.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/records/trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using testsupport::playerRecord;
using testsupport::trinkle;

namespace display = engine::display;

// Drives the home page from a made-up player record: open() installs the record and builds the
// page, the helpers tap rows and buttons, and the tests then read the selections, the arrows and
// the requests that went out. Server answers are set per test with answer().
class Home : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Home() { screens_test::useAppScreens(*this); }
    // Hides the fixture's own open, hence the qualified call inside. The record goes into
    // user::info first, because the page is built from it.
    void open(const json& record, json params = json::object()) {
        user::info = record;
        ScreenFixture::open("home", std::move(params));
    }
    // A tap on the text (a row's name lies in its selection zone), with the list scrolled to
    // bring it above the menu bar.
    void select(const std::string& name) {
        // A missing text or list fails the test here, but the ASSERT leaves this helper alone and
        // the calling test goes on.
        auto text = harness().findText(name);
        ASSERT_NE(text, nullptr) << name;
        auto list = listView();
        ASSERT_NE(list, nullptr);
        auto bounds = text->contentBounds();
        // Moves the list by as much as the text is away from 200. With the list at 0 and the
        // text's top at 600 it scrolls to -400, which puts the text at 200. The time of 0 makes
        // the move at once, so the tap below meets the text in its new place.
        list->scrollTo(list->y() - (bounds.yMin - 200), 0);
        harness().tap(text);
    }
    // The button row is at the top of the list.
    void tapButton(const std::string& image) {
        // An earlier select() may have scrolled the buttons out of view.
        listView()->scrollTo(listView()->top, 0);
        tapImage("images/buttons/" + image + "_UP.png");
    }
    // Gives the arrow's alpha, 1 when lit and 0 when dark. The registry does not keep the swap
    // group alive, so a group that is gone yields -1, which matches neither state.
    double arrow(const char* ref) {
        auto swap = globalRegistry.registeredPageVariables.objects["swap_group"].lock();
        return swap ? swap->ref(ref)->alpha() : -1;
    }
    // The query of the first request of the action that went out.
    std::map<std::string, std::string> firstSent(const std::string& action) {
        auto all = sent(action);
        if (all.empty()) {
            // ASSERT cannot be used in a function that returns a value. The failure is recorded
            // and an empty query returned, so the caller can go on without reading the front of an
            // empty list.
            ADD_FAILURE() << action << " was not sent";
            return {};
        }
        return all.front();
    }
};

TEST_F(Home, ThePlateShowsTheNameRankCashLevelAndExperience) {
    json record = playerRecord({}, {});
    record["guild"] = {{"shortname", "OWL"}};
    record["summary"] = {{"rank", 1234}};
    open(record);
    for (const char* text : {"[OWL] wren", "Rank 1,234", "12,500", "Level 4", "XP 1,500/2,000"}) {
        EXPECT_NE(harness().findText(text), nullptr) << text;
    }
    // Without a guild the tag in front of the name goes, and without a summary there is no rank at
    // all instead of a rank of 0.
    record.erase("guild");
    record.erase("summary");
    open(record);
    EXPECT_NE(harness().findText("wren"), nullptr);
    EXPECT_EQ(GamePages::HomePlateTexts(user::face()).rank, std::nullopt);
}

TEST_F(Home, ListsFillUpToTheirSlotsWithEmptyRowsAndNeverCutTrinklesOff) {
    struct Case {
        int equipped;
        int numslots;
        std::size_t rows;
        int empty;
    };
    // The row count is the larger of trinkles and slots. Two trinkles in four slots give four rows
    // with two empty ones; three trinkles in two slots give three rows and no empty one.
    const Case cases[] = {{2, 4, 4, 2}, {0, 2, 2, 2}, {3, 2, 3, 0}};
    for (const auto& c : cases) {
        json items = json::object();
        for (int i = 1; i <= c.equipped; ++i) {
            items[std::to_string(i)] = trinkle(i, "equipped");
        }
        auto rows = GamePages::HomeRows(items, c.numslots);
        EXPECT_EQ(rows.size(), c.rows) << c.equipped << "/" << c.numslots;
        // An empty slot is a null row, which is what json() counts here.
        EXPECT_EQ(std::count(rows.begin(), rows.end(), json()), c.empty);
    }
    open(playerRecord({trinkle(1, "equipped"), trinkle(2, "equipped")}, {trinkle(3, "stash")}));
    // Two empty equipped slots of four and two bag slots of three.
    EXPECT_EQ(countTexts(" - Nothing - "), 4);
    EXPECT_NE(harness().findText("Currently Equipped"), nullptr);
    EXPECT_NE(harness().findText("Duffle Bag"), nullptr);
}

TEST_F(Home, ALongBagMakesItsLastRowsOnlyWhenTheListComesNearAndTheyStillSelect) {
    std::vector<json> stashed;
    for (int id = 1; id <= 400; ++id) {
        stashed.push_back(trinkle(id, "stash"));
    }
    json record = playerRecord({}, stashed);
    // As many slots as trinkles, so the last row holds a trinkle that can be selected and not an
    // empty slot.
    record["data"]["stashsize"] = 400;
    open(record);
    // The last row is taken from HomeRows and not assumed to be trinkle 400, because the order of
    // the rows is up to that function.
    const json lastRow = GamePages::HomeRows(records::stashedMap(user::info), 400).back();
    const std::string last = lastRow["name"];
    EXPECT_EQ(harness().findText(last), nullptr) << "not made before the list comes near";
    auto list = listView();
    ASSERT_NE(list, nullptr);
    // Going down by 400 row heights makes the list build its last rows. select() finds its row by
    // text, so it needs this done first.
    list->scrollTo(-GamePages::RowHeight() * 400, 0);
    select(last);
    EXPECT_EQ(GamePages::SelectedIds("selected_stash"), std::vector<json>{lastRow["id"]});
}

TEST_F(Home, SelectingLightsTheArrowOfItsSideAndDeselectingDarkensIt) {
    open(playerRecord({trinkle(1, "equipped")}, {trinkle(3, "stash")}));
    EXPECT_EQ(arrow("right_highlight"), 0);
    EXPECT_EQ(arrow("left_highlight"), 0);
    select("Trinkle 1");
    EXPECT_EQ(GamePages::SelectedIds("selected_equipped"), std::vector<json>{1});
    EXPECT_EQ(arrow("right_highlight"), 1) << "downward while an equipped trinkle is picked";
    EXPECT_EQ(arrow("left_highlight"), 0);
    select("Trinkle 3");
    EXPECT_EQ(arrow("left_highlight"), 1) << "upward while a bagged one is";
    harness().advance(500);  // no double tap
    select("Trinkle 1");
    EXPECT_TRUE(GamePages::SelectedIds("selected_equipped").empty());
    EXPECT_EQ(arrow("right_highlight"), 0);
    // The two sides are independent: letting go of the equipped trinkle leaves the bag's pick, and
    // so its arrow, as it was.
    EXPECT_EQ(arrow("left_highlight"), 1);
}

TEST_F(Home, SwapSendsEachSideAsACommaListAndNothingForAnEmptySide) {
    open(playerRecord({trinkle(1, "equipped"), trinkle(2, "equipped")}, {trinkle(3, "stash")}));
    // A refusal keeps the page on home, so both halves of the test can run on the same page.
    answer("api/swap_stash", {{"success", 0}, {"error", "Your bag is full"}});
    select("Swap");
    // The time lets the request go out and its answer come back.
    harness().advance(50);
    auto nothing = firstSent("api/swap_stash");
    EXPECT_FALSE(nothing.contains("stashtrinkles"));
    EXPECT_FALSE(nothing.contains("usertrinkles"));
    // Takes away the refusal's message, which would otherwise still be up when the rows are
    // tapped.
    GameUtils::KillModal();
    harness().advance(500);

    select("Trinkle 1");
    select("Trinkle 2");
    harness().advance(500);
    select("Trinkle 3");
    // firstSent() reads the oldest request, which would still be the empty swap from above.
    network().clearRequests();
    select("Swap");
    harness().advance(50);
    auto both = firstSent("api/swap_stash");
    EXPECT_EQ(both["usertrinkles"], "1,2");
    EXPECT_EQ(both["stashtrinkles"], "3");
    // A refusal shows the server's text and keeps the page with its selections.
    EXPECT_NE(harness().findText("Your bag is full"), nullptr);
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    // The selection outlives the refusal, so the player can try again without picking anew.
    EXPECT_EQ(GamePages::SelectedIds("selected_stash"), std::vector<json>{3});
}

TEST_F(Home, DropAsksFirstOnlyForARareOrFineTrinkle) {
    struct Case {
        int rarity;
        int quality;
        bool asks;
    };
    // The values sit at the edges of the rule: rarity 7 or quality 9 is enough alone to ask, while
    // rarity 6 with quality 8 is just below both.
    const Case cases[] = {{7, 1, true}, {1, 9, true}, {6, 8, false}};
    for (const auto& c : cases) {
        // Packs the case into one number for the failure message: rarity 7 with quality 1 shows as
        // 701, and 1 with 9 as 109.
        SCOPED_TRACE(c.rarity * 100 + c.quality);
        open(playerRecord({trinkle(1, "equipped")}, {trinkle(3, "stash", c.rarity, c.quality)}));
        answer("api/drop", {{"success", 0}, {"error", "Not now"}});
        network().clearRequests();
        // The equipped trinkle is picked first on purpose. The request still lists the bag's 3
        // before it, so the order comes from the sides and not from the taps.
        select("Trinkle 1");
        select("Trinkle 3");
        tapButton("home_drop");
        EXPECT_EQ(GamePages::DropNeedsConfirmation(user::equipped(), user::stashed(),
                                                   GamePages::HomeSelected()),
                  c.asks);
        // The confirmation waits for its 1 ms timer, outside the tap.
        EXPECT_EQ(harness().findText("Are you sure?"), nullptr);
        harness().advance(20);
        EXPECT_EQ(harness().findText("Are you sure?") != nullptr, c.asks);
        if (c.asks) {
            // Nothing may reach the server until the question is answered with Yes.
            EXPECT_TRUE(network().requests().empty());
            harness().tap(harness().findText("Yes"));
            harness().advance(50);
        }
        EXPECT_EQ(firstSent("api/drop")["usertrinkles"], "3,1") << "bag first, then equipped";
        harness().advance(1000);
    }
}

TEST_F(Home, NothingSelectedDropsAtOnceWithoutAList) {
    open(playerRecord({trinkle(1, "equipped")}, {}));
    answer("api/drop", {{"success", 0}, {"error", "Nothing to drop"}});
    tapButton("home_drop");
    harness().advance(50);
    // With nothing picked the request goes out without a usertrinkles key, not with an empty one.
    EXPECT_FALSE(firstSent("api/drop").contains("usertrinkles"));
}

TEST_F(Home, MessagesOpenAfterTheTapAndAPageChangeInBetweenCancelsThem) {
    open(playerRecord({}, {}));
    tapImage("images/buttons/home_messages_UP.png");
    // The tap merely sets a short timer; the page changes once the clock has moved on.
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    harness().advance(20);
    EXPECT_EQ(globalRegistry.current_page_name, "messaging");

    open(playerRecord({}, {}));
    tapImage("images/buttons/home_messages_UP.png");
    // Another page opens while the timer is still pending, and the messages must not replace it
    // when the timer's time comes.
    GamePages::ChangePage("workbench");
    harness().advance(20);
    EXPECT_EQ(globalRegistry.current_page_name, "workbench");
    // The one visit is that of the first half; the cancelled opening added none.
    EXPECT_TRUE(visitsOf("messaging").size() == 1);
}

TEST_F(Home, TheDetailButtonOpensTheTrinkleAndTheOtherButtonsTheirPages) {
    open(playerRecord({trinkle(1, "equipped")}, {}));
    tapImage("images/buttons/list_detail_UP.png");
    ASSERT_EQ(visitsOf("trinkle_detail").size(), 1u);
    EXPECT_EQ(visitsOf("trinkle_detail")[0]["item"]["id"], 1);
    // The button lies inside the trinkle's row, and its tap must not select the row as well.
    EXPECT_TRUE(GamePages::SelectedIds("selected_equipped").empty());
    struct Case {
        const char* image;
        const char* page;
    };
    const Case cases[] = {{"images/buttons/home_workbench_UP.png", "workbench"},
                          {"images/buttons/home_trophies_UP.png", "trophies"}};
    for (const auto& c : cases) {
        open(playerRecord({}, {}));
        tapImage(c.image);
        EXPECT_EQ(globalRegistry.current_page_name, c.page);
    }
}

TEST_F(Home, GuildMembersGetTheWarehouseButtonAndUnreadMessagesABadge) {
    json record = playerRecord({}, {});
    open(record);
    EXPECT_EQ(harness().findText("Move To Guild Warehouse"), nullptr);
    EXPECT_TRUE(images("images/round_notification_bg.png").empty());
    record["data"]["guildid"] = 3;
    // Neither 8 nor 4 is above 9, but their sum of 12 is, so the badge adds up the message types
    // before it turns to "+".
    record["unread_messages"] = {{{"type", "user"}, {"num", 8}}, {{"type", "trade"}, {"num", 4}}};
    open(record);
    EXPECT_NE(harness().findText("Move To Guild Warehouse"), nullptr);
    EXPECT_NE(harness().findText("+"), nullptr) << "the badge's own rule above 9";
}

TEST_F(Home, TheArrivalClickPlaysOnEveryBuildButNotOnABackNavigation) {
    open(playerRecord({}, {}));
    // An ASSERT, because the next line reads the first sound. The list of sounds keeps growing
    // over the test, so the count of 1 at the end means that the second opening was silent.
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].file.filename(), "Rakkle_HomeClick.mp3");
    open(playerRecord({}, {}), {{"backtracking", true}});
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(Home, TheWarehouseTakesTheEquippedIdsBeforeTheBags) {
    open(playerRecord({trinkle(1, "equipped")}, {trinkle(3, "stash")}));
    select("Trinkle 3");
    select("Trinkle 1");
    // The reverse of the drop request, which puts the bag's ids first. The taps here go bag then
    // equipped, so the result cannot come from the order of picking.
    EXPECT_EQ(GamePages::WarehouseIds(GamePages::HomeSelected()), (std::vector<json>{1, 3}));
}

TEST(HomeDecisions, ThePlateTagsAGuildMemberAndShowsARankOnlyWhenTheSummaryHasOne) {
    const json data = {{"user_name", "wren"},
                       {"money_premium", 12500},
                       {"level", 4},
                       {"experience", 1500},
                       {"experience_for_nextlevel", {{"total", 2000}}}};
    struct Case {
        json guild;
        json summary;
        std::string name;
        std::optional<std::string> rank;
    };
    // Guild and summary vary on their own. A null summary and an empty one both give no rank, and
    // a null guild leaves the name without a tag; the other texts stay the same throughout.
    const Case cases[] = {
        {{{"shortname", "OWL"}}, {{"rank", 1234}}, "[OWL] wren", "1,234"},
        {nullptr, {{"rank", 7}}, "wren", "7"},
        {{{"shortname", "OWL"}}, json::object(), "[OWL] wren", std::nullopt},
        {nullptr, nullptr, "wren", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto texts = GamePages::HomePlateTexts(
            records::readPlayerFace({{"data", data}, {"guild", c.guild}, {"summary", c.summary}}));
        EXPECT_EQ(texts.name, c.name);
        EXPECT_EQ(texts.rank, c.rank) << c.name;
        EXPECT_EQ(texts.cash, "12,500");
        EXPECT_EQ(texts.level, "4");
        EXPECT_EQ(texts.xp, "1,500/2,000");
    }
}

TEST(HomeDecisions, DropAsksForARareOrFineTrinkleLookedUpInTheListItWasPickedFrom) {
    // Some records leave out rarity or quality, as a loose server record may. A missing value does
    // not count as rare or fine, so the one that is present decides.
    const json player = {
        {"items_equipped",
         {{"1", {{"id", 1}, {"rarity", 1}, {"quality", 1}}}, {"2", {{"id", 2}, {"rarity", 8}}}}},
        {"items_stashed",
         {{"3", {{"id", 3}, {"rarity", 7}}},
          {"4", {{"id", 4}, {"quality", 9}}},
          {"5", {{"id", 5}, {"rarity", 6}, {"quality", 8}}}}},
    };
    struct Case {
        GamePages::HomeSelection selection;
        bool asks;
    };
    // The text "4" finds the trinkle with id 4. The last case picks id 3 on the equipped side: the
    // rare trinkle 3 is in the bag, so the lookup among the equipped ones finds nothing and no
    // question is asked.
    const Case cases[] = {
        {{}, false},
        {{.stash = {3}}, true},
        {{.stash = {"4"}}, true},
        {{.equipped = {1}, .stash = {5}}, false},
        {{.equipped = {2}}, true},
        {{.equipped = {3}}, false},
    };
    for (const auto& c : cases) {
        const auto equipped = records::readTrinkleMap(player["items_equipped"]).valueOr();
        const auto stashed = records::readTrinkleMap(player["items_stashed"]).valueOr();
        EXPECT_EQ(GamePages::DropNeedsConfirmation(equipped, stashed, c.selection), c.asks)
            << json(c.selection.equipped) << json(c.selection.stash);
    }
}

TEST(HomeDecisions, TheWarehouseTakesEquippedIdsThenBagIdsEachOnce) {
    struct Case {
        GamePages::HomeSelection selection;
        std::vector<json> ids;
    };
    // Within a side the order of picking stays, so {4, 3} is not sorted. An id picked on both
    // sides goes out once, in the form met first: equipped 5 and the bag's "5" become one 5,
    // followed by 6.
    const Case cases[] = {
        {{}, {}},
        {{.equipped = {1}, .stash = {3}}, {1, 3}},
        {{.stash = {4, 3}}, {4, 3}},
        {{.equipped = {5}, .stash = {"5", 6}}, {5, 6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePages::WarehouseIds(c.selection), c.ids) << json(c.ids);
    }
}

}  // namespace

namespace {

// The top bar's texts hold for 1 s and 2 s between their fades: in a hold the loop has nothing
// to do until the next fade starts, and draws nothing.
TEST_F(Home, AtRestTheLoopSleepsThroughTheTopBarHoldsAndDrawsOnlyTheFades) {
    harness().enableRendering();
    open(playerRecord({trinkle(1, "equipped")}, {trinkle(3, "stash")}));
    // Lets the movements of the page's opening run out, so that the top bar's fades are what is
    // left.
    harness().advance(5000);
    constexpr double kWindowMs = 50;
    int sleeping = 0;
    for (double at = 0; at < 10'000; at += kWindowMs) {
        auto& runtime = harness().runtime();
        // A window counts as idle when nothing is moving and the next timer is due after the
        // window's end. A timer inside the window may rightly start a fade and draw.
        bool idle =
            !runtime.animating() && runtime.nextDueMs() > harness().clock().nowMs() + kWindowMs;
        long before = harness().framesDrawn();
        harness().advance(kWindowMs);
        if (idle) {
            ++sleeping;
            EXPECT_EQ(harness().framesDrawn(), before) << "a frame in a hold at " << at;
        }
    }
    // Each 3.5 s round holds for 3 s.
    EXPECT_GE(sleeping, 150);
}

}  // namespace
