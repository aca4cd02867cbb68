// The dark map prototype: seeded maps and what every map holds, the cues heard from a tile by
// facing, and the dark rakkle page with its pad, console, overlay and ambient loop.
#include "earlier/dark-map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "earlier/darkrakkle.hpp"
#include "earlier/nav-bar.hpp"
#include "earlier/screens.hpp"
#include "earlier/user-darkrakkle.hpp"
#include "engine/audio.hpp"
#include "engine/runtime.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/earlier.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

// "item1" to "item200".
bool isItemName(const std::string& name) {
    // A name without the prefix leaves no digits, and so does "item" by itself. all_of holds for
    // an empty range, which is why emptiness is tested separately below.
    const std::string digits = name.starts_with("item") ? name.substr(4) : "";
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The order matters: stoi runs last, on one to three digits, so it can neither throw nor
    // overflow. "item200" passes, while "item201", "item0" and "item007" fail.
    return allDigits && !digits.empty() && digits.size() <= 3 && digits[0] != '0' &&
           std::stoi(digits) <= 200;
}

using earlier::GameUtils::MapRandom;
using nlohmann::json;

class DarkMap : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The cues since the last call: each file with its volume, the loops left out.
    std::vector<std::pair<std::string, double>> cues() {
        // Each call returns what was played since the one before and moves the mark to the end.
        // Calling it and dropping the result therefore clears earlier sounds before a step under
        // test.
        std::vector<std::pair<std::string, double>> heard;
        for (std::size_t i = seen_; i < played().size(); ++i) {
            heard.emplace_back(played()[i].file.filename().string(), played()[i].volume);
        }
        seen_ = played().size();
        return heard;
    }
    // Index into played() of the first entry not yet returned by cues().
    std::size_t seen_ = 0;
};

TEST_F(DarkMap, SeededMapsHoldTheirTilesWallsItemsAndTwoFloors) {
    // A copy taken before any map is drawn, compared again after the loop to show that drawing
    // floors leaves the shared configuration as it was.
    const json materials = game_config["floor_materials"];
    std::set<std::string> primaries, secondaries;
    for (std::uint32_t start = 1; start <= 60; ++start) {
        SCOPED_TRACE(start);
        MapRandom random(start);
        const json map = earlier::GameUtils::GenerateMap(random);
        // Done for each map before the next one is generated, so that no ambient loop carries over
        // from seed to seed.
        earlier::GameUtils::StopAmbient(map);
        primaries.insert(map["primary_ground"]);
        secondaries.insert(map["secondary_ground"]);
        ASSERT_NE(map["primary_ground"], map["secondary_ground"]);
        ASSERT_EQ(map["tiles"].size(), 150u);
        int walls = 0, items = 0;
        // Every tile is a wall or one of the map's two floors. An item may not lie on a wall, and
        // the key has to agree with the tile's own x and y, as lookups elsewhere go by keys such
        // as "5x8".
        for (const auto& [key, tile] : map["tiles"].items()) {
            const bool wall = tile["ground"] == "wall";
            walls += wall ? 1 : 0;
            ASSERT_TRUE(wall || tile["ground"] == map["primary_ground"] ||
                        tile["ground"] == map["secondary_ground"])
                << key;
            ASSERT_EQ(key, earlier::GameUtils::tile_string(tile["x"], tile["y"]));
            if (tile.contains("item")) {
                ++items;
                ASSERT_FALSE(wall) << key;
                ASSERT_TRUE(isItemName(tile["item"]["name"].get<std::string>()))
                    << tile["item"]["name"];
                ASSERT_GE(tile["item"]["rarity"], 1);
                ASSERT_LE(tile["item"]["rarity"], 8);
            }
        }
        // These bounds hold for each seed by itself, unlike the two sets of floors, which need all
        // sixty seeds to fill up.
        EXPECT_GE(walls, 1);
        EXPECT_LE(walls, 25);
        EXPECT_GE(items, 1);
        EXPECT_LE(items, 6);
    }
    EXPECT_EQ(primaries.size(), 5u) << "every floor can come first";
    EXPECT_EQ(secondaries.size(), 5u);
    EXPECT_EQ(game_config["floor_materials"], materials) << "the configured list stays";

    // Two generators with the same start, so that each map is drawn from the beginning of the same
    // sequence.
    MapRandom once(9), again(9);
    EXPECT_EQ(earlier::GameUtils::GenerateMap(once)["tiles"],
              earlier::GameUtils::GenerateMap(again)["tiles"])
        << "one starting number, one map";
}

// All carpet, the player at 5x8; the case's items and walls on top.
json plainMap(const json& items, const std::vector<std::string>& walls) {
    // The init step lays the tiles first, then the items and walls go over them; the other way
    // round, they could be overwritten. A key that is not on the map would add a new, incomplete
    // tile instead of failing, so the cases must use existing ones.
    MapRandom random(1);
    json map = {{"primary_ground", "carpet"}, {"tiles", json::object()}};
    earlier::GameUtils::AlterMap(map, "init", "forward", random);
    for (const auto& [key, item] : items.items()) {
        map["tiles"][key]["item"] = item;
    }
    for (const std::string& key : walls) {
        map["tiles"][key]["ground"] = "wall";
    }
    return map;
}

TEST_F(DarkMap, CuesFallOffWithDistanceByTheirSideAndAWallSilencesWhatLiesBehindIt) {
    const json armor = {{"type", "armor"}}, food = {{"type", "food"}}, music = {{"type", "music"}},
               vehicle = {{"type", "vehicle"}};
    // The player stands at 5x8 and y grows downwards. Ahead, the volume is one over the distance:
    // 5x5 is three tiles up, so 1/3, and 5x6 gives 1/2. To the sides the neighbour is not counted:
    // 2x8 is three tiles away and gives 1/2, while 3x8 at two gives 1. Behind, 5x9 gives 1 and
    // 5x10 already drops to 1/3. Side cues carry _left or _right in the file name; those ahead and
    // behind do not.
    const struct {
        const char* name;
        const char* facing;
        json items;
        std::vector<std::string> walls;
        std::vector<std::pair<std::string, double>> cues;  // besides the floor's
    } cases[] = {
        {"ahead, three tiles up", "up", {{"5x5", armor}}, {}, {{"metal_rattling.mp3", 1.0 / 3}}},
        {"underfoot", "up", {{"5x8", armor}}, {}, {{"metal_rattling.mp3", 1}}},
        {"left, two beyond the neighbour", "up", {{"2x8", food}}, {}, {{"sizzle_left.mp3", 0.5}}},
        {"right, by the facing", "left", {{"5x5", armor}}, {}, {{"metal_shucking_right.mp3", 0.5}}},
        {"directly behind", "up", {{"5x9", music}}, {}, {{"music.mp3", 1}}},
        {"behind, one further", "up", {{"5x10", music}}, {}, {{"music.mp3", 1.0 / 3}}},
        {"a wall between", "up", {{"5x5", armor}}, {"5x6"}, {}},
        {"each side in turn",
         "up",
         {{"5x6", armor}, {"3x8", food}, {"8x8", vehicle}, {"5x9", music}},
         {},
         {{"metal_rattling.mp3", 0.5},
          {"sizzle_left.mp3", 1},
          {"engine_right.mp3", 0.5},
          {"music.mp3", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list, so that the case hears nothing of the one before it.
        cues();
        earlier::GameUtils::play_sounds(records::readDarkMap(plainMap(c.items, c.walls)), 5, 8,
                                        c.facing);
        auto heard = cues();
        // The floor's cue may stand anywhere in the list and is taken out once; a second one would
        // make the count below fail. What remains is compared by position, so the order ahead,
        // left, right, behind is part of the check.
        const auto floor = std::find(heard.begin(), heard.end(),
                                     std::pair<std::string, double>{"carpet_steps.mp3", 1});
        ASSERT_NE(floor, heard.end()) << "the floor underfoot";
        heard.erase(floor);
        ASSERT_EQ(heard.size(), c.cues.size());
        for (std::size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].first, c.cues[i].first);
            EXPECT_DOUBLE_EQ(heard[i].second, c.cues[i].second);
        }
    }
}

class DarkRakklePage : public DarkMap {
  protected:
    // The seed is fixed before any page opens, so each test draws the same maps. The screens are
    // copied into a table that also gets "stash", an empty page whose one use is to give the tests
    // somewhere to leave to.
    void SetUp() override {
        earlier::GameUtils::SeedMapDraws(5);
        debug_map = true;
        auto screens = earlier::GamePages::screens();
        std::vector<earlier::GamePages::PageEntry> table(screens.begin(), screens.end());
        table.push_back({"stash", [](const PageParams&) {
                             return earlier::GamePages::PageGroup{.group =
                                                                      engine::display::newGroup()};
                         }});
        earlier::GamePages::UseRouter(table);
    }
    void visit(const std::string& page) {
        earlier::GamePages::ChangePage(page);
        harness().advance(1000);
    }
    // The ambient loops that still play, by channel (a stopped loop's channel is taken again).
    std::size_t loopsPlaying() const {
        // A loop count of -1 marks an endless sound. Entries of stopped loops stay in played(),
        // hence the question to the audio engine and the set, which counts a reused channel once.
        auto& audio = engine::audio::current();
        std::set<int> playing;
        for (const auto& sound : played()) {
            if (sound.loops == -1 && audio.isPlaying(sound.channel)) {
                playing.insert(sound.channel);
            }
        }
        return playing.size();
    }
    void tapKey(const std::string& label) {
        harness().tap(harness().findText(label));
        harness().advance(400);
    }
};

TEST_F(DarkRakklePage, EachVisitPlaysOneAmbientLoopAndLeavingStopsItAndClearsTheOverlay) {
    visit("darkrakkle");
    // The state is tested before it is dereferenced, so a missing overlay ends the test instead of
    // crashing it.
    ASSERT_EQ(loopsPlaying(), 1u);
    ASSERT_TRUE(earlier::user::darkRakkleState().darkrakkle);
    EXPECT_EQ(earlier::user::darkRakkleState().darkrakkle->tiles.size(), 150u);
    EXPECT_TRUE(earlier::user::darkRakkleState().darkrakkle->user.alive());
    EXPECT_TRUE(showing("You stand in the dark."));
    EXPECT_TRUE(showing("Facing up"));

    visit("darkrakkle");
    EXPECT_EQ(loopsPlaying(), 1u) << "a new visit's loop replaces the old one";
    EXPECT_TRUE(earlier::user::darkRakkleState().darkrakkle);

    // Leaving has to undo both halves of the visit, the sound and the overlay state.
    visit("stash");
    EXPECT_EQ(loopsPlaying(), 0u);
    EXPECT_FALSE(earlier::user::darkRakkleState().darkrakkle);
}

TEST_F(DarkRakklePage, TheConsoleLinesStandAboveTheTabBar) {
    visit("darkrakkle");
    // The bar is held weakly by the navigation state; the lock keeps it alive while its bounds are
    // compared. As y grows downwards, a line is above the bar when its lower edge does not pass
    // the bar's upper one.
    auto bar = earlier::GameUtils::navBarState().nav_bar.lock();
    ASSERT_NE(bar, nullptr);
    for (const char* text : {"You stand in the dark.", "Facing up"}) {
        auto line = harness().findText(text);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_LE(line->contentBounds().yMax, bar->contentBounds().yMin) << text;
    }
}

TEST_F(DarkRakklePage, ThePadStepsAndTurnsTheBumpsSoundAndTheMarksFollow) {
    visit("darkrakkle");
    // A known map is put in place of the drawn one after the page has opened, which works because
    // the pad reads user::info at each tap. The wall at 5x6 stands two tiles ahead of the player,
    // with the armour behind it at 5x4.
    json map = plainMap({{"5x4", {{"type", "armor"}}}}, {"5x6"});
    map["tiles"]["5x8"]["hasUser"] = true;
    user::info["darkrakkle"] = {{"map", map}, {"x", 5}, {"y", 8}, {"facing", "up"}};
    // Drops the sounds of opening the page.
    cues();

    // Facing up, a step forward takes y from 8 to 7, right in front of the wall.
    tapKey("Forward");
    EXPECT_EQ(user::info["darkrakkle"]["y"], 7);
    EXPECT_TRUE(showing("You step forward."));
    EXPECT_EQ(cues(), (std::vector<std::pair<std::string, double>>{{"carpet_steps.mp3", 1}}))
        << "the wall ahead silences the armour";

    // A blocked step leaves the position alone and plays the bump in place of the floor's cue.
    tapKey("Forward");
    EXPECT_EQ(user::info["darkrakkle"]["y"], 7);
    EXPECT_TRUE(showing("A wall blocks the way."));
    EXPECT_EQ(cues(), (std::vector<std::pair<std::string, double>>{{"wall.mp3", 1}}));

    // Turning changes the facing and not the tile. Its cues are dropped, so that the first one
    // heard next belongs to the bump.
    tapKey("<");
    EXPECT_EQ(user::info["darkrakkle"]["facing"], "left");
    EXPECT_TRUE(showing("Facing left"));
    cues();
    tapKey("Right");
    EXPECT_EQ(user::info["darkrakkle"]["y"], 7) << "facing left, right is up: into the wall";
    EXPECT_EQ(cues().front().first, "wall_right.mp3");
    // Facing left, left is down, so the player returns from 5x7 to the free tile 5x8.
    tapKey("Left");
    EXPECT_EQ(user::info["darkrakkle"]["y"], 8);
    // A const reference, so reading a tile cannot add one. The tile left behind must hold an
    // explicit false.
    const json& tiles = user::info["darkrakkle"]["map"]["tiles"];
    EXPECT_TRUE(tiles["5x8"]["hasUser"]);
    EXPECT_FALSE(tiles["5x7"]["hasUser"]);
    // The mark sits at the middle of its 22-unit tile: 5x8 gives 121 and 187.
    auto mark = earlier::user::darkRakkleState().darkrakkle->user.lock();
    ASSERT_NE(mark, nullptr);
    EXPECT_DOUBLE_EQ(mark->x(), 22 * 5 + 11);
    EXPECT_DOUBLE_EQ(mark->y(), 22 * 8 + 11);
}

}  // namespace
