// The earlier guild hall against the development server, tomas (player 2) mastering the
// Fogwardens (guild 1): what the master, an officer, a plain member and a visitor each see, the
// text buttons and where they lead, the master's row controls apart from the row's own tap, and
// the hall that has no guild to show.
#include "earlier/guild_detail.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "screens/guild_detail.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/guild_rooms.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Checks the guild hall at two levels. The plain tests feed records to the functions that choose
// labels, button rows and the tappable width of a member's row, without a server. The fixture
// tests visit the hall as mira, or as tomas once he signs in, and follow taps to the pages that
// open, which are recorded in visits instead of the hall itself. A test that leaves the hall must
// visit it again before the next tap, and a change of membership must reach the server before the
// visit that shows it.
class EarlierHall : public screens_test::GuildRooms {
  protected:
    void SetUp() override {
        GuildRooms::SetUp();
        earlier_test::useEarlierScreens(*this, {"opponent_detail", "guild_list", "guild_monsters",
                                                "guild_forum", "guild_warehouse", "guild_bank"});
    }
    void visitHall(json params = {{"guild_id", 1}}) { visit("guild_detail", std::move(params)); }
    // Gives the names in the order of opening, so back() is the latest page. The hall adds no
    // entry of its own, which lets the tests take an empty list as proof that a tap stayed in the
    // hall.
    std::vector<std::string> openedPages() const {
        std::vector<std::string> names;
        for (const auto& visit : visits) {
            names.push_back(visit.name);
        }
        return names;
    }
};

// The viewer rules of the live hall, with the earlier hall's own labels and buttons.
TEST(EarlierHallRoles, EachViewerGetsTheButtonsOfTheirRole) {
    // The view is worked out from two sides: record is the guild's reply and player the viewer's
    // own data. Membership follows from the guild ids matching, and the officer's id is text on
    // one side and a number on the other to show that both forms match. A player without a guildid
    // counts as a visitor.
    const struct {
        const char* viewer;
        json record, player;
        const char* description;
        const char* standing;
        bool member, activityLog;
    } cases[] = {
        {"master",
         {{"guild", {{"id", 1}}}, {"is_master", true}, {"is_guild_master", true}},
         {{"data", {{"guildid", 1}}}, {"is_guild_master", true}},
         "edit desc",
         "Membership",
         true,
         true},
        {"officer",
         {{"guild", {{"id", 1}}}, {"is_guild_officer", true}},
         {{"data", {{"guildid", "1"}}}, {"is_guild_officer", true}},
         "read full",
         "Resign",
         true,
         true},
        {"member",
         {{"guild", {{"id", 1}}}},
         {{"data", {{"guildid", 1}}}},
         "read full",
         "Resign",
         true,
         false},
        {"member of another guild",
         {{"guild", {{"id", 1}}}},
         {{"data", {{"guildid", 3}}}},
         "read full",
         "Apply",
         false,
         false},
        {"guildless",
         {{"guild", {{"id", 1}}}},
         {{"data", json::object()}},
         "read full",
         "Apply",
         false,
         false},
    };
    for (const auto& c : cases) {
        // The dereference needs a record that readGuildInfo accepts, so each case carries a guild
        // with an id.
        const auto view = GamePages::GuildHallView(*records::readGuildInfo(c.record),
                                                   records::readPlayerFace(c.player));
        EXPECT_EQ(earlier::GamePages::HallDescriptionLabel(view.managing), c.description)
            << c.viewer;
        EXPECT_EQ(view.standing_button, c.standing) << c.viewer;
        EXPECT_EQ(view.own, c.member) << c.viewer;
        EXPECT_EQ(view.activity_log, c.activityLog) << c.viewer;
    }
}

TEST(EarlierHallRoles, MembersAndVisitorsGetTheirButtonRowsAndTheShownModeIsInactive) {
    // Flattens the rows into one list for comparison: "-" after a label marks an inactive button
    // and "|" closes a row. For a visitor in the trophycase mode the second row becomes
    // "Trophies-", "Achievements", "|".
    auto labels = [](bool member, const json& mode) {
        std::vector<std::string> shown;
        for (const auto& row : earlier::GamePages::HallButtons(member, mode)) {
            for (const auto& button : row) {
                shown.push_back(button.label + (button.inactive ? "-" : ""));
            }
            shown.push_back("|");
        }
        return shown;
    };
    using Labels = std::vector<std::string>;
    EXPECT_EQ(labels(true, nullptr), (Labels{"Warehouse", "Jobs", "Lounge", "|", "Trophies", "Bank",
                                             "Achievements", "|"}));
    EXPECT_EQ(labels(false, nullptr),
              (Labels{"For Sale", "Give Gold", "|", "Trophies", "Achievements", "|"}));
    EXPECT_EQ(labels(false, "trophycase"),
              (Labels{"For Sale", "Give Gold", "|", "Trophies-", "Achievements", "|"}));
    EXPECT_EQ(labels(true, "achievements"), (Labels{"Warehouse", "Jobs", "Lounge", "|", "Trophies",
                                                    "Bank", "Achievements-", "|"}));
}

TEST(EarlierHallRoles, TheMastersRowsOpenTheReportLeftOfTheirLast170Units) {
    for (double width : {320.0, 480.0}) {
        // A new fixture in each pass, so that gameWidth() belongs to the width under test.
        testsupport::ScreenFixture screen({.width = width, .height = 480});
        // The last 170 units are left to the row's own buttons: with a gameWidth() of 480 the
        // report opens only left of 310.
        EXPECT_DOUBLE_EQ(earlier::GamePages::MemberRowReach(true), gameWidth() - 170) << width;
        // Without those buttons the reach goes past the right edge, so the whole row can be
        // tapped.
        EXPECT_GT(earlier::GamePages::MemberRowReach(false), gameWidth()) << width;
    }
}

TEST_F(EarlierHall, AVisitorSeesTheVisitorButtonsAndApplies) {
    visitHall();
    // The description is shown as its first 15 bytes, "We keep the lam", and three dots. The
    // member list reads as none because mira has not joined and tomas is shown as the master.
    for (const char* text : {"Fogwardens [FOG]", "tomas", "Size:", "TC rank:", "Desc:",
                             "We keep the lam...", "read full", "Apply", " - None - ", "For Sale",
                             "Give Gold", "Trophies", "Achievements", "Guild Hall"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    for (const char* text : {"Warehouse", "Lounge", "Bank", "Guild Activity Log"}) {
        EXPECT_EQ(countTexts(text), 0) << text;
    }
    tapText("read full");
    EXPECT_TRUE(showing("[FOG] description:"));
    EXPECT_TRUE(showing("We keep the lamps lit on the moor."));
    GameUtils::KillModal();
    tapText("Apply");
    EXPECT_TRUE(showing("Application Submitted"));
    GameUtils::KillModal();

    tapText("Trophies");
    // The tap opens the hall again with the mode in its parameters.
    EXPECT_EQ(field(*globalRegistry.current_page_params, "mode"), "trophycase");
    EXPECT_TRUE(showing("Trophy Case"));
    // Holding the page keeps it alive, so its address cannot be reused and the comparison below
    // would notice a newly built page.
    const auto shownPage = globalRegistry.current_page.lock();
    tapText("Trophies");
    EXPECT_EQ(globalRegistry.current_page.lock(), shownPage) << "the mode on show does nothing";

    tapText("For Sale");
    ASSERT_EQ(openedPages().back(), "guild_warehouse");
    EXPECT_EQ(visits.back().params->at("guild_id"), 1);
}

TEST_F(EarlierHall, TheMasterRanksAndBootsAndTheRowsButtonsAreNoTapOnTheRow) {
    // Mira must be a member before tomas opens the hall, since the Promote and Boot buttons belong
    // to a member's row.
    miraJoinsFogwardens();
    signInAsTomas();
    visitHall();
    for (const char* text : {"You!", "edit desc", "Membership", "member", "Promote", "Boot",
                             "Guild Activity Log", "Warehouse", "Jobs", "Lounge", "Bank"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    tapText("Promote");
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/guild_promote")["targetid"], "1");
    EXPECT_TRUE(showing("officer"));
    EXPECT_TRUE(showing("Demote"));
    EXPECT_TRUE(visits.empty()) << "a button is no tap on the row";

    auto name = harness().findText("mira");
    ASSERT_NE(name, nullptr);
    // Aims at x 40, well left of the last 170 units, and just below the top of the name, so the
    // tap meets the row and none of its buttons.
    harness().tapAt(40, name->contentBounds().yMin + 4);
    harness().advance(400);
    ASSERT_EQ(openedPages(), std::vector<std::string>{"opponent_detail"});
    const json& report = *visits[0].params;
    EXPECT_EQ(report["opponent_id"], 1);
    EXPECT_EQ(report["mode"], "scouting");
    EXPECT_EQ(report["backtrack_page"], "guild_detail");
    // The hall's record goes along with the report, so the way back carries the guild it came
    // from.
    EXPECT_EQ(report["backtrack_params"]["guild"]["guild"]["id"], 1);

    visitHall();
    // Drops the report opened above; otherwise the check that Boot opened no page would fail.
    visits.clear();
    tapText("Boot");
    EXPECT_EQ(received("api/guild_remove_member"), 0) << "nothing before the confirmation";
    EXPECT_TRUE(visits.empty()) << "the Boot button is no tap on the row";
    tapTopmost("Boot Member");
    // With mira gone the list is empty again, and the size line shows that the hall itself is
    // still drawn.
    EXPECT_TRUE(showing(" - None - "));
    EXPECT_TRUE(showing("Size:"));
}

TEST_F(EarlierHall, AMemberSeesTheMemberButtonsAndResigns) {
    miraJoinsFogwardens();
    visitHall();
    EXPECT_TRUE(showing("Resign"));
    EXPECT_FALSE(showing("Promote"));
    EXPECT_FALSE(showing("Guild Activity Log"));
    tapText("Lounge");
    EXPECT_EQ(openedPages().back(), "guild_forum");
    visitHall();
    auto name = harness().findText("mira");
    ASSERT_NE(name, nullptr);
    // This spot lies within the last 170 units, where the master's buttons would be. A plain
    // member has none there, so the row takes the tap.
    harness().tapAt(gameWidth() - 40, name->contentBounds().yMin + 4);
    harness().advance(400);
    EXPECT_EQ(openedPages().back(), "opponent_detail") << "any tap on a row counts";
    visitHall();
    tapText("Resign");
    EXPECT_EQ(received("api/guild_remove_self"), 0) << "nothing before the confirmation";
    // The hall and the confirmation both have a "Resign" text; the topmost one belongs to the
    // confirmation.
    tapTopmost("Resign");
    EXPECT_EQ(openedPages().back(), "guild_list");
}

TEST_F(EarlierHall, TheDescriptionIsCutAtFifteenBytesOnAWholeCharacter) {
    // The limit is 15 bytes, not characters. The first text has exactly 15 and stays whole; the
    // second has 16 and loses its last. The third is nine characters of two bytes each in UTF-8,
    // 18 in all: a cut at 15 would split the eighth, so seven characters, 14 bytes, remain.
    const struct {
        const char* description;
        const char* shown;
    } cases[] = {{"exactly fifteen", "exactly fifteen"},
                 {"exactly sixteen!", "exactly sixteen..."},
                 {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
                  "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9..."}};
    for (const auto& c : cases) {
        const json record = {
            {"guild", {{"id", 3}, {"name", "Adder Lane"}, {"description", c.description}}},
            {"master", {{"user_name", "ada"}}},
            {"members", json::array()}};
        // The record comes in with api_call set, so the hall draws it as the result of a fetch and
        // sends no request of its own.
        visitHall({{"guild", record}, {"api_call", true}});
        EXPECT_EQ(countTexts(c.shown), 1) << c.description;
    }
    EXPECT_EQ(received("api/guild_info"), 0) << "the fetch's reopen shows its record";
}

TEST_F(EarlierHall, WithoutARecordOrAGuildTheListShowsTheError) {
    // With neither a guild_id nor a record there is nothing to ask the server for, so the hall
    // gives way to the list without a request.
    visitHall(json::object());
    EXPECT_EQ(globalRegistry.current_page_name, "guild_list");
    EXPECT_TRUE(showing("Guild not found"));
    EXPECT_EQ(received("api/guild_info"), 0);
}

TEST_F(EarlierHall, TheJobsBadgeCountsTheRunningJobsAndShowsPlusAboveNine) {
    signInAsTomas();
    json record = server().payload("api/guild_info", {{"guildid", "1"}}, "2",
                                   "drossmoor-dev-device-2")["data"];
    // Both sides of the limit: 9 is the last count written as a digit, and 10 the first that
    // becomes a plus.
    const std::pair<int, const char*> cases[] = {{1, "1"}, {9, "9"}, {10, "+"}, {12, "+"}};
    for (const auto& [jobs, badge] : cases) {
        // Emptied in each pass because the record is reused; otherwise the jobs of earlier cases
        // would add to the count.
        record["monsters_active"] = json::array();
        for (int i = 0; i < jobs; ++i) {
            record["monsters_active"].push_back({{"id", i + 1}});
        }
        visitHall({{"guild", record}, {"api_call", true}});
        auto dot = image("images/round_notification_bg.png");
        ASSERT_TRUE(dot) << jobs;
        // The label is found by its place beside the dot, as child(1) of their common group, so a
        // change in the order of that group breaks this lookup. The cast gives null if something
        // other than a text stands there.
        auto label = std::dynamic_pointer_cast<engine::display::Text>(dot->parent()->child(1));
        ASSERT_TRUE(label) << jobs;
        EXPECT_EQ(label->text(), badge) << jobs;
    }
}

}  // namespace
