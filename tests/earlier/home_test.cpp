// The earlier home: the stat sheet, the buttons with the unread dot, the equipped box with its
// bag row and empty slots, where its taps lead, and its energy texts kept in their own wording.
#include "earlier/home.hpp"

#include <gtest/gtest.h>

#include "earlier/screens.hpp"
#include "engine/sdl/loop.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
using testsupport::playerRecord;
using testsupport::trinkle;

struct Visit {
    std::string name;
    json params;
};
// The log is a function's static, so it outlives each test and collects across them. SetUp empties
// it, and the tests rely on that when they count visits.
std::vector<Visit>& stubVisits() {
    static std::vector<Visit> log;
    return log;
}

// Stands in for the pages that home leads to. It notes the page name and a copy of the params,
// then returns an empty group, so a tap can be checked without building the real page.
earlier::GamePages::PageGroup stub(const PageParams& params) {
    stubVisits().push_back({globalRegistry.current_page_name, *params});
    return {.group = engine::display::newGroup()};
}

// Runs home on the earlier screens with records made by hand. The pages its taps open are stubs,
// and their visits are the evidence of where a tap led.
class EarlierHome : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        stubVisits().clear();
        auto screens = earlier::GamePages::screens();
        // The real screens are copied into the table first and the stubs are added behind them,
        // before the router gets the whole table. A stub needs an entry here before a test can
        // follow a tap to it.
        table.assign(screens.begin(), screens.end());
        for (const char* name : {"messaging", "workbench", "trophies", "stash", "trinkle_detail"}) {
            table.push_back({name, stub});
        }
        earlier::GamePages::UseRouter(table);
    }
    std::vector<earlier::GamePages::PageEntry> table;
    // Replaces the whole player record and builds home from it. A later change to the caller's own
    // record has no effect until it is shown again.
    void show(const json& record) {
        user::info = record;
        open("home");
    }
    // The registry holds the texts weakly, so a text that has been removed comes back as null.
    // Fetch it again after a rebuild instead of keeping the pointer.
    std::shared_ptr<engine::display::Text> item(const std::string& name) {
        return globalRegistry.display_items[name].lock();
    }
    // The stat sheet's own texts, beside the top bar's of the same names.
    std::shared_ptr<engine::display::Text> sheetItem(const std::string& name) {
        return globalRegistry.registeredPageItems[name].lock();
    }
};

TEST_F(EarlierHome, TheStatSheetNamesTheGuildRankAndEveryFigure) {
    // One trinkle is equipped and one is in the stash, so the sheet's 10 attack and 5 defense come
    // from the first alone.
    json record = playerRecord({trinkle(1, "equipped"), trinkle(2, "stash")}, {});
    record["guild"] = {{"shortname", "OWL"}};
    record["summary"] = {{"rank", 3}};
    record["data"]["level"] = 1234;
    show(record);
    for (const char* text :
         {"[OWL] wren", "Rank: 3", "Attack: 10", "Defense: 5", "Energy: 5", "recharging",
          "Gold: 1,200", "Cash: 12,500", "Level: 1,234", "XP: 1,500/2,000"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    // Without a guild the name stands bare, with no empty brackets, and without a summary the rank
    // line is left out.
    record.erase("guild");
    record.erase("summary");
    // At 10 the energy is full, which changes the status text and empties the countdown.
    record["data"]["energy"] = 10;
    show(record);
    EXPECT_TRUE(showing("wren"));
    EXPECT_FALSE(showing("[OWL] wren"));
    EXPECT_EQ(countTexts("Rank: 3"), 0);
    EXPECT_TRUE(showing("at max energy"));
    EXPECT_EQ(sheetItem("energytime_text")->text(), "") << "no countdown at max energy";
    // The picture is written for people to look at. No expectation compares it.
    engine::sdl::writeScreenshot(harness().stage(), 2,
                                 testsupport::binaryDir() + "/earlier_home.png");
}

TEST_F(EarlierHome, TheBoxHoldsEveryEquippedTrinkleAndFillsTheSlotsLeft) {
    struct Case {
        int equipped, slots, empty;
    };
    // The empty rows are the slots less the equipped trinkles: 4 - 2 = 2 and 3 - 0 = 3. With 5
    // equipped in 3 slots the count stops at 0, and all five trinkles are still listed.
    const Case cases[] = {{2, 4, 2}, {0, 3, 3}, {5, 3, 0}};
    for (const auto& c : cases) {
        std::vector<json> trinkles;
        for (int id = 1; id <= c.equipped; ++id) {
            trinkles.push_back(trinkle(id, "equipped"));
        }
        json record = playerRecord(trinkles, {});
        record["data"]["numslots"] = c.slots;
        show(record);
        EXPECT_EQ(countTexts(" - Empty Slot - "), c.empty) << c.equipped << "/" << c.slots;
        EXPECT_EQ(countTexts("Duffel Bag"), 1);
        for (int id = 1; id <= c.equipped; ++id) {
            EXPECT_EQ(countTexts("Trinkle " + std::to_string(id)), 1) << id;
        }
    }
}

TEST_F(EarlierHome, SumsLeaveOutTrinklesNotEquippedWhileTheListShowsThem) {
    // Both trinkles are in the record's list, but 10 is the figure that a single equipped one
    // gives in the stat sheet's test.
    show(playerRecord({trinkle(1, "equipped"), trinkle(3, "stash")}, {}));
    EXPECT_TRUE(showing("Attack: 10"));
    EXPECT_EQ(countTexts("Trinkle 3"), 1);
}

TEST_F(EarlierHome, TheMessagesDotCountsUnreadMessages) {
    struct Case {
        int unread;
        const char* dot;  // null: no dot
    };
    // No unread messages give no dot, 4 is shown as its digit, and 12 is shortened to a plus sign.
    const Case cases[] = {{0, nullptr}, {4, "4"}, {12, "+"}};
    for (const auto& c : cases) {
        json record = playerRecord({}, {});
        record["unread_messages"] = json::array({{{"type", "direct"}, {"num", c.unread}}});
        show(record);
        // Both possible dot texts are added up, so a wrong or a second dot fails the count as well
        // as a missing one.
        EXPECT_EQ(countTexts("+") + countTexts("4"), c.dot ? 1 : 0) << c.unread;
        if (c.dot) {
            EXPECT_TRUE(showing(c.dot));
        }
    }
}

TEST_F(EarlierHome, TapsOpenTheirPages) {
    json sword = trinkle(1, "equipped");
    show(playerRecord({sword}, {}));
    harness().tap(harness().findText("Messages"));
    // The tap before has left home, so the page is shown again before each new one.
    show(playerRecord({sword}, {}));
    harness().tap(harness().findText("Duffel Bag"));
    show(playerRecord({sword}, {}));
    auto name = harness().findText("Trinkle 1");
    ASSERT_NE(name, nullptr);
    // The tap falls on the left edge of the name, and the stub log must still hold only the two
    // visits from before.
    harness().tapAt(name->contentBounds().xMin, name->contentBounds().yMin + 2);
    EXPECT_EQ(stubVisits().size(), 2u) << "a tap left of the detail zone leads nowhere";
    harness().tapAt(gameWidth() - 30, name->contentBounds().yMin + 2);
    harness().advance(300);
    const auto& pages = stubVisits();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].name, "messaging");
    EXPECT_EQ(pages[1].name, "stash");
    EXPECT_EQ(pages[1].params.value("slide", false), true);
    EXPECT_EQ(pages[2].name, "trinkle_detail");
    // The detail page gets the whole trinkle record and not just its id.
    EXPECT_EQ(pages[2].params["item"], sword);
}

TEST_F(EarlierHome, TheModelsUpdatesKeepEachScreensWording) {
    json record = playerRecord({}, {});
    record["data"]["energy_nexttick"] = 30;
    show(record);
    // One update takes the 30 down to 29. The same number must reach two texts registered under
    // one name, each in the wording of its own screen.
    user::updateTimers();
    EXPECT_EQ(sheetItem("energytime_text")->text(), "29 secs");
    EXPECT_EQ(item("energytime_text")->text(), "(29)") << "the top bar's countdown goes on too";
    user::info["data"]["energy"] = 10;
    // Rebuilds home from the changed record, so the texts are looked up afresh below and not held
    // from before.
    user::updateStats();
    // updateStats rebuilt home, whose texts read the same.
    EXPECT_EQ(item("energy_home")->text(), "Energy: 10");
    EXPECT_EQ(sheetItem("energy_home_status")->text(), "at max energy");
    EXPECT_EQ(item("energy_home_status")->text(), "[max]");

    struct Case {
        const user::EnergyWording& wording;
        json charging, seconds;
        const char *status, *countdown;
    };
    // The two wordings are asked directly, without a screen. A null number of seconds means that
    // nothing is counting, and both answer it with an empty text.
    const Case cases[] = {
        {user::statStripWording(), true, 12, "[chrg]", "(12)"},
        {user::statStripWording(), false, nullptr, "[max]", ""},
        {earlier::GamePages::HomeEnergyWording(), true, 12, "recharging", "12 secs"},
        {earlier::GamePages::HomeEnergyWording(), false, nullptr, "at max energy", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.wording.status(c.charging), c.status);
        EXPECT_EQ(c.wording.countdown(c.seconds), c.countdown);
    }
}

}  // namespace
