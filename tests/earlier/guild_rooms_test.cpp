// The earlier guild bank, warehouse, for-sale results and activity log against the development
// server, in tomas's Fogwardens (guild 1): who may withdraw, the warehouse's viewers, a price set
// in place as a whole number, the for-sale blocks with their detail zone, and the log's pages and
// strip.
#include "earlier/guild_rooms.hpp"

#include <gtest/gtest.h>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/registry.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/guild_rooms.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;
using screens_test::lastActionParamsOf;

// The base SetUp has to run first, because the switch to the earlier screens works on the fixture
// it has prepared. The tests read back where a tap led through visitsOf and current_page_name.
class EarlierRooms : public screens_test::GuildRooms {
  protected:
    void SetUp() override {
        GuildRooms::SetUp();
        earlier_test::useEarlierScreens(*this,
                                        {"trinkle_detail", "stash", "home", "main", "guild_list"});
    }
    // The x comes from the screen's width and only the y from the text, so the tap lands 40 short
    // of the right edge however long the name is. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    void tapAtRight(const std::string& name) {
        auto text = harness().findText(name);
        ASSERT_NE(text, nullptr) << name;
        harness().tapAt(gameWidth() - 40, text->contentBounds().yMin + 4);
        harness().advance(400);
    }
    // Tomas takes one gold out of the bank, once per note.
    void withdraw(int times) {
        // Each pass is a request of its own made straight to the server, so a screen that is
        // already open learns of the new notes only when it fetches again.
        for (int i = 0; i < times; ++i) {
            asTomas("api/guild_bank_remove", {{"money", "1"}});
        }
    }
};

TEST_F(EarlierRooms, OnlyTheMasterAndOfficersWithdrawFromTheBank) {
    miraJoinsFogwardens();
    visit("guild_bank");
    for (const char* text : {"Fogwardens [FOG]", "Master:", "tomas", "Gold:", "2,500", "Deposit",
                             "View Deposits", "View Withdrawals", "Guild Bank"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    // The member sees the same figures and the deposit button as the master would, so the missing
    // Withdraw is the one thing that tells the roles apart here.
    EXPECT_EQ(countTexts("Withdraw"), 0) << "a plain member";
    tapText("View Withdrawals");
    EXPECT_EQ(globalRegistry.current_page_name, "guild_registry");
    // The button chooses the log's filter, so the request must carry the note type and not just
    // open the log on all notes.
    EXPECT_EQ(lastActionParamsOf(*this, "api/register_get")["notetype"], "moneyout");

    // The second half repeats the visit as the guild's master, whose own name is replaced by
    // "You!".
    signInAsTomas();
    visit("guild_bank");
    EXPECT_TRUE(showing("You!"));
    tapText("Withdraw");
    ASSERT_TRUE(showing("Withdraw Gold from [FOG]"));
    type("money", "500");
    // The page's button under the dialog also reads Withdraw, so the tap must go to the topmost
    // text of that name.
    tapTopmost("Withdraw");
    EXPECT_EQ(globalRegistry.current_page_name, "guild_bank");
    // 2,500 less the 500 typed above leaves 2,000. The page shows it after the dialog has led back
    // to guild_bank.
    EXPECT_TRUE(showing("2,000")) << "the bank fetched afresh";
}

// Nobody joins a guild here, so the bank's fetch fails and the player ends on the guild list with
// the server's message shown over it.
TEST_F(EarlierRooms, AGuildlessPlayersBankGoesToTheListWithTheError) {
    visit("guild_bank");
    EXPECT_EQ(globalRegistry.current_page_name, "guild_list");
    EXPECT_TRUE(showing("Guild not found"));
}

TEST_F(EarlierRooms, TheWarehouseShowsEachViewerTheirPart) {
    // The order of the cases matters: the visitor must come before the member, since joining is
    // not undone between rounds, and the master comes last because he needs another sign-in.
    const struct {
        const char* viewer;
        bool notes, manages;
    } cases[] = {{"visitor", false, false}, {"member", true, false}, {"master", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer);
        if (std::string(c.viewer) == "member") {
            miraJoinsFogwardens();
        } else if (std::string(c.viewer) == "master") {
            signInAsTomas();
        }
        // The guild is named in the params because the visitor has none of his own to fall back
        // on.
        visit("guild_warehouse", {{"guild_id", 1}});
        EXPECT_TRUE(showing("Moth Lantern"));
        EXPECT_TRUE(showing("300 Gold"));
        EXPECT_TRUE(showing(" - Empty Slot - "));
        // The flags are compared with showing itself, so a case with false also proves that the
        // text is absent. Notes appear from membership on, while the sale and removal buttons need
        // the master.
        EXPECT_EQ(showing("Polished"), c.notes);
        EXPECT_EQ(showing("slot donated by tomas"), c.notes);
        EXPECT_EQ(showing("Not for Sale"), c.manages);
        EXPECT_EQ(showing("Remove From Warehouse"), c.manages);
        tapText("Moth Lantern");
        // The tap on a row selects it only for a viewer who manages the warehouse. For the other
        // two the selection stays empty.
        EXPECT_EQ(GamePages::SelectedIds("selected").size(), c.manages ? 1u : 0u);
    }
}

TEST_F(EarlierRooms, TheMasterPicksRemovesAndPricesInWholeGold) {
    signInAsTomas();
    visit("guild_warehouse");
    // Without a guild_id in the visit the page fills in the player's own guild, and the params
    // show which one it chose.
    EXPECT_EQ(field(*globalRegistry.current_page_params, "guild_id"), 1) << "the own guild";
    // A tap toggles a row. The Lantern goes on, the Eye goes on, then the Lantern goes off again,
    // which leaves 702 alone.
    tapText("Moth Lantern");
    tapText("Glass Eye");
    tapText("Moth Lantern");
    EXPECT_EQ(GamePages::SelectedIds("selected"), (std::vector<json>{702})) << "the Glass Eye";

    tapText("Not for Sale");
    ASSERT_TRUE(showing("Edit Sale of Glass Eye"));
    // A negative number, a fraction and a word are each refused. The dialog stays open after every
    // try, so the next value can be typed into the same field.
    for (const char* bad : {"-5", "2.5", "lots"}) {
        type("sale_price", bad);
        tapTopmost("Set Price");
        EXPECT_TRUE(showing("Edit Sale of Glass Eye")) << bad;
    }
    // The refusals happen before sending: three taps on Set Price have produced no request at all.
    EXPECT_EQ(received("api/warehouse_edit"), 0);
    type("sale_price", "2500");
    tapTopmost("Set Price");
    EXPECT_TRUE(showing("2,500 Gold")) << "the button in place";
    // The one fetch is that of the visit above, so the new price was written into the existing
    // button and the page was not loaded again.
    EXPECT_EQ(received("api/warehouse_get"), 1) << "no rebuild";
    tapText("2,500 Gold");
    tapTopmost("Delist Item");
    EXPECT_TRUE(showing("Not for Sale"));

    tapText("Remove From Warehouse");
    // The ids travel as text, and the selection made before the price dialog has survived both the
    // pricing and the delisting.
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/warehouse_remove")["trinkleids"], "702");
    EXPECT_EQ(globalRegistry.current_page_name, "home") << "where the guild model goes";
}

TEST_F(EarlierRooms, ForSaleBlocksShowPriceAndTagAndOnlyTheRightEndOpensTheTrinkle) {
    json lantern = testsupport::trinkle(5, "warehouse");
    lantern["name"] = "Moth Lantern";
    // Three slots cover three lookups. The first finds both its trinkle and guild 1, the second
    // finds the trinkle but no guild 9, and the third names trinkle 6, which the trinkle map
    // lacks.
    const json results = {{"slots",
                           {{{"trinkleid", 5}, {"sale_price", 25000}, {"ownerid", 1}},
                            {{"trinkleid", 5}, {"sale_price", 10}, {"ownerid", 9}},
                            {{"trinkleid", 6}, {"sale_price", 7}, {"ownerid", 1}}}},
                          {"trinklehash", {{"5", lantern}}},
                          {"guildhash", {{"1", {{"shortname", "FOG"}}}}}};
    visit("trinkleforsale", {{"results", results}});
    for (const char* text :
         {"Search Again", "Trinkle For Sale:", "25,000 Gold", "10 Gold", "Trinkle For Sale"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    // Two blocks show the Lantern, at 25,000 and at 10, but only the first has an owner in
    // guildhash, hence one tag.
    EXPECT_EQ(countTexts("[FOG]"), 1) << "no tag for a guild not in the map";
    EXPECT_FALSE(showing("7 Gold")) << "a missing trinkle keeps only its line";
    auto name = harness().findText("Moth Lantern");
    // This tap and the next share the same height and differ only in x, so the result depends on
    // the detail zone alone.
    harness().tapAt(100, name->contentBounds().yMin + 4);
    harness().advance(400);
    EXPECT_TRUE(visitsOf("trinkle_detail").empty());
    tapAtRight("Moth Lantern");
    ASSERT_EQ(visitsOf("trinkle_detail").size(), 1u);
    EXPECT_EQ(visitsOf("trinkle_detail")[0]["backtrack_page"], "trinkleforsale");

    // An empty slot list is a valid result and gives the empty state, even with both maps left
    // out.
    visit("trinkleforsale", {{"results", {{"slots", json::array()}}}});
    EXPECT_TRUE(showing("No trinkle found"));
    tapTopmost("Search Again");
    EXPECT_TRUE(showing("Find Trinkle For Sale"));
    GameUtils::KillModal();

    // With no results at all the page has nothing to draw and hands over to main.
    visit("trinkleforsale");
    EXPECT_EQ(globalRegistry.current_page_name, "main") << "the More menu of this generation";
}

TEST_F(EarlierRooms, TheLogPagesThirtyNotesAndHasAtLeastOnePage) {
    signInAsTomas();
    visit("guild_registry", {{"registry", {{"notes", json::array()}}}, {"api_call", true}});
    EXPECT_TRUE(showing("Activity Log"));
    EXPECT_TRUE(showing("- none -"));
    // The count is taken after the page is up, so the comparison below covers the tap on the arrow
    // alone.
    const int fetches = received("api/register_get");
    tapTopmost(">");
    EXPECT_EQ(received("api/register_get"), fetches) << "no page after the only one";

    // One more than a page holds: 31 notes split into 30 and 1.
    withdraw(31);
    visit("guild_registry", {{"notetype", "moneyout"}});
    EXPECT_EQ(globalRegistry.current_registry_subnav, "moneyout");
    EXPECT_EQ(countTexts("moneyout"), 30);
    tapTopmost(">");
    const json sent = lastActionParamsOf(*this, "api/register_get");
    // The start is an offset in notes and not a page number, so page two begins at 30. The filter
    // must go along, or the second page would come from the unfiltered log.
    EXPECT_EQ(sent["start"], "30");
    EXPECT_EQ(sent["notetype"], "moneyout");
    EXPECT_EQ(countTexts("moneyout"), 1);
    EXPECT_NE(image("images/buttons/guildlog_sale_UP.png"), nullptr) << "the master's strip";

    // A visit without a note type must clear the filter left by the previous one, and the key is
    // then left out of the request instead of being sent empty.
    visit("guild_registry");
    EXPECT_EQ(globalRegistry.current_registry_subnav, "");
    EXPECT_FALSE(lastActionParamsOf(*this, "api/register_get").contains("notetype"));
}

}  // namespace
