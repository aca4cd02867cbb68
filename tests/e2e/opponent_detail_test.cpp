// The opponent page in the real binary, headless, against the development server, for a new
// player in full mode: another player scouted, a trade put together and proposed, and the hostile
// met while rakkling, fought and lost, which fades home.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// Each test gets a fresh instance with its own new world, so the request counts and the player's
// empty slots do not depend on which test ran before.
class OpponentWalk : public ::testing::Test, protected testsupport::BinaryWalk {
  protected:
    OpponentWalk() : BinaryWalk(testsupport::worldWithNewPlayer({{"user_data", {{"mode", 1}}}})) {}

    // Returns script lines to be spliced between other steps. Waiting before the dump keeps moving
    // objects out of both the tree and the picture.
    std::string shot(const std::string& name) const {
        return "sleep 400\n" + dumpLine(name) + screenshotLine(name);
    }
};

TEST_F(OpponentWalk, APlayerIsScoutedAndATradeIsProposed) {
    // Opponent 2 is tomas. The new player owns nothing, so the Rusty Compass tapped is one of his,
    // asked for along with 25 gold. Each wait holds the script until the next page or dialog is
    // up; without it a tap could land on the page before. The Attack comes last, from the featured
    // trophies, and is lost because the player is barehanded.
    ASSERT_EQ(play("trade", testsupport::signUpScript("wren_scout") +
                                "open opponent_detail {\"opponent_id\": 2}\n"
                                "wait text [FOG] tomas\n" +
                                shot("opponent-scouting") +
                                "tap text Propose Trade\n"
                                "wait text Trade\n"
                                "sleep 300\n"
                                "tap text Rusty Compass\n"
                                "# the gold requested, then its dialog's field\n"
                                "tap at 160 286\n"
                                "wait text Request Gold\n" +
                                shot("opponent-gold-dialog") +
                                "tap at 160 171\n"
                                "key backspace\n"
                                "type 25\n"
                                "tap text Set\n" +
                                shot("opponent-trade") +
                                "tap text Trade\n"
                                "wait text Trade Proposed\n"
                                "wait text Cancel Trade\n" +
                                shot("opponent-mingling") +
                                "tap image images/buttons/trinkledetails_addtrophy_UP.png\n"
                                "wait text View Featured Trophy Trinkle\n" +
                                shot("opponent-leaderboard") +
                                "tap text Attack\n"
                                "wait text You Lose\n" +
                                shot("opponent-fight-lost") +
                                "tap image images/buttons/object_detail_UP.png\n"
                                "wait text Fight Details\n" +
                                shot("opponent-fight-details")),
              0);
    // Taken before the proposal, which is why Propose Trade is still offered; once the trade is
    // sent the script waits for Cancel Trade instead.
    json scouting = dump("opponent-scouting");
    for (const char* text : {"Attack: 1", "Propose Trade", "Message", "Add Favorite"}) {
        EXPECT_TRUE(shows(scouting, "text", text)) << text;
    }
    EXPECT_TRUE(shows(scouting, "image", "images/buttons/hostile_fight_UP.png"));
    // Dumped after Set closed the gold dialog and before Trade was tapped, so the 25 here is what
    // the trade page took over from the dialog.
    json trade = dump("opponent-trade");
    EXPECT_TRUE(shows(trade, "text", "25"));
    EXPECT_TRUE(shows(trade, "text", " - Nothing - ")) << "the new player's empty slots";
    // One request serves the whole walk: trading, the featured trophies and the fight do not fetch
    // the opponent again.
    EXPECT_EQ(received("api/get_opponent"), 1);
    EXPECT_EQ(received("api/trade_propose"), 1);
    expectShots(
        {"opponent-scouting", "opponent-trade", "opponent-leaderboard", "opponent-fight-lost"});
}

TEST_F(OpponentWalk, TheHostileOfTheFifthSearchBeatsABarehandedPlayerWhoFadesHome) {
    std::string script = testsupport::signUpScript("wren_hostile", testsupport::Welcome::Closed) +
                         "# a full-mode player's rakkle tab lists the sites first\n"
                         "tap image images/buttons/menubar_rakkle_UP.png\n"
                         "wait text Rummage through the Mudflats:\n";
    // Searches 1 to 4 must each end in a find, so the script would stop early if the hostile came
    // sooner. The pause before each tap lets the previous result settle before the button is used
    // again.
    for (int search = 1; search <= 4; ++search) {
        script +=
            "sleep 600\ntap image images/buttons/rakkle_large_UP.png\nwait text Found Trinkle\n";
    }
    // The fifth search stands outside the loop because it waits for the hostile instead of a find.
    // After the loss the page leaves by itself, so the picture is taken after 100 ms rather than
    // through shot with its 400, and home is awaited without a tap.
    script +=
        "sleep 600\n"
        "tap image images/buttons/rakkle_large_UP.png\n"
        "wait text Bog Hag\n" +
        shot("opponent-hostile") +
        "tap image images/buttons/hostile_fight_UP.png\n"
        "wait text You Lose\n"
        "sleep 100\n" +
        screenshotLine("opponent-hostile-lost") + "wait page home\n";
    ASSERT_EQ(play("hostile", script), 0);
    json hostile = dump("opponent-hostile");
    EXPECT_TRUE(shows(hostile, "text", "Them's my trinkles, dearie."));
    // The mask keeps the length of each word and the space: five marks for Glass, three for Eye.
    EXPECT_TRUE(shows(hostile, "text", "????? ???")) << "the Glass Eye masked";
    EXPECT_TRUE(shows(hostile, "image", "images/buttons/hostile_flee_UP.png"));
    // Four finds from the loop and the one search that met the hostile make 5.
    EXPECT_EQ(received("api/rakkle"), 5);
    EXPECT_EQ(received("api/hostile_fight"), 1);
    expectShots({"opponent-hostile-lost"});
}

}  // namespace
