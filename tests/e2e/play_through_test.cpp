// A new player's road through the real binary, headless, against the development server, by taps
// alone: sign-up, searches of the moor with finds kept, research kits bought and used, a set
// assembled and trophies put until the beginner goals are met; then, in full mode with its six
// tabs, a fight in the arena and a guild founded with gold in its bank. Each stage leaves a
// screenshot (play-*.png) for people to look at.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/guild_walk.hpp"
#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// Gold for the kits and a guild; the goals themselves are left to the player.
json richBeginner() {
    return {{"user_data", {{"money", 30000}}}};
}

struct PlayWorld {
    std::string world = testsupport::worldWithNewPlayer(richBeginner());
};

class PlayThrough : public ::testing::Test, protected PlayWorld, protected testsupport::BinaryWalk {
  protected:
    PlayThrough() : BinaryWalk(world) {}

    std::string shot(const std::string& stage) {
        stages.push_back("play-" + stage);
        return "sleep 400\n" + dumpLine(stages.back()) + screenshotLine(stages.back());
    }
    json player(const std::string& name) const {
        std::ifstream in(world + "/users.json");
        const json users = json::parse(in);
        for (const auto& [id, player] : users.items()) {
            if (player["user"]["user_name"] == name) {
                return player;
            }
        }
        return nullptr;
    }

    std::vector<std::string> stages;
};

TEST_F(PlayThrough, ANewPlayerTapsFromSignUpToFullModeTheArenaAndAGuild) {
    auto tab = [](const std::string& name) {
        return "tap image images/buttons/menubar_" + name + "_UP.png\n";
    };
    // A beginner's rakkle tab searches at once.
    auto rakkle = [&] { return tab("rakkle") + "wait text Found Trinkle\nsleep 400\n"; };
    auto keep = [](const std::vector<std::string>& finds) {
        std::string lines;
        for (const auto& find : finds) {
            lines += "tap text " + find + "\n";
        }
        return lines + "tap text Swap\nwait page home\nsleep 400\n";
    };
    auto buyKits = [&](int count, const std::string& after = "") {
        std::string lines = tab("more") +
                            "wait text Store\n"
                            "tap text Store\n"
                            "wait text Research Kit\n"
                            "sleep 300\n";
        for (int k = 0; k < count; ++k) {
            lines +=
                "tap text Research Kit\n"
                "wait text Purchase Complete\n"
                "tap text Purchase Complete\n"
                "sleep 200\n";
        }
        return lines + after + tab("home") + "wait page home\nsleep 300\n";
    };
    // From home, the detail page of the trinkle on the row of that name.
    auto detail = [](const std::string& name) {
        return "tap image images/buttons/list_detail_UP.png beside text " + name +
               "\n"
               "wait page trinkle_detail\n"
               "wait text " +
               name + "\nsleep 300\n";
    };
    // The duffle bag lies below the slots, under the menu bar until the list is dragged up.
    auto fromBag = [] { return "drag 160 480 160 180\nsleep 600\n"; };
    // Two kits research a trinkle fully.
    auto research = [&](const std::string& name, const std::string& before = "") {
        std::string lines;
        for (int kit = 0; kit < 2; ++kit) {
            lines += before + detail(name) +
                     "tap image images/buttons/trinkledetails_research_UP.png\n"
                     "wait text Potion Used\n"
                     "tap text Potion Used\n"
                     "sleep 300\n";
        }
        return lines;
    };
    auto trophy = [&](const std::string& name, const std::string& before = "") {
        return before + detail(name) +
               "tap image images/buttons/trinkledetails_addtrophy_UP.png\n"
               "wait text Trophy Added\n"
               "sleep 300\n";
    };
    auto closeTrophyNotice = [] { return "tap text Trophy Added\nsleep 300\n"; };

    // Two searches keep the set's two parts and a Glass Eye; the second one's tip is tapped away.
    const std::string firstFinds =
        testsupport::signUpScript("wren_play", testsupport::Welcome::Closed) + shot("home-new") +
        rakkle() + shot("rakkle-found") + keep({"Moth Lantern", "Glass Eye"}) + rakkle() +
        "wait text Keep what you like; the rest goes\n"
        "tap text Keep what you like; the rest goes\n"
        "sleep 600\n" +
        keep({"Rusty Compass"}) + shot("home-kept");
    // Six kits research the three; the parts make the set, which comes researched; the eye and
    // the set go into the trophy case.
    const std::string firstTrophies =
        buyKits(6, shot("store")) + shot("home-kits") + detail("Rusty Compass") +
        shot("trinkle-detail") + tab("home") + "wait page home\n" + research("Rusty Compass") +
        research("Moth Lantern") + research("Glass Eye") +
        "tap image images/buttons/home_workbench_UP.png\n"
        "wait page workbench\n"
        "wait text Wanderer's Kit\n" +
        shot("workbench-ready") +
        "tap image images/buttons/assemble_UP.png\n"
        "wait text in your Duffle Bag.\n" +
        shot("workbench-assembled") + tab("home") + "wait page home\nsleep 300\n" +
        trophy("Glass Eye") + shot("trophy-added") + closeTrophyNotice() +
        trophy("Wanderer's Kit", fromBag()) + closeTrophyNotice();
    // Two more searches and three more trophies meet the goals; the last find stays for the
    // arena.
    const std::string goalsMet =
        rakkle() + keep({"Rusty Compass", "Moth Lantern"}) + buyKits(6) +
        research("Rusty Compass") + research("Moth Lantern") + trophy("Rusty Compass") +
        closeTrophyNotice() + trophy("Moth Lantern") + closeTrophyNotice() + rakkle() +
        keep({"Moth Lantern", "Glass Eye"}) +
        "tap image images/buttons/home_trophies_UP.png\n"
        "wait page trophies\n" +
        shot("trophies-beginner") + tab("home") + "wait page home\nsleep 300\n" +
        research("Glass Eye") + trophy("Glass Eye") + shot("home-full-mode") + closeTrophyNotice();
    const std::string arena = tab("arena") + "wait text Opponents\n" + shot("arena") +
                              "tap text [FOG] tomas\n"
                              "wait text Propose Trade\n" +
                              shot("arena-scouting") +
                              "tap image images/buttons/hostile_fight_UP.png\n"
                              "wait text You Win!\n" +
                              shot("arena-won") +
                              "tap text Rusty Compass\n"
                              "tap text Take\n"
                              "wait page home\n"
                              "wait text Rusty Compass\n";
    const std::string guild = tab("guild") + guildwalk::startLamplighters(shot("guild-create")) +
                              shot("guild-hall") + guildwalk::fillLampDeposit("1500") +
                              shot("guild-deposit") +
                              "tap text Deposit\n"
                              "wait text 1,500\n" +
                              shot("guild-bank");
    const std::string script = firstFinds + firstTrophies + goalsMet + arena + guild;
    EXPECT_EQ(script.find("\nopen "), std::string::npos) << "taps alone";
    ASSERT_EQ(play("play-through", script), 0);

    const json beginner = dump("play-home-kept");
    const json full = dump("play-home-full-mode");
    for (const std::string tab : {"home", "rakkle", "arena", "chat", "guild", "more"}) {
        const std::string image = "images/buttons/menubar_" + tab + "_UP.png";
        EXPECT_EQ(shows(beginner, "image", image), tab != "arena" && tab != "guild") << tab;
        EXPECT_TRUE(shows(full, "image", image)) << tab;
    }
    const json progress = dump("play-trophies-beginner");
    for (const char* text : {"Trinkle Trophied: 4 of 5", "Sets Trophied: 1 of 1"}) {
        EXPECT_TRUE(shows(progress, "text", text)) << text;
    }
    const json wren = player("wren_play");
    EXPECT_EQ(wren["user_data"]["mode"], 1);
    EXPECT_EQ(wren["summary"]["num_total"], 5);
    EXPECT_EQ(wren["summary"]["num_sets"], 1);
    EXPECT_EQ(received("api/trophy_put"), 5);
    EXPECT_EQ(received("api/workbench_invoke"), 12);
    EXPECT_EQ(received("api/fight"), 1);
    EXPECT_EQ(received("api/guild_bank_add"), 1);
    expectShots(stages);
}

}  // namespace
