// The guild activity log: paging by 30 notes, the note-type strip of each role, a strip choice
// starting at page 0, the rows' raw type words and ages, and a failed fetch.
#include "screens/guild_registry.hpp"

#include <gtest/gtest.h>

#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;
using screens_test::lastActionParamsOf;

TEST(RegistryView, PagesTotalsAndTheParamsOfAStep) {
    EXPECT_EQ(GamePages::RegistryPage(json::object()), 0);
    // The page may arrive as text and is still read as a number; without one the log starts at
    // page 0.
    EXPECT_EQ(GamePages::RegistryPage({{"page", "2"}}), 2);
    EXPECT_EQ(GamePages::RegistryTotal(*records::readRegisterPage(json::object())), 0);
    EXPECT_EQ(GamePages::RegistryTotal(*records::readRegisterPage({{"num_total_notes", "31"}})),
              31);
    // Without a note type the key is left out altogether, not sent as null, so the step stays in
    // the unfiltered log.
    EXPECT_EQ(GamePages::RegistryPageParams(nullptr, 1), (json{{"page", 1}}));
    EXPECT_EQ(GamePages::RegistryPageParams("moneyout", 1),
              (json{{"page", 1}, {"notetype", "moneyout"}}));
}

class ActivityLog : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    ActivityLog() : ScreenFixture({.devServer = true}) { GamePages::registerScreens(); }
    void SetUp() override { screens_test::signInAsTomas(*this); }
    // Goes through the page change that players use and waits for the fetch, so callers can check
    // the finished page straight away.
    void visit(json params = json::object()) {
        GamePages::ChangePage("guild_registry", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // Waits for replies after the tap, so a fetch it causes is counted by the time this returns.
    // The assertion ends only this helper, not the test that called it.
    void tap(const engine::display::ObjectPtr& object) {
        ASSERT_NE(object, nullptr);
        harness().tap(object);
        awaitReplies(*this);
        harness().advance(1000);  // the next tap is no double tap
    }
    // Tomas takes one gold out of the bank, once per note.
    void withdraw(int times) {
        for (int i = 0; i < times; ++i) {
            // Player 2 and the device id make this Tomas's request whoever is signed in. Each call
            // must succeed, since the page counts below rely on one note per withdrawal.
            ASSERT_EQ(server().payload("api/guild_bank_remove", {{"money", "1"}}, "2",
                                       "drossmoor-dev-device-2")["success"],
                      1);
        }
    }
    // Rows show the raw type word, so counting that word counts the withdrawal notes on show.
    int noteRows() { return countTexts("moneyout"); }
};

TEST_F(ActivityLog, TheMastersLogShowsEveryTypeWithTheWholeStrip) {
    visit();
    json sent = lastActionParamsOf(*this, "api/register_get");
    // The whole set of params is compared, which also proves that no note type is sent when none
    // was chosen.
    EXPECT_EQ(sent,
              (json{{"ownertype", "guild"}, {"ownerid", "1"}, {"max", "30"}, {"start", "0"}}));
    for (const char* text :
         {"Activity Log", "tomas added Glass Eye", "salechange", "warehouseadd", "moneyin"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    for (const char* entry : {"guildlog_sale", "guildlog_add", "guildlog_remove", "guildlog_cashin",
                              "guildlog_cashout"}) {
        EXPECT_NE(image("images/buttons/" + std::string(entry) + "_UP.png"), nullptr) << entry;
    }
    // This entry belongs to the strip of plain members, and the master's strip replaces it instead
    // of adding to it.
    EXPECT_EQ(image("images/buttons/guildbank_viewdeposit_UP.png"), nullptr);
}

TEST_F(ActivityLog, ThirtyNotesMakeOnePageAndAThirtyFirstASecondOfOneRow) {
    withdraw(30);
    visit({{"notetype", "moneyout"}});
    EXPECT_EQ(noteRows(), 30);
    // The count is taken before the tap: 30 notes fill page 0 exactly, so the arrow has nowhere to
    // go and must not fetch.
    const int fetches = received("api/register_get");
    tap(harness().findText(">"));
    EXPECT_EQ(received("api/register_get"), fetches);

    withdraw(1);
    // A new visit is needed for the page to learn that the total is now 31.
    visit({{"notetype", "moneyout"}});
    tap(harness().findText(">"));
    json sent = lastActionParamsOf(*this, "api/register_get");
    // The request carries an offset in notes, 1 times 30, while the page's own params keep the
    // page number 1. The note type has to survive the step.
    EXPECT_EQ(sent["start"], "30");
    EXPECT_EQ(sent["notetype"], "moneyout");
    EXPECT_EQ(noteRows(), 1);
    EXPECT_EQ(field(*globalRegistry.current_page_params, "page"), 1);
}

TEST_F(ActivityLog, AStripChoiceStartsItsTypeAtPageZero) {
    withdraw(31);
    // Starts on the second page on purpose, so a page number carried over to the new type would
    // show as a start of 30.
    visit({{"notetype", "moneyout"}, {"page", 1}});
    EXPECT_EQ(globalRegistry.current_registry_subnav, "moneyout");
    tapImage("images/buttons/guildlog_cashin_UP.png");
    awaitReplies(*this);
    json sent = lastActionParamsOf(*this, "api/register_get");
    EXPECT_EQ(sent["notetype"], "moneyin");
    EXPECT_EQ(sent["start"], "0");
    EXPECT_TRUE(showing("tomas deposited 2500 gold"));
    EXPECT_EQ(noteRows(), 0);
}

TEST_F(ActivityLog, APlainMemberGetsTheTwoBankEntries) {
    ASSERT_EQ(server().payload("api/guild_apply", {{"guildid", "1"}})["success"], 1);
    // The guild's side has to list the applications first, because the id needed to accept one is
    // known only from that list.
    json lists = server().payload("api/guild_solicitations", {{"guildid", "1"}}, "2",
                                  "drossmoor-dev-device-2");
    ASSERT_EQ(lists["data"]["applys"].size(), 1u);
    ASSERT_EQ(server().payload("api/guild_apply_accept",
                               {{"applyid", idText(lists["data"]["applys"][0]["id"])}}, "2",
                               "drossmoor-dev-device-2")["success"],
              1);
    // Signing in comes after the acceptance, so the player's data already shows the membership.
    screens_test::signInAsMira(*this);
    visit({{"notetype", "moneyin"}});
    EXPECT_TRUE(showing("tomas deposited 2500 gold"));
    // The entry of the type on show is disabled.
    EXPECT_NE(imageAtAnyAlpha("images/buttons/guildbank_viewdeposit_UP.png"), nullptr);
    EXPECT_NE(image("images/buttons/guildbank_viewwithdrw_UP.png"), nullptr);
    EXPECT_EQ(image("images/buttons/guildlog_sale_UP.png"), nullptr);
}

TEST_F(ActivityLog, AFailedFetchGoesToTheHallAndShowsTheError) {
    // The hall is opened first, so there is a loaded page to fall back on and a fetch count to
    // compare with.
    GamePages::ChangePage("guild_detail", std::make_shared<json>(json{{"guild_id", 1}}));
    awaitReplies(*this);
    const int halls = received("api/guild_info");
    // The fault hits a single request of this one action; others are answered as usual.
    control("/_control/fault?action=api/register_get&kind=error&count=1&error=Log%20closed");
    visit();
    EXPECT_EQ(globalRegistry.current_page_name, "guild_detail");
    EXPECT_TRUE(showing("Fogwardens"));
    EXPECT_TRUE(showing("Log closed"));
    // The hall is shown again from what it already had: the count has not moved.
    EXPECT_EQ(received("api/guild_info"), halls);
}

TEST_F(ActivityLog, NotesAgeAgainstTheCorrectedClockAndAnEmptyLogSaysNone) {
    const json registry = {{"num_total_notes", 2},
                           {"notes",
                            {{{"created", 970}, {"notetype", "moneyout"}, {"note", "old"}},
                             {{"created", 2000}, {"notetype", "moneyin"}, {"note", "ahead"}}}}};
    // With no offset the corrected clock equals the one set below, so the note created at 970 is
    // 30 seconds old at 1000.
    GameContent::info["time_offset"] = 0;
    harness().clock().setOsTime(1000);
    open("guild_registry", {{"registry", registry}, {"api_call", true}});
    EXPECT_TRUE(showing("30s"));
    // This note was created 1000 seconds ahead of the clock and must still get its row.
    EXPECT_TRUE(showing("ahead"));
    // The total is left out as well, so the empty text must appear without one.
    open("guild_registry", {{"registry", {{"notes", json::array()}}}, {"api_call", true}});
    EXPECT_TRUE(showing("- none -"));
}

}  // namespace
