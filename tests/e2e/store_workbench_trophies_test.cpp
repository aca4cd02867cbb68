// Walks of the real binary, headless, against the development server through the workbench, the
// trophy case and the store: a purchase changes the gold on the top bar; each screen leaves a
// screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;

// The seeds of the world, with the new player's stats changed.
std::string worldWithNewPlayer(const std::string& dir, const json& stats) {
    const std::string world = dir + "/world";
    std::filesystem::create_directories(world);
    std::ifstream in(testsupport::sourceDir() + "/server/world/rules.json");
    json rules = json::parse(in);
    rules["new_player"]["user_data"].update(stats);
    std::ofstream(world + "/rules.json") << rules.dump(1);
    return world;
}

class StoreWorkbenchTrophies : public ::testing::Test {
  protected:
    int play(const testsupport::DevServerRun& server, const std::string& name,
             const std::string& script) {
        return testsupport::playScript(server.url(), dir, name, script);
    }
    json dump(const std::string& name) {
        std::ifstream in(dir + "/" + name + ".json");
        return in ? json::parse(in) : json();
    }
    // A text on show in the top bar (the top 80 units).
    static bool onTopBar(const json& tree, const std::string& text) {
        for (const auto& object : tree["objects"]) {
            if (object.value("text", "") == text && object.value("alpha", 0.0) > 0 &&
                object.value("y", 999.0) < 80) {
                return true;
            }
        }
        return false;
    }
    static bool shows(const json& tree, const std::string& text) {
        for (const auto& object : tree["objects"]) {
            if (object.value("text", "") == text && object.value("alpha", 0.0) > 0) {
                return true;
            }
        }
        return false;
    }
    std::string signUp(const std::string& name) {
        return "wait page new_user\n"
               "tap image images/menu_pages/wide_entryfield.png\n"
               "type " +
               name +
               "\n"
               "tap image images/buttons/login_signup_UP.png\n"
               "wait page home\n"
               "wait text Welcome to Drossmoor!\n"
               "sleep 400\n"
               "tap text Welcome to Drossmoor!\n"
               "sleep 600\n";
    }
    std::string shot(const std::string& name) {
        return "screenshot " + shots + "/" + name + ".png\n";
    }
    std::string dumpTo(const std::string& name) { return "dump " + dir + "/" + name + ".json\n"; }
    void expectShots(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            EXPECT_GT(std::filesystem::file_size(shots + "/" + name + ".png"), 1000u) << name;
        }
    }

    std::string dir = testsupport::freshDir("e2e-store");
    std::string shots = testsupport::binaryDir() + "/e2e-screenshots";
};

// Out of energy, the rakkle page sends the player to the store.
TEST_F(StoreWorkbenchTrophies, ABuyInTheStoreChangesTheGoldOnTheTopBar) {
    std::filesystem::create_directories(shots);
    testsupport::DevServerRun server(worldWithNewPlayer(dir, {{"energy", 0}}));
    ASSERT_EQ(play(server, "store",
                   signUp("wren_store") +
                       "tap image images/buttons/menubar_rakkle_UP.png\n"
                       "wait text Not Enough Energy\n"
                       "sleep 400\n"
                       "tap image images/buttons/store_button_UP.png\n"
                       "wait page store\n"
                       "wait text Items for sale\n"
                       "sleep 400\n" +
                       dumpTo("store") + shot("store") +
                       "tap text Mud Tea\n"
                       "wait text Purchase Complete\n"
                       "sleep 600\n" +
                       dumpTo("bought") + shot("store-purchase-complete")),
              0);
    json store = dump("store");
    EXPECT_EQ(store["page"], "store");
    EXPECT_TRUE(onTopBar(store, "500"));
    for (const char* text : {"Mud Tea", "200 Gold", "Energy Tonic", "5 Cash", "Free!"}) {
        EXPECT_TRUE(shows(store, text)) << text;
    }
    json bought = dump("bought");
    EXPECT_EQ(bought["page"], "store");
    EXPECT_TRUE(onTopBar(bought, "300"));
    EXPECT_FALSE(onTopBar(bought, "500"));
    expectShots({"store", "store-purchase-complete"});
}

// A full-mode player's trophy case leads to the featured trophies.
TEST_F(StoreWorkbenchTrophies, AFullModePlayerReachesTheFeaturedTrophies) {
    std::filesystem::create_directories(shots);
    testsupport::DevServerRun server(worldWithNewPlayer(dir, {{"mode", 1}}));
    ASSERT_EQ(play(server, "featured",
                   signUp("wren_full") +
                       "tap image images/buttons/home_trophies_UP.png\n"
                       "wait text View Featured Trophy Trinkle\n"
                       "sleep 400\n" +
                       shot("trophies-full-mode") +
                       "tap text View Featured Trophy Trinkle\n"
                       "wait text No featured trophies yet\n"
                       "sleep 400\n" +
                       dumpTo("featured") + shot("trophies-featured")),
              0);
    EXPECT_EQ(dump("featured")["page"], "trophies_featured");
    expectShots({"trophies-full-mode", "trophies-featured"});
}

// A kept find starts the workbench's set; the trophy case opens on its summary and a rarity.
TEST_F(StoreWorkbenchTrophies, HomeToTheWorkbenchAndTheTrophyCase) {
    std::filesystem::create_directories(shots);
    testsupport::DevServerRun server;
    ASSERT_EQ(play(server, "workbench",
                   signUp("wren_bench") +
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
                       dumpTo("workbench") + shot("workbench") +
                       "tap image images/buttons/header_home_UP.png\n"
                       "wait page home\n"
                       "sleep 400\n"
                       "tap image images/buttons/home_trophies_UP.png\n"
                       "wait page trophies\n"
                       "wait text Trophy Case\n"
                       "sleep 400\n" +
                       dumpTo("trophies") + shot("trophies") +
                       "tap text Common\n"
                       "wait text No Common trophies yet\n"
                       "sleep 400\n" +
                       shot("trophies-rarity")),
              0);
    json bench = dump("workbench");
    EXPECT_EQ(bench["page"], "workbench");
    for (const char* text : {"Wanderer's Kit", "Moth Lantern", "Rusty Compass"}) {
        EXPECT_TRUE(shows(bench, text)) << text;
    }
    json trophies = dump("trophies");
    EXPECT_EQ(trophies["page"], "trophies");
    EXPECT_TRUE(shows(trophies, "the Mudroom Progress"));
    expectShots({"workbench", "trophies", "trophies-rarity"});
}

}  // namespace
