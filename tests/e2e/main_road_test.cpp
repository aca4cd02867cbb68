// The main road through the real binary, headless, against the development server: a new player
// signs up and reaches home; started again on the same data, the player goes straight home.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// Adds to the walk what these tests need around a run: faults set on the server, and files spoiled
// or inspected in the binary's data directory. BinaryWalk is built with its defaults here, without
// a prepared world.
class MainRoad : public ::testing::Test, protected testsupport::BinaryWalk {
  protected:
    // Sets up a fault on the server ahead of a run. The query is appended as it stands, so it must
    // already be in URL form. The assertion only tells that an answer arrived, not what its status
    // was.
    void fault(const std::string& query) {
        httplib::Client http("127.0.0.1", server.port());
        ASSERT_TRUE(http.Get("/_control/fault?" + query, server.controlHeaders())) << query;
    }
    // Binary mode keeps the bytes unchanged for comparing pictures. A file that cannot be opened
    // gives an empty string, not an error.
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Puts a file of garbage in place of the database of that name.
    std::string spoil(const std::string& file) {
        // The directory is created first because a test may spoil a file before the binary has
        // ever run. The stream is a temporary, so the 4096 bytes are flushed and the file closed
        // before the path is returned.
        std::string path = dir + "/data/documents/" + file;
        std::filesystem::create_directories(dir + "/data/documents");
        std::ofstream(path, std::ios::binary) << std::string(4096, '#');
        return path;
    }
    // Compares the first 15 characters with the text that opens an SQLite file. The buffer starts
    // out as null characters, so a missing or shorter file gives false, as does one filled by
    // spoil.
    static bool isDatabase(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string header(15, '\0');
        in.read(header.data(), 15);
        return header == "SQLite format 3";
    }
};

// Goes through the sign-up controls one by one instead of using signUpScript, so that the page
// itself can be dumped and photographed on the way. The second run depends on the data left by the
// first.
TEST_F(MainRoad, ANewPlayerSignsUpAndReachesHomeThenReturnsStraightHome) {
    ASSERT_EQ(play("sign-up",
                   "wait page new_user\n"
                   "sleep 400\n" +
                       dumpLine("new_user") +
                       "tap image images/menu_pages/wide_entryfield.png\n"
                       "type wren_e2e\n" +
                       screenshotLine("sign-up") +
                       "tap image images/buttons/login_signup_UP.png\n"
                       "wait page home\n"
                       "sleep 400\n" +
                       dumpLine("home") + screenshotLine("home-tutorial")),
              0);
    json signUp = dump("new_user");
    EXPECT_EQ(signUp["page"], "new_user");
    EXPECT_TRUE(shows(signUp, "image", "images/buttons/login_signup_UP.png"));
    EXPECT_TRUE(shows(signUp, "image", "images/buttons/login_login_UP.png"));
    json home = dump("home");
    EXPECT_EQ(home["page"], "home");
    for (const char* text :
         {"wren_e2e", "Currently Equipped", "Duffle Bag", "Swap", " - Nothing - "}) {
        EXPECT_TRUE(shows(home, "text", text)) << text;
    }
    expectShots({"sign-up", "home-tutorial"});
    // Taken before the second run as a baseline. The same count of 1 is expected afterwards, so a
    // second sign-up would show up as 2.
    EXPECT_EQ(received("api/create_user"), 1);

    ASSERT_EQ(play("return",
                   "wait page home\n"
                   "sleep 400\n" +
                       dumpLine("home-again") + screenshotLine("home")),
              0);
    json again = dump("home-again");
    EXPECT_EQ(again["page"], "home");
    EXPECT_TRUE(shows(again, "text", "wren_e2e"));
    EXPECT_EQ(received("api/create_user"), 1) << "the returning player signs up no more";
    EXPECT_EQ(received("api/get_user"), 1) << "one player fetch, by the returning start";
}

// The strip's "0 unread" marks the state before and after: the script waits for it to open the
// room and again once the close tab is tapped, so the home dump is taken only when the strip is
// back.
TEST_F(MainRoad, TheStripsChatLinkOpensTheRoomAndItsCloseTabLeadsHome) {
    ASSERT_EQ(play("chat", testsupport::signUpScript("wren_chat") +
                               "wait text 0 unread\n"
                               "sleep 300\n" +
                               screenshotLine("chat-strip") +
                               "tap text Chat\n"
                               "wait text Global chat\n"
                               "sleep 300\n" +
                               dumpLine("room") + screenshotLine("chat-room") +
                               "tap image images/core/menu_pages/menu_popup_close.png\n"
                               "wait text 0 unread\n"
                               "wait text Chat\n" +
                               dumpLine("home")),
              0);
    json room = dump("room");
    // The room lies over home and does not change the page name, so only the texts tell the two
    // states apart.
    EXPECT_EQ(room["page"], "home");
    EXPECT_TRUE(shows(room, "text", "Signed in as wren_chat"));
    EXPECT_FALSE(shows(room, "text", "0 unread")) << "the strip gives way to the room";
    json home = dump("home");
    EXPECT_EQ(home["page"], "home");
    EXPECT_TRUE(shows(home, "text", "Chat"));
    EXPECT_FALSE(shows(home, "text", "Global chat"));
    EXPECT_TRUE(shows(home, "text", "wren_chat"));
}

// Three runs on one data directory. The first ends with a sign-up because the later two need a
// saved player: only then does the start fetch the player, which is the request that the faults
// hit.
TEST_F(MainRoad, TheLogInDialogTheTurningSpinnerAndConnectionTroublesLeaveScreenshots) {
    ASSERT_EQ(play("log-in",
                   "wait page new_user\n"
                   "sleep 300\n"
                   "tap image images/buttons/login_login_UP.png\n"
                   "wait text Log In\n"
                   "sleep 400\n" +
                       screenshotLine("log-in-dialog") +
                       "tap image images/menu_pages/menu_popup_close.png\n"
                       "sleep 200\n"
                       "tap image images/menu_pages/wide_entryfield.png\n"
                       "type wren_e2e\n"
                       "tap image images/buttons/login_signup_UP.png\n"
                       "wait page home\n"),
              0);

    // A slow player fetch holds the loading picture with its spinner up.
    fault("action=api/get_user&count=1&kind=delay&ms=900");
    // The two pictures are taken after pauses of 300 and 300 + 170 = 470 ms, which leaves room
    // within the 900 ms delay. Longer pauses could let home appear before the second picture.
    ASSERT_EQ(play("loading",
                   "wait page splash\n"
                   "sleep 300\n" +
                       screenshotLine("loading-1") + "sleep 170\n" + screenshotLine("loading-2") +
                       "wait page home\n"),
              0);
    // A missing picture would read as empty, so the size is checked before the two are compared.
    std::string first = bytesOf(shots + "/loading-1.png");
    EXPECT_GT(first.size(), 1000u);
    EXPECT_NE(first, bytesOf(shots + "/loading-2.png")) << "the spinner turns";

    // The drop is set only after the loading run has finished, so that it meets the fetch of the
    // next start.
    fault("action=api/get_user&count=1&kind=drop");
    ASSERT_EQ(play("troubles",
                   "wait text Connection Troubles\n"
                   "sleep 400\n" +
                       screenshotLine("connection-troubles")),
              0);
    expectShots({"connection-troubles"});
}

// No page is called nowhere, so the wait can only end by the timeout. The status of 3 sets this
// end apart from the 0 that the other runs expect.
TEST_F(MainRoad, AWaitThatRunsOutEndsTheRunWithStatusThree) {
    EXPECT_EQ(play("stuck", "timeout 300\nwait page nowhere\n"), 3);
}

TEST_F(MainRoad, AGarbageContentDatabaseIsMadeAnewAndTheStartReachesHome) {
    ASSERT_EQ(play("sign-up", testsupport::signUpScript("wren_e2e")), 0);
    // Spoiled only after the sign-up, so the next start has both a saved player to return to and
    // an unreadable content file.
    std::string content = spoil("trinkle_content.db");

    // Reaching home with the old name shows that the account survives the loss of the content
    // file. Nothing in the script answers an error dialog, unlike the run with a spoiled user
    // database.
    ASSERT_EQ(play("return", "wait page home\nwait text wren_e2e\n"), 0);
    EXPECT_TRUE(isDatabase(content));
    // The garbage is set aside under the same name plus ".damaged", next to the new database.
    EXPECT_TRUE(std::filesystem::exists(content + ".damaged"));
    ASSERT_EQ(play("again", "wait page home\n"), 0) << "and so does the next";
}

// The file is spoiled before any run, so no player was ever signed up here. The binary must stop
// at the error and go on to the sign-up page only after Start Anew is tapped.
TEST_F(MainRoad, AGarbageUserDatabaseShowsAClearErrorWhoseWayOnKeepsTheFile) {
    std::string user = spoil("trinkle_user.db");

    ASSERT_EQ(play("unreadable",
                   "wait text Saved Account Unreadable\n"
                   "sleep 400\n" +
                       screenshotLine("unreadable-account") +
                       "tap text Start Anew\n"
                       "wait page new_user\n"),
              0);
    EXPECT_TRUE(isDatabase(user));
    // The size equals the 4096 bytes that spoil wrote, so the file was kept at full length and not
    // emptied.
    EXPECT_EQ(std::filesystem::file_size(user + ".damaged"), 4096u);
    // With the account unreadable there is no player to ask for, so not a single fetch may reach
    // the server.
    EXPECT_EQ(received("api/get_user"), 0);
}

// One run carries the find all the way: found, chosen, swapped in, seen on home, then opened for
// its details and history. Each wait names a text or page of the next step, so a step that fails
// ends the run there.
TEST_F(MainRoad, ANewPlayerRakklesKeepsAFindAndHomeShowsItEquipped) {
    ASSERT_EQ(
        play("rakkle", testsupport::signUpScript("wren_rakkle", testsupport::Welcome::Closed) +
                           "tap image images/buttons/menubar_rakkle_UP.png\n"
                           "wait text Found Trinkle\n"
                           "sleep 400\n" +
                           screenshotLine("rakkle") +
                           "tap text Moth Lantern\n"
                           "sleep 400\n"
                           "drag 160 380 160 200\n"
                           "sleep 600\n" +
                           screenshotLine("rakkle-scrolled") +
                           "tap text Swap\n"
                           "wait page home\n"
                           "wait text Moth Lantern\n"
                           "sleep 400\n" +
                           dumpLine("home-kept") +
                           "tap image images/buttons/list_detail_UP.png\n"
                           "wait page trinkle_detail\n"
                           "wait text Moth Lantern\n"
                           "sleep 400\n" +
                           dumpLine("detail") + screenshotLine("trinkle-detail") +
                           "tap image images/buttons/trinkledetails_history_UP.png\n"
                           "wait page trinkle_history\n"
                           "wait text No History\n"
                           "sleep 400\n" +
                           screenshotLine("trinkle-history")),
        0);
    json home = dump("home-kept");
    EXPECT_EQ(home["page"], "home");
    EXPECT_TRUE(shows(home, "text", "Moth Lantern"));
    // One find and one swap for the whole walk: opening the details and the history afterwards
    // must not trigger either again.
    EXPECT_EQ(received("api/rakkle"), 1);
    EXPECT_EQ(received("api/swap_rakkled"), 1);
    json detail = dump("detail");
    for (const char* text : {"Moth Lantern", "Upgrade Item", "Research Item"}) {
        EXPECT_TRUE(shows(detail, "text", text)) << text;
    }
    expectShots({"rakkle", "trinkle-detail", "trinkle-history"});
}

}  // namespace
