// The message and trade screens in the real binary, headless, against one development server:
// two players on their own devices (data directories), one proposing a trade that the other
// finds through the messages button of home and accepts, the unread badge of home following.
#include <gtest/gtest.h>

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using nlohmann::json;

// BinaryWalk is a protected base, so the tests call play, dump and received as their own.
// GoogleTest builds a new fixture for each test, and the world handed to the base is built anew
// with it; what one test's players do does not carry over to the next.
class MessagesTradesWalk : public ::testing::Test, protected testsupport::BinaryWalk {
  protected:
    // Players who sign up here start with mode 1, the full mode, instead of having to meet the
    // beginner goals before they can trade.
    MessagesTradesWalk()
        : BinaryWalk(testsupport::worldWithNewPlayer({{"user_data", {{"mode", 1}}}})) {}

    // Builds script text and runs nothing itself; it has to be joined into a script given to play.
    // The pause comes first so that a page still sliding in has settled, and the dump and the
    // picture share one name, which dump and expectShots later look up.
    std::string shot(const std::string& name) const {
        return "sleep 400\n" + dumpLine(name) + screenshotLine(name);
    }
};

// Four runs of the binary take turns against one server, and their order matters: B must exist
// before A can propose, the proposal must wait before B accepts, and A reads last. Runs given
// "data-b" are B's device; those without a directory are A's.
TEST_F(MessagesTradesWalk, OnePlayerProposesATradeAndTheOtherAcceptsIt) {
    // The first new player is number 3, after mira and tomas.
    ASSERT_EQ(play("b-sign-up", testsupport::signUpScript("wren_b", testsupport::Welcome::Closed),
                   "data-b"),
              0);
    // A signs up second and so becomes player 4, while opponent 3 is B. Just the requested gold is
    // filled in, so the offer stays at 0 gold. The backspace goes before the digits so that the
    // amount reads 25, which B's detail page shows later. Taps by coordinates depend on the page's
    // layout and need new numbers if it moves.
    ASSERT_EQ(play("a-propose", testsupport::signUpScript("wren_a", testsupport::Welcome::Closed) +
                                    "open opponent_detail {\"opponent_id\": 3}\n"
                                    "wait text wren_b\n"
                                    "tap text Propose Trade\n"
                                    "wait text Trade\n"
                                    "sleep 300\n"
                                    "# the gold requested, then its dialog's field\n"
                                    "tap at 160 291\n"
                                    "wait text Request Gold\n"
                                    "tap at 160 171\n"
                                    "key backspace\n"
                                    "type 25\n"
                                    "tap text Set\n"
                                    "sleep 300\n"
                                    "tap text Trade\n"
                                    "wait text Trade Proposed\n"),
              0);
    // No sign-up here: the player kept in data-b comes straight to home. The labels tapped carry
    // their counts, so "Trades (1)" and "Incoming (1)" also check that exactly one proposal
    // arrived. After accepting, B writes to player 4, who is wren_a. No text is awaited after
    // Submit, so the last sleep gives the message time to go out before the run ends.
    ASSERT_EQ(play("b-accept",
                   "wait page home\n" + shot("messages-home-badge") +
                       "tap image images/buttons/home_messages_UP.png\n"
                       "wait page messaging\n" +
                       shot("messages-categories") +
                       "tap text Trades (1)\n"
                       "wait page trade_messaging\n" +
                       shot("messages-trades-menu") +
                       "tap text Incoming (1)\n"
                       "wait text From wren_a\n" +
                       shot("messages-trade-list") +
                       "tap text From wren_a\n"
                       "wait page trade_detail\n" +
                       shot("messages-trade-detail") +
                       "tap text Accept\n"
                       "wait text Trade Accepted\n"
                       "wait page home\n" +
                       shot("messages-home-after") +
                       "open opponent_detail {\"opponent_id\": 4}\n"
                       "wait text wren_a\n"
                       "tap text Message\n"
                       "wait text Send Message\n"
                       "tap at 160 167\n"
                       "type Thanks for the gold! Muchobligedmuchobligedmuchobligedmuchobliged\n"
                       "tap text Submit\n"
                       "sleep 1500\n",
                   "data-b"),
              0);
    // Back on A's device, again without a sign-up. The home shot must come before any message is
    // opened, since it records both as unread. The message and the accepted trade are filed under
    // different categories, each with a count of 1, so the script returns to the messaging page
    // between them.
    ASSERT_EQ(play("a-read", "wait page home\n" + shot("messages-a-home") +
                                 "tap image images/buttons/home_messages_UP.png\n"
                                 "wait page messaging\n"
                                 "tap text Player Messages (1)\n"
                                 "wait text Message from wren_b\n" +
                                 shot("messages-player-list") +
                                 "tap text Message from wren_b\n"
                                 "wait page message_detail\n" +
                                 shot("messages-message") +
                                 "open messaging\n"
                                 "wait page messaging\n"
                                 "tap text Trades (1)\n"
                                 "wait page trade_messaging\n"
                                 "tap text Accepted (1)\n"
                                 "wait text Trade accepted\n" +
                                 shot("messages-list")),
              0);

    // The dumps are read after all four runs, which works because every shot in them has its own
    // name and none overwrites another.
    json badge = dump("messages-home-badge");
    EXPECT_TRUE(shows(badge, "text", "1")) << "the proposal waits unread";
    json detail = dump("messages-trade-detail");
    // The page is seen from B's side: A gives 0 gold and asks for 25, and B, as the receiver, is
    // offered both Reject and Accept.
    for (const char* text : {"wren_a proposed to give", "and 0 gold", "in exchange for",
                             "and 25 gold", "Reject", "Accept"}) {
        EXPECT_TRUE(shows(detail, "text", text)) << text;
    }
    // This home page comes after the trade was opened and accepted, so the 1 of the first dump
    // must have gone without a restart of the binary.
    EXPECT_FALSE(shows(dump("messages-home-after"), "text", "1")) << "nothing left unread";
    // One trade acceptance plus one player message make 2; A has opened neither at that point.
    EXPECT_TRUE(shows(dump("messages-a-home"), "text", "2")) << "the acceptance and the message";
    json message = dump("messages-message");
    for (const char* text : {"Message from wren_b", "Reply", "Block"}) {
        EXPECT_TRUE(shows(message, "text", text)) << text;
    }
    // The counts cover all four runs together, so a request sent twice by either device would show
    // as 2.
    EXPECT_EQ(received("api/trade_propose"), 1);
    EXPECT_EQ(received("api/trade_accept"), 1);
    EXPECT_EQ(received("api/send_message"), 1);
    expectShots({"messages-home-badge", "messages-categories", "messages-trade-list",
                 "messages-trade-detail", "messages-player-list", "messages-message",
                 "messages-list"});
}

// A message list whose reply lacks its list is asked for once and leaves the player on the
// messages page with the error, never on a bare background.
TEST_F(MessagesTradesWalk, AMessageListWithoutItsListLeavesForTheMessagesPage) {
    // A plain client beside the binary, used to give the server an instruction before the player's
    // run begins.
    httplib::Client http("127.0.0.1", server.port());
    // The fault has to be in place before play, or the first request for messages would get a
    // normal reply. The httplib result is true once a response arrived, whatever its status; the
    // wait for the error text below is what shows that the fault took effect.
    ASSERT_TRUE(
        http.Get("/_control/fault?action=api/get_messages&kind=missing", server.controlHeaders()));
    ASSERT_EQ(play("sign-up", testsupport::signUpScript("wren_c", testsupport::Welcome::Closed) +
                                  "open messaging\n"
                                  "wait page messaging\n"
                                  "tap text Player Messages\n"
                                  "wait text Invalid response from server\n" +
                                  shot("messages-list-invalid")),
              0);
    json shown = dump("messages-list-invalid");
    // The page name alone would not prove that something is drawn, so the menu bar's home button
    // is looked for as well.
    EXPECT_EQ(shown["page"], "messaging");
    EXPECT_TRUE(shows(shown, "image", "images/buttons/menubar_home_UP.png"));
    // Exactly one request means that the client does not ask again after the invalid reply, which
    // could otherwise become a loop.
    EXPECT_EQ(received("api/get_messages"), 1);
    expectShots({"messages-list-invalid"});
}

}  // namespace
