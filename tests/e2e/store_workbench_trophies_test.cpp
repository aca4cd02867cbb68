// Walks of the real binary, headless, against the development server through the workbench, the
// trophy case and the store: a purchase changes the gold on the top bar; each screen leaves a
// screenshot.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;
using testsupport::BinaryWalk;
using testsupport::signUpScript;
using testsupport::Welcome;
using testsupport::worldWithNewPlayer;

// A text on show in the top bar (the top 80 units).
bool onTopBar(const json& tree, const std::string& text) {
    // The tree needs an "objects" array, since indexing a const json does not create a missing
    // key. An empty array gives false.
    for (const auto& object : tree["objects"]) {
        // The defaults make an object with missing fields fail the test: no alpha counts as
        // invisible, and no y as 999, far below the bar. The text must match as a whole, so "500"
        // is not found in "1,500".
        if (object.value("text", "") == text && object.value("alpha", 0.0) > 0 &&
            object.value("y", 999.0) < 80) {
            return true;
        }
    }
    return false;
}

// Out of energy, the rakkle page sends the player to the store.
TEST(StoreWorkbenchTrophies, ABuyInTheStoreChangesTheGoldOnTheTopBar) {
    // With energy at 0 the first search is refused, which brings up the button to the store. The
    // gold is not set here, so the player has the starting 500. The walk is a local object, giving
    // this test its own server world without a fixture.
    BinaryWalk walk(worldWithNewPlayer({{"user_data", {{"energy", 0}}}}));
    // The first dump must come before the purchase and the second after it, since the test
    // compares the two. The pause after Purchase Complete gives the top bar time to take up the
    // new amount.
    ASSERT_EQ(walk.play("store", signUpScript("wren_store", Welcome::Closed) +
                                     "tap image images/buttons/menubar_rakkle_UP.png\n"
                                     "wait text Not Enough Energy\n"
                                     "sleep 400\n"
                                     "tap image images/buttons/store_button_UP.png\n"
                                     "wait page store\n"
                                     "wait text Items for sale\n"
                                     "sleep 400\n" +
                                     walk.dumpLine("store") + walk.screenshotLine("store") +
                                     "tap text Mud Tea\n"
                                     "wait text Purchase Complete\n"
                                     "sleep 600\n" +
                                     walk.dumpLine("bought") +
                                     walk.screenshotLine("store-purchase-complete")),
              0);
    json store = walk.dump("store");
    EXPECT_EQ(store["page"], "store");
    EXPECT_TRUE(onTopBar(store, "500"));
    // Prices in gold, in cash and free of charge are all covered; Mud Tea at 200 Gold is the one
    // bought.
    for (const char* text : {"Mud Tea", "200 Gold", "Energy Tonic", "5 Cash", "Free!"}) {
        EXPECT_TRUE(BinaryWalk::shows(store, "text", text)) << text;
    }
    json bought = walk.dump("bought");
    EXPECT_EQ(bought["page"], "store");
    // 500 less the 200 for Mud Tea leaves 300. The old amount is checked too, so that a bar
    // showing both numbers at once would fail.
    EXPECT_TRUE(onTopBar(bought, "300"));
    EXPECT_FALSE(onTopBar(bought, "500"));
    // Pictures go by the names given to screenshotLine, so the purchase is listed as
    // store-purchase-complete although its dump is called bought.
    walk.expectShots({"store", "store-purchase-complete"});
}

// A full-mode player's trophy case leads to the featured trophies.
TEST(StoreWorkbenchTrophies, AFullModePlayerReachesTheFeaturedTrophies) {
    // Mode 1 is set at sign-up because the link to the featured trophies is what this walk needs,
    // and earning full mode by play would take many more steps.
    BinaryWalk walk(worldWithNewPlayer({{"user_data", {{"mode", 1}}}}));
    // Nobody has featured a trophy in this new world, so the list is expected to say that it is
    // empty; waiting for that text also makes sure that the reply has arrived before the dump.
    ASSERT_EQ(walk.play("featured", signUpScript("wren_full", Welcome::Closed) +
                                        "tap image images/buttons/home_trophies_UP.png\n"
                                        "wait text View Featured Trophy Trinkle\n"
                                        "sleep 400\n" +
                                        walk.screenshotLine("trophies-full-mode") +
                                        "tap text View Featured Trophy Trinkle\n"
                                        "wait text No featured trophies yet\n"
                                        "sleep 400\n" +
                                        walk.dumpLine("featured") +
                                        walk.screenshotLine("trophies-featured")),
              0);
    EXPECT_EQ(walk.dump("featured")["page"], "trophies_featured");
    walk.expectShots({"trophies-full-mode", "trophies-featured"});
}

// A kept find starts the workbench's set; the trophy case opens on its summary and a rarity.
TEST(StoreWorkbenchTrophies, HomeToTheWorkbenchAndTheTrophyCase) {
    // The default world leaves the new player a beginner, whose rakkle tab searches at once; in
    // full mode the tab would list the sites first and the wait for a find would not be met.
    BinaryWalk walk;
    // Tapping the Moth Lantern marks it to be kept and Swap carries it home, where its name is
    // awaited before going on. The workbench needs that find to have a set to show. No trophy is
    // ever put, so the Common page is awaited with its empty text.
    ASSERT_EQ(
        walk.play("workbench", signUpScript("wren_bench", Welcome::Closed) +
                                   "tap image images/buttons/menubar_rakkle_UP.png\n"
                                   "wait text Found Trinkle\n"
                                   "sleep 400\n"
                                   "tap text Moth Lantern\n"
                                   "sleep 400\n"
                                   "tap text Swap\n"
                                   "wait page home\n"
                                   "wait text Moth Lantern\n"
                                   "sleep 400\n"
                                   "tap image images/buttons/home_workbench_UP.png\n"
                                   "wait page workbench\n"
                                   "wait text Wanderer's Kit\n"
                                   "sleep 600\n" +
                                   walk.dumpLine("workbench") + walk.screenshotLine("workbench") +
                                   "tap image images/buttons/header_home_UP.png\n"
                                   "wait page home\n"
                                   "sleep 400\n"
                                   "tap image images/buttons/home_trophies_UP.png\n"
                                   "wait page trophies\n"
                                   "wait text Trophy Case\n"
                                   "sleep 400\n" +
                                   walk.dumpLine("trophies") + walk.screenshotLine("trophies") +
                                   "tap text Common\n"
                                   "wait text No Common trophies yet\n"
                                   "sleep 400\n" +
                                   walk.screenshotLine("trophies-rarity")),
        0);
    json bench = walk.dump("workbench");
    EXPECT_EQ(bench["page"], "workbench");
    // The set and both its parts are on show, though the player holds just the lantern: the Rusty
    // Compass appears as the part still to be found.
    for (const char* text : {"Wanderer's Kit", "Moth Lantern", "Rusty Compass"}) {
        EXPECT_TRUE(BinaryWalk::shows(bench, "text", text)) << text;
    }
    json trophies = walk.dump("trophies");
    EXPECT_EQ(trophies["page"], "trophies");
    EXPECT_TRUE(BinaryWalk::shows(trophies, "text", "the Mudroom Progress"));
    // The rarity page has a picture but no dump; its text was already checked by the wait in the
    // script.
    walk.expectShots({"workbench", "trophies", "trophies-rarity"});
}

}  // namespace
