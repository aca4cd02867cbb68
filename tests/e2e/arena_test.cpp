// The arena's pages in the real binary, headless, against the development server, for a new
// player in full mode carrying a Glass Eye: the arena lists tomas, his scouting report leads to a
// won fight, his Rusty Compass is taken and home shows it; then the fight history lists the fight
// and the favourites are still empty.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// The item's key "9001" repeats its numeric id, so change both together. The doubled braces
// matter: nlohmann::json makes an object of a list of pairs that begin with a string, while a
// single pair without the outer braces would become a two-element array.
json armedPlayer() {
    return {{"user_data", {{"mode", 1}}},
            {"user_items_equipped",
             {{"9001",
               {{"id", 9001},
                {"trinkletypeid", 1003},
                {"name", "Glass Eye"},
                {"type", "Curio"},
                {"location", "equipped"},
                {"quality", 1},
                {"rarity", 3},
                {"research", 0},
                {"attack", 5},
                {"defense", 2},
                {"life", 10}}}}}};
}

// TEST_F derives each test from this fixture, so the protected base lets a test call play, dump,
// shows and received directly. GoogleTest builds a new fixture for each test, and with it a new
// walk and world.
class ArenaWalk : public ::testing::Test, protected testsupport::BinaryWalk {
  protected:
    ArenaWalk() : BinaryWalk(testsupport::worldWithNewPlayer(armedPlayer())) {}

    // Only returns script lines; nothing happens until play runs them. The dump and the screenshot
    // share one name, which the test later gives to dump and expectShots.
    std::string shot(const std::string& name) const {
        return "sleep 400\n" + dumpLine(name) + screenshotLine(name);
    }
};

TEST_F(ArenaWalk, AnOpponentIsScoutedBeatenAndRobbedAndTheFightIsInTheHistory) {
    // Each tap that changes the page is followed by a wait for a text of the next one, so that
    // later taps do not land on the old page. The Rusty Compass is tapped before Take to choose
    // which item is taken.
    ASSERT_EQ(play("arena", testsupport::signUpScript("wren_arena", testsupport::Welcome::Closed) +
                                "tap image images/buttons/menubar_arena_UP.png\n"
                                "wait text Opponents\n" +
                                shot("arena") +
                                "tap text [FOG] tomas\n"
                                "wait text Propose Trade\n"
                                "sleep 300\n"
                                "tap image images/buttons/hostile_fight_UP.png\n"
                                "wait text You Win!\n"
                                "sleep 300\n"
                                "tap text Rusty Compass\n" +
                                shot("arena-fight-won") +
                                "tap text Take\n"
                                "wait page home\n"
                                "wait text Rusty Compass\n" +
                                shot("arena-home-taken") +
                                "tap image images/buttons/menubar_arena_UP.png\n"
                                "wait text Opponents\n"
                                "sleep 300\n"
                                "tap image images/buttons/arena_history_UP.png\n"
                                "wait text Fight History\n" +
                                shot("arena-fight-history") +
                                "tap image images/buttons/arena_favorite_UP.png\n"
                                "wait text No Favorites Yet\n" +
                                shot("arena-favorites")),
              0);
    // The dumps are read after the run, but each holds the moment of its shot: this one is the
    // list before the fight.
    json arena = dump("arena");
    EXPECT_TRUE(shows(arena, "image", "images/icons/difficulty_grey.png")) << "tomas is weaker";
    EXPECT_TRUE(shows(arena, "image", "images/buttons/list_detailattack_UP.png"));
    json won = dump("arena-fight-won");
    for (const char* text : {"You can either take or trash one of their items", "Trash it!"}) {
        EXPECT_TRUE(shows(won, "text", text)) << text;
    }
    // The script has already waited for the Rusty Compass on home, so this checks the other half:
    // the player's own Glass Eye is still there.
    EXPECT_TRUE(shows(dump("arena-home-taken"), "text", "Glass Eye"));
    EXPECT_TRUE(shows(dump("arena-fight-history"), "text", "Victory"));
    // Exact counts, as the script fights once and takes once: a request sent twice would fail
    // here.
    EXPECT_EQ(received("api/fight"), 1);
    EXPECT_EQ(received("api/fight_resolve"), 1);
    // The names must match those given to shot in the script. The favourites have no check on
    // their dump; the script's wait for "No Favorites Yet" covers them.
    expectShots(
        {"arena", "arena-fight-won", "arena-home-taken", "arena-fight-history", "arena-favorites"});
}

}  // namespace
