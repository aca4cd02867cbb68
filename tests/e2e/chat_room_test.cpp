// Walks of the real binary, headless, of two players on one development server and its chat
// room: the writer types a line into the room's form and sends it; the reader, in the game all
// along, sees the strip count it unread, then the room show it. Both rooms leave screenshots.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;
using testsupport::BinaryWalk;
using testsupport::signUpScript;

constexpr const char* kLine = "Fog on the causeway tonight";
// The first to sign up on the fresh world is player 3.
constexpr const char* kReader = "3";
const std::string kOpenRoom = "tap text Chat\nwait text Global chat\n";
// The room's one text field, beside its Send button.
const std::string kRoomField = "tap at 110 167\n";
const std::string kCloseRoom = "tap image images/core/menu_pages/menu_popup_close.png\n";

// Declared before the walk, so that the world's directory is there when the walk's server starts.
struct KeptWorld {
    std::string worldDir = testsupport::freshDir("chat-world");
};

class ChatRoomWalk : public ::testing::Test, protected KeptWorld, protected BinaryWalk {
  protected:
    ChatRoomWalk() : BinaryWalk(worldDir) {}

    std::string shot(const std::string& name) {
        return "sleep 500\n" + dumpLine(name) + screenshotLine(name);
    }
    // The server has served the strip to the player of that id.
    bool stripServedTo(const std::string& id) const {
        httplib::Client http("127.0.0.1", server.port());
        auto result = http.Get("/_control/requests", server.controlHeaders());
        for (const auto& request : json::parse(result ? result->body : "[]")) {
            if (request["path"] == "chatmobile/msg_indicators" &&
                request["params"].value("user_id", "") == id) {
                return true;
            }
        }
        return false;
    }
    // Waits in real time, as the binaries run in it.
    static bool within(int seconds, const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return true;
    }
    // The reader signs up and waits in the game; once its strip is up, the writer signs up,
    // opens the room and types the line into its form.
    void walk(const std::string& writerSends) {
        auto reader = std::async(std::launch::async, [this] {
            return play("reader",
                        signUpScript("wren_reader") + "timeout 90000\nwait text 0 unread\n" +
                            "wait text 1 unread\n" + shot("reader-strip") + kOpenRoom +
                            "wait text " + kLine + "\n" + shot("reader-room") + kCloseRoom +
                            "wait text 0 unread\n" + dumpLine("reader-after"),
                        "data-reader", "--device android");
        });
        ASSERT_TRUE(within(120, [this] { return stripServedTo(kReader); }));
        EXPECT_EQ(play("writer",
                       signUpScript("wren_writer") + "wait text 0 unread\n" + kOpenRoom +
                           shot("writer-room") + writerSends,
                       "data-writer"),
                  0);
        EXPECT_EQ(play("writer-again",
                       "wait page home\nwait text 0 unread\n" + kOpenRoom + "wait text " + kLine +
                           "\n" + shot("writer-room-sent"),
                       "data-writer"),
                  0);
        EXPECT_EQ(reader.get(), 0) << console("reader");
    }
    void expectTheLineReachedTheReader() {
        EXPECT_TRUE(shows(dump("reader-strip"), "text", "1 unread"));
        json room = dump("reader-room");
        EXPECT_TRUE(shows(room, "text", "Signed in as wren_reader"));
        EXPECT_TRUE(shows(room, "text", "wren_writer:"));
        EXPECT_TRUE(shows(dump("reader-after"), "text", "0 unread")) << "the room showed it";
        EXPECT_TRUE(shows(dump("writer-room-sent"), "text", kLine));
        expectShots({"writer-room", "reader-strip", "reader-room", "writer-room-sent"});
    }
};

TEST_F(ChatRoomWalk, ALineTypedIntoTheRoomsFormReachesTheOtherPlayer) {
    walk(kRoomField + "type " + std::string(kLine) + "\ntap text Send\nwait text " + kLine + "\n" +
         shot("writer-room-typed"));
    expectTheLineReachedTheReader();
    expectShots({"writer-room-typed"});
}

}  // namespace
