// The guild warehouse: who sees what, the price labels, and against the development server the
// visitor's, member's and manager's views, picking trinkles, setting and clearing a price in place
// and taking trinkles out.
#include "screens/guild_warehouse.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/page-variables.hpp"
#include "tests/screens/guild_rooms.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Builds the player record that the view tests read. A null guildId leaves data.guildid out
// altogether, so "no guild" means a missing key, not a key holding null. The two rank flags are
// set either way, which lets a case pair a rank with no guild.
json playerIn(json guildId, bool master, bool officer) {
    json player = {
        {"data", json::object()}, {"is_guild_master", master}, {"is_guild_officer", officer}};
    if (!guildId.is_null()) {
        player["data"]["guildid"] = guildId;
    }
    return player;
}

// Belonging to the guild comes first and rank second: the master of guild 2 who looks at guild 1
// gets neither flag, and neither does a master whose record has no guild. Ids match across number
// and text, so "1" in the record equals 1 on the page and the other way round.
TEST(GuildWarehouseView, OwnGuildAndManagerFollowThePlayerRecord) {
    struct Case {
        const char* viewer;
        json guildId, player;
        bool own, manager;
    } cases[] = {
        {"no guild", 1, playerIn(nullptr, true, false), false, false},
        {"another guild", 1, playerIn(2, true, false), false, false},
        {"member, the id as text", 1, playerIn("1", false, false), true, false},
        {"officer, the page's id as text", "1", playerIn(1, false, true), true, true},
        {"master", 1, playerIn(1, true, false), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer);
        GamePages::WarehouseView view =
            GamePages::GuildWarehouseView(c.guildId, records::readPlayerFace(c.player));
        EXPECT_EQ(view.own, c.own);
        EXPECT_EQ(view.manager, c.manager);
    }
}

// The for_sale flag decides the label, not the price: a slot with for_sale 0 and a leftover price
// of 300 still reads "Not for Sale". On sale without a sale_price reads as 0 Gold, and numbers
// sent as text count like numbers, so "25000" becomes "25,000 Gold".
TEST(GuildWarehouseView, APriceShowsOnlyWhileOnSale) {
    struct Case {
        json slot;
        const char* text;
        bool forSale;
    } cases[] = {
        {{{"for_sale", 1}, {"sale_price", 1500}}, "1,500 Gold", true},
        {{{"for_sale", "1"}, {"sale_price", "25000"}}, "25,000 Gold", true},
        {{{"for_sale", 1}}, "0 Gold", true},
        {{{"for_sale", 0}, {"sale_price", 300}}, "Not for Sale", false},
        {json::object(), "Not for Sale", false},
    };
    for (const Case& c : cases) {
        GamePages::SlotPrice price = GamePages::SlotPriceLabel(records::readWarehouseSlot(c.slot));
        EXPECT_EQ(price.text, c.text) << c.slot.dump();
        EXPECT_EQ(price.for_sale, c.forSale) << c.slot.dump();
    }
}

TEST(GuildWarehouseView, TheOwnGuildIsWrittenIntoParamsWithoutAnId) {
    json params = json::object();
    // With no guild_id in params the player's own guild, 7, is returned and also stored there, so
    // code that later reads params finds the same id.
    EXPECT_EQ(GamePages::WarehouseGuild(params, records::readPlayerFace(playerIn(7, false, false))),
              7);
    EXPECT_EQ(params["guild_id"], 7);
    // An id already given wins over the player's own guild: 3 comes back although the record says
    // 7.
    params = {{"guild_id", 3}};
    EXPECT_EQ(GamePages::WarehouseGuild(params, records::readPlayerFace(playerIn(7, false, false))),
              3);
}

class GuildWarehouse : public screens_test::GuildRooms {
  protected:
    // Asks the server for guild 1's warehouse afresh, so a test can compare what was stored with
    // the copy the page keeps in its params.
    json warehouse() {
        return server().payload("api/warehouse_get", {{"guildid", "1"}}, "2",
                                "drossmoor-dev-device-2")["data"];
    }
    json selected() const { return GamePages::PageVariable("selected"); }
    // A tap on the name in the trinkle's row, well left of its right end.
    void tapRow(const std::string& name) {
        screens_test::tapInList(*this, harness().findText(name));
        // Gives work that the tap put on a short timer time to run before the caller looks at the
        // selection or the visits.
        harness().advance(20);
    }
};

// Glass Eye is listed but is not on sale, and a visitor gets no "Not for Sale" label for it. Of
// the prices, just Moth Lantern's 300 Gold shows.
TEST_F(GuildWarehouse, AVisitorSeesTheTrinklesAndThePricesOfThoseOnSale) {
    visit("guild_warehouse", {{"guild_id", 1}});
    ASSERT_TRUE(onShow("guild_warehouse"));
    for (const char* text : {"Fogwardens [FOG]", "tomas", "Moth Lantern", "Glass Eye", "300 Gold",
                             " - Empty Slot - "}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    for (const char* text :
         {"Polished", "slot donated by tomas", "Not for Sale", "Remove From Warehouse"}) {
        EXPECT_FALSE(showing(text)) << text;
    }
    tapRow("Moth Lantern");
    EXPECT_TRUE(selected().empty()) << "a visitor picks nothing";
}

TEST_F(GuildWarehouse, AMemberAlsoSeesNotesAndDonorsButManagesNothing) {
    miraJoinsFogwardens();
    visit("guild_warehouse");
    ASSERT_TRUE(onShow("guild_warehouse"));
    // The visit passed no guild_id, so this 1 was filled in from mira's own guild after she
    // joined.
    EXPECT_EQ(field(*globalRegistry.current_page_params, "guild_id"), 1);
    EXPECT_TRUE(showing("Polished"));
    // One donor line stands under each of the two trinkles, Moth Lantern and Glass Eye.
    EXPECT_EQ(countTexts("slot donated by tomas"), 2);
    EXPECT_TRUE(showing("300 Gold"));
    EXPECT_FALSE(showing("Not for Sale"));
    EXPECT_FALSE(showing("Remove From Warehouse"));
    tapRow("Glass Eye");
    EXPECT_TRUE(selected().empty());
}

// Starts each test on the warehouse page as a manager. Signing in comes before the visit because
// the page is built for the player known at that moment. If the page does not show, the ASSERT in
// SetUp keeps the test body from running.
class ManagedWarehouse : public GuildWarehouse {
  protected:
    void SetUp() override {
        GuildWarehouse::SetUp();
        signInAsTomas();
        visit("guild_warehouse");
        ASSERT_TRUE(onShow("guild_warehouse"));
    }
};

TEST_F(ManagedWarehouse, PickedTrinklesGoOutOnceEach) {
    EXPECT_TRUE(showing("Remove From Warehouse"));
    // Each tap toggles a trinkle, and a new pick goes to the end. Moth Lantern is 701 and Glass
    // Eye 702, so the selection runs [701], [701, 702], [702], [702, 701].
    tapRow("Moth Lantern");
    tapRow("Glass Eye");
    tapRow("Moth Lantern");
    tapRow("Moth Lantern");
    EXPECT_EQ(GamePages::SelectedIds("selected"), (std::vector<json>{702, 701}));
    tapText("Remove From Warehouse");
    EXPECT_TRUE(onShow("home"));
    auto sent = screens_test::lastParamsOf(*this, "api/warehouse_remove");
    // The ids go out as one comma list in the order of picking, not sorted.
    EXPECT_EQ(sent["trinkleids"], "702,701");
    // Read back from the server: the slots that held trinkles stay in the list and lose their
    // trinkleid.
    json slots = warehouse()["slots"];
    for (const json& slot : slots) {
        EXPECT_FALSE(slot.contains("trinkleid")) << slot.dump();
    }
}

TEST_F(ManagedWarehouse, RemovingNothingIsRefusedAndThePageStays) {
    tapText("Remove From Warehouse");
    EXPECT_TRUE(onShow("guild_warehouse"));
    EXPECT_TRUE(showing("Choose the trinkles to take out"));
    EXPECT_FALSE(screens_test::lastParamsOf(*this, "api/warehouse_remove").contains("trinkleids"));
}

TEST_F(ManagedWarehouse, APriceIsSetAndClearedInPlace) {
    tapText("Not for Sale");
    ASSERT_TRUE(showing("Edit Sale of Glass Eye"));
    EXPECT_FALSE(showing("Delist Item")) << "nothing to delist off sale";
    // A negative price is turned down on the page itself, which is why the count of edit requests
    // is still 0 below.
    type("sale_price", "-5");
    tapTopmost("Set Price");
    EXPECT_TRUE(showing("Edit Sale of Glass Eye")) << "a bad price keeps the dialog";
    EXPECT_EQ(received("api/warehouse_edit"), 0);
    type("sale_price", "1500");
    tapTopmost("Set Price");
    EXPECT_FALSE(showing("Edit Sale of Glass Eye"));
    EXPECT_TRUE(showing("1,500 Gold"));
    EXPECT_FALSE(showing("Not for Sale"));
    // The one fetch counted here is that of the visit in SetUp. The new price is written into the
    // warehouse kept in the page's params, where index 1 is Glass Eye's slot.
    EXPECT_EQ(received("api/warehouse_get"), 1) << "no new fetch";
    EXPECT_EQ((*globalRegistry.current_page_params)["warehouse"]["slots"][1]["for_sale"], 1);

    tapText("1,500 Gold");
    ASSERT_TRUE(showing("Delist Item"));
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/warehouse_edit")["sale_price"], "1500");
    // The dialog opens again with the bare number, not with the "1,500 Gold" of the label, so the
    // field can be sent as it stands.
    EXPECT_EQ(formText("sale_price"), "1500");
    tapTopmost("Delist Item");
    EXPECT_TRUE(showing("Not for Sale"));
    // The count is read before warehouse() puts its own api/warehouse_get to the server.
    EXPECT_EQ(received("api/warehouse_get"), 1);
    EXPECT_EQ(warehouse()["slots"][1]["for_sale"], 0);
}

TEST_F(ManagedWarehouse, TheRightEndOfARowOpensTheTrinkle) {
    auto text = harness().findText("Moth Lantern");
    ASSERT_NE(text, nullptr);
    const auto bounds = text->contentBounds();
    // The tap is at the height of the trinkle's name, halfway between its top and bottom, so it
    // hits the same row as tapRow does. What differs is the place across the row, 40 in from the
    // right edge.
    harness().tapAt(gameWidth() - 40, (bounds.yMin + bounds.yMax) / 2);
    harness().advance(20);
    EXPECT_TRUE(selected().empty()) << "the right end picks nothing";
    ASSERT_EQ(visitsOf("trinkle_detail").size(), 1u);
    EXPECT_EQ(visitsOf("trinkle_detail")[0]["item"]["name"], "Moth Lantern");
}

TEST_F(ManagedWarehouse, AnEmptySlotListKeepsTheRemovalAndNoListHasNone) {
    // As the fetch reopens the page.
    visit("guild_warehouse",
          {{"guild_id", 1}, {"warehouse", {{"slots", json::array()}}}, {"api_call", true}});
    EXPECT_TRUE(showing("Remove From Warehouse"));
    visit("guild_warehouse", {{"guild_id", 1}, {"warehouse", json::object()}, {"api_call", true}});
    EXPECT_FALSE(showing("Remove From Warehouse"));
    // Both visits brought their warehouse along with api_call set, so neither fetched, and the
    // count is still the one from SetUp.
    EXPECT_EQ(received("api/warehouse_get"), 1);
}

// Each slot block (a separator line, then the row, then what stands under it) keeps its
// separator clear of every row and of what the block above shows.
void expectSeparatorsBetweenRows(const engine::display::Group& content) {
    // The three lists run in parallel: index i is the same slot block in each, in the order of the
    // group's children.
    std::vector<double> lines;
    std::vector<engine::display::Bounds> blocks, rows;
    for (const auto& child : content.children()) {
        auto block = std::dynamic_pointer_cast<engine::display::Group>(child);
        // Slot blocks are known by their shape, a group that starts with a line and has at least
        // one more child. The heading and other children are passed over. The size is tested
        // before child(0) is touched.
        if (!block || block->numChildren() < 2 ||
            block->child(0)->kind() != engine::display::Kind::Line) {
            continue;
        }
        lines.push_back(block->child(0)->contentBounds().yMin);
        rows.push_back(block->child(1)->contentBounds());

        // The block's lower edge starts at the row's and moves down with what stands under it.
        // With a row ending at 90, a price at 104 and a donor at 118, it ends up as 118.
        double lowest = rows.back().yMax;
        for (std::size_t i = 2; i < block->numChildren(); ++i) {
            lowest = std::max(lowest, block->child(i)->contentBounds().yMax);
        }
        blocks.push_back({.yMax = lowest});
    }
    // With fewer than two blocks there is no next separator to compare with, and the loop would
    // prove nothing.
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(lines[i], rows[i].yMin) << "the separator runs along its row";
        if (i + 1 < lines.size()) {
            // The row has to end strictly above the next separator, while the price or donor under
            // it may just touch the line. The last block has no separator below it and is left
            // out.
            EXPECT_LT(rows[i].yMax, lines[i + 1]) << "the next separator cuts the row";
            EXPECT_LE(blocks[i].yMax, lines[i + 1]) << "the next separator cuts the price or donor";
        }
    }
}

TEST_F(ManagedWarehouse, SeparatorsLieBetweenTheSlotsRows) {
    auto heading = harness().findText("Fogwardens [FOG]");
    ASSERT_NE(heading, nullptr);
    expectSeparatorsBetweenRows(*heading->parent());
    expectLayout();
}

// A visitor's blocks lack the notes, donors and "Not for Sale" labels, so their separators are
// checked apart from the manager's.
TEST_F(GuildWarehouse, AVisitorsSeparatorsLieBetweenTheSlotsRows) {
    visit("guild_warehouse", {{"guild_id", 1}});
    auto heading = harness().findText("Fogwardens [FOG]");
    ASSERT_NE(heading, nullptr);
    expectSeparatorsBetweenRows(*heading->parent());
    expectLayout();
}

}  // namespace
