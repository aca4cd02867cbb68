// The guild bank, the guild warehouse and the for-sale search in the real binary, headless,
// against the development server: a new player founds a guild, deposits gold into its bank,
// moves a trinkle into its warehouse, puts it on sale and finds it with the search; the shipped
// guild's warehouse is seen as a visitor.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/guild_walk.hpp"
#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// The world path sits in a base class because bases are built before members, and BinaryWalk needs
// the path in its constructor. Passing true adds mode 1 to the new player's gold and lantern.
struct RoomsWorld {
    std::string world = testsupport::worldWithNewPlayer(guildwalk::newFounder(true));
};

// RoomsWorld must stay listed before BinaryWalk. Bases are built in this order, so the other way
// round the constructor would pass on a string that does not exist yet.
class GuildRoomsWalk : public ::testing::Test,
                       protected RoomsWorld,
                       protected testsupport::BinaryWalk {
  protected:
    GuildRoomsWalk() : BinaryWalk(world) {}

    // Only builds script text, and nothing happens until play runs it. The pause comes first so
    // the page can settle before its dump and picture are taken under one name.
    std::string shot(const std::string& name) const {
        return "sleep 400\n" + dumpLine(name) + screenshotLine(name);
    }
    // Reads the file afresh on each call, so the result is the state at that moment. A missing or
    // malformed file makes the parse throw.
    json guilds() const {
        std::ifstream in(world + "/guilds.json");
        return json::parse(in);
    }
};

// Three drags from 500 up to 100 scroll the opened trinkle until its warehouse button can be
// tapped. The last wait leaves the script on the warehouse page, where the sale step taps the same
// text.
const std::string kMoveLantern =
    "open home\n"
    "wait text Moth Lantern\n"
    "sleep 400\n"
    "tap text Moth Lantern\n"
    "sleep 200\n"
    "drag 160 500 160 100\n"
    "sleep 600\n"
    "drag 160 500 160 100\n"
    "sleep 600\n"
    "drag 160 500 160 100\n"
    "sleep 600\n"
    "tap text Move To Guild Warehouse\n"
    "wait page guild_warehouse\n"
    "wait text Not for Sale\n";

TEST_F(GuildRoomsWalk, AFounderBanksGoldStocksTheWarehouseAndFindsTheSale) {
    ASSERT_EQ(
        play("rooms", testsupport::signUpScript("wrenkeeper", testsupport::Welcome::Closed) +
                          guildwalk::foundLamplighters() + guildwalk::fillLampDeposit("1500") +
                          shot("guild-bank-deposit") +
                          "tap text Deposit\n"
                          "wait text 1,500\n" +
                          shot("guild-bank") + kMoveLantern + shot("guild-warehouse-manager") +
                          "tap text Not for Sale\n"
                          "wait text Edit Sale of Moth Lantern\n"
                          "sleep 300\n"
                          "tap at 160 171\n"
                          "key backspace\n"
                          "type 2500\n" +
                          shot("guild-warehouse-sale") +
                          "tap text Set Price\n"
                          "wait text 2,500 Gold\n" +
                          shot("guild-warehouse-priced") +
                          "open guild_warehouse {\"guild_id\": 1}\n"
                          "wait text Glass Eye\n" +
                          shot("guild-warehouse-visitor") +
                          "open mainpage\n"
                          "wait text Trinkle For Sale\n"
                          "tap text Trinkle For Sale\n"
                          "wait text Find Trinkle For Sale\n"
                          "sleep 300\n"
                          "tap at 160 182\n"
                          "type lantern\n" +
                          shot("trinkleforsale-search") +
                          "tap text Search\n"
                          "wait page trinkleforsale\n"
                          "wait text [LAMP]\n" +
                          shot("trinkleforsale")),
        0);
    EXPECT_EQ(received("api/guild_bank_add"), 1);
    EXPECT_EQ(received("api/warehouse_edit"), 1);
    EXPECT_EQ(received("api/find_for_sale"), 1);
    // Kept in a variable because items() only refers to the object; looping over a temporary would
    // leave it dangling.
    const json all = guilds();
    json lamp;
    // The new guild's id is not known here, so it is found by its short name. Without a match lamp
    // stays null and the assertion below stops the test before any field is read.
    for (const auto& [id, guild] : all.items()) {
        lamp = guild["shortname"] == "LAMP" ? guild : lamp;
    }
    ASSERT_TRUE(lamp.is_object());
    EXPECT_EQ(lamp["bank"], 1500);
    ASSERT_EQ(lamp["warehouse"].size(), 1u);
    EXPECT_EQ(lamp["warehouse"][0]["for_sale"], 1);
    EXPECT_EQ(lamp["warehouse"][0]["sale_price"], 2500);
    expectShots({"guild-bank-deposit", "guild-bank", "guild-warehouse-manager",
                 "guild-warehouse-sale", "guild-warehouse-priced", "guild-warehouse-visitor",
                 "trinkleforsale-search", "trinkleforsale"});
}

}  // namespace
