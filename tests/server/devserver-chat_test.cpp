// The development server's chat rooms as the web views reach them: the room page's form posts
// urlencoded UTF-8 ("+" for blanks) to the room's own address; mira is in no guild, tomas is the
// master of the Fogwardens.
#include "server/devserver.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;

// Two players use the chat pages over real HTTP, and each answer is judged by searching its HTML
// for exact fragments or by reading the stored rooms from the server's control address. The base
// fixture owns a server and a client for each test, and the derived one adds a world directory so
// that a restarted server finds the old state. Showing a room page to a player marks that room's
// posts as seen, and a post is answered with the room page, so the order of posting, visiting and
// counting decides the unread numbers.
struct Player {
    const char* id;
    const char* device;
};
const Player kMira{"1", "drossmoor-dev-device"};
const Player kTomas{"2", "drossmoor-dev-device-2"};

// The extra part is appended as it stands, so it must begin with "&" and already be escaped, as in
// "&room=guild".
std::string address(const std::string& page, const Player& who, const std::string& more = "") {
    return "/chatmobile/" + page + "?user_id=" + who.id +
           "&device_id=" + protocol::escapeQueryValue(who.device) + more;
}

bool holds(const std::string& page, const std::string& text) {
    return page.find(text) != std::string::npos;
}

class ChatRooms : public ::testing::Test {
  protected:
    // Fields are initialised in the order they are declared: the directory first, then the server
    // started on it, then the client that needs the server's port. The body of the list reads
    // worldDir_ because the parameter has been moved from.
    explicit ChatRooms(std::string worldDir = "")
        : worldDir_(std::move(worldDir)),
          run_(std::make_unique<testsupport::DevServerRun>(worldDir_)),
          client_(std::make_unique<httplib::Client>("127.0.0.1", run_->port())) {}

    // A server on the same world directory in place of the one before.
    void restart() {
        // Both are released before anything new is built. Assigning a new server directly would
        // start it while the old one still held the same world directory.
        client_.reset();
        run_.reset();
        run_ = std::make_unique<testsupport::DevServerRun>(worldDir_);
        // The client is rebuilt because the new server may listen on another port.
        client_ = std::make_unique<httplib::Client>("127.0.0.1", run_->port());
    }

    // The form's post: the field as a web view sends it.
    std::string post(const Player& who, const std::string& form, const std::string& room = "") {
        auto result = client_->Post(address("", who, room), form,
                                    "application/x-www-form-urlencoded; charset=UTF-8");
        // The result is empty when the connection fails, so it is tested before its status.
        // Refused posts are expected to answer 200 as well, with the reason in the page.
        EXPECT_TRUE(result && result->status == 200) << form;
        return result ? result->body : "";
    }
    std::string say(const Player& who, const std::string& text, const std::string& room = "") {
        return post(who, "text=" + protocol::escapeQueryValue(text), room);
    }
    std::string get(const std::string& target) {
        auto result = client_->Get(target);
        EXPECT_TRUE(result && result->status == 200) << target;
        return result ? result->body : "";
    }
    std::string room(const Player& who, const std::string& room = "") {
        return get(address("", who, room));
    }
    std::string strip(const Player& who) { return get(address("msg_indicators", who)); }
    // Reads what the server stored, without opening a room page and so without marking anything as
    // seen. A room missing from the world counts as an empty array.
    json posts(const std::string& room) {
        auto result = client_->Get("/_control/world", run_->controlHeaders());
        EXPECT_TRUE(result);
        auto world = json::parse(result->body);
        return world["chat"]["rooms"].value(room, json::array());
    }

    std::string worldDir_;
    std::unique_ptr<testsupport::DevServerRun> run_;
    // Declared last and so destroyed first, which closes the client before its server stops.
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(ChatRooms, APostShowsEscapedNewestLastAndTheAnswerIsTheRoomAgain) {
    // The field decodes to <b>"Tom" & 'Jo'</b> with a trailing blank, so it covers markup, both
    // kinds of quotes and trimming at once.
    std::string first = post(kMira, "text=%3Cb%3E%22Tom%22+%26+%27Jo%27%3C%2Fb%3E+");
    EXPECT_TRUE(holds(first, "<b>mira:</b> &lt;b&gt;&quot;Tom&quot; &amp; &#39;Jo&#39;&lt;/b&gt; "))
        << first;
    EXPECT_FALSE(holds(first, "<b>\"Tom\""));
    // The literal is split because a hex escape takes in every hex digit after it, and the "e"
    // that follows would be read as part of \x9F.
    say(kMira,
        "Gr\xC3\xBC\xC3\x9F"
        "e vom Moor");

    std::string page = room(kMira, "&width=320&version=2.2");
    auto older = page.find("Tom&quot;");
    auto newer = page.find(
        "Gr\xC3\xBC\xC3\x9F"
        "e vom Moor");
    ASSERT_NE(newer, std::string::npos) << page;
    // A failed find gives npos, the largest value, so this also fails when the older post is
    // missing.
    EXPECT_LT(older, newer);
    EXPECT_LT(newer, page.find("<form method=\"post\""));
    // The form must post back to the same room with the same view settings. The values are
    // percent-encoded, and the ampersands are escaped because they stand in an attribute.
    EXPECT_TRUE(holds(page,
                      "action=\"/chatmobile/?user_id=1&amp;device_id=drossmoor%2ddev%2ddevice"
                      "&amp;width=320&amp;version=2%2e2\""))
        << page;
    EXPECT_TRUE(holds(page, "<input type=\"text\" name=\"text\""));
    EXPECT_TRUE(holds(page, "<meta http-equiv=\"refresh\" content=\"5\">"));
    EXPECT_TRUE(holds(page, "Welcome to the moor, mira."));
    ASSERT_EQ(posts("global").size(), 2u);
    EXPECT_EQ(posts("global")[0]["text"], "<b>\"Tom\" & 'Jo'</b>") << "kept as typed, ends trimmed";
    EXPECT_EQ(posts("global")[1]["name"], "mira");
    EXPECT_TRUE(posts("global")[1]["ts"].is_number());
}

TEST_F(ChatRooms, TheRoomKeepsItsLatestHundredPosts) {
    for (int n = 1; n <= 101; ++n) {
        // The full stop closes the number, so a search for "line #1." cannot match "line #10." or
        // "line #100.".
        say(kTomas, "line #" + std::to_string(n) + ".");
    }
    json kept = posts("global");
    // Of 101 posts the first is dropped, which leaves numbers 2 to 101.
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.front()["text"], "line #2.");
    EXPECT_EQ(kept.back()["text"], "line #101.");
    std::string page = room(kMira);
    EXPECT_FALSE(holds(page, "line #1.")) << "the oldest post is gone";
    EXPECT_LT(page.find("line #2."), page.find("line #101."));
}

TEST_F(ChatRooms, ALineLongerThanTheLimitIsRefusedAndLeftInTheFieldToShorten) {
    const std::string umlaut = "\xC3\xBC";
    std::string longest;
    for (std::size_t n = 0; n < 280; ++n) {
        longest += umlaut;
    }
    // The limit counts characters: 280 umlauts take 560 bytes and still fit, while one more
    // character is refused below.
    say(kMira, longest);
    EXPECT_EQ(posts("global").size(), 1u) << "280 characters, twice as many bytes";

    std::string refused = say(kMira, longest + "!");
    EXPECT_TRUE(holds(refused, "Not sent: a line holds at most 280 characters.")) << refused;
    EXPECT_TRUE(holds(refused, "value=\"" + longest + "!\""));
    EXPECT_FALSE(holds(refused, "http-equiv=\"refresh\"")) << "a refresh would lose the text";
    // A line of blanks and a form without the text field are both answered normally but store
    // nothing.
    say(kMira, " \t ");
    post(kMira, "other=1");
    EXPECT_EQ(posts("global").size(), 1u) << "nothing more was kept";
}

TEST_F(ChatRooms, TheGuildRoomIsTheMembersAlone) {
    std::string tomas = say(kTomas, "Bring a lamp", "&room=guild");
    EXPECT_TRUE(holds(tomas, "Guild chat: Fogwardens")) << tomas;
    EXPECT_TRUE(holds(tomas, "<b>tomas:</b> Bring a lamp"));
    EXPECT_TRUE(holds(tomas,
                      "action=\"/chatmobile/?user_id=2&amp;device_id="
                      "drossmoor%2ddev%2ddevice%2d2&amp;room=guild\""));
    EXPECT_TRUE(holds(tomas,
                      "<a href=\"/chatmobile/?user_id=2&amp;device_id="
                      "drossmoor%2ddev%2ddevice%2d2\">Global chat</a>"))
        << "the way back to the global room";
    EXPECT_TRUE(posts("global").empty());

    std::string mira = say(kMira, "Let me in", "&room=guild");
    EXPECT_TRUE(holds(mira, "Only the members of a guild read its chat.")) << mira;
    EXPECT_FALSE(holds(mira, "Bring a lamp"));
    EXPECT_FALSE(holds(mira, "<form"));
    EXPECT_FALSE(holds(room(kMira), "Guild chat")) << "no way to the guild room from outside";
    // Tomas's id from mira's device proves nothing.
    std::string forged = say({"2", kMira.device}, "Forged", "&room=guild");
    EXPECT_TRUE(holds(forged, "Not signed in"));
    EXPECT_FALSE(holds(forged, "Bring a lamp"));
    // Only tomas's own line was stored; neither mira's attempt nor the forged one reached this
    // room or fell through to the global one.
    EXPECT_EQ(posts("guild:1").size(), 1u);
    EXPECT_TRUE(posts("global").empty());
}

TEST_F(ChatRooms, TheStripCountsThePostsOfThePlayersRoomsThatNoRoomPageShowedThem) {
    EXPECT_TRUE(holds(strip(kMira), ">0 unread<"));
    say(kTomas, "Anyone on the moor?");
    say(kTomas, "Fogwardens only", "&room=guild");
    EXPECT_TRUE(holds(strip(kMira), ">1 unread<")) << "the guild's post is not hers";
    EXPECT_TRUE(holds(strip(kMira), "<meta http-equiv=\"refresh\""));
    // Each of his posts was answered with its room's page, which counts as having seen it.
    EXPECT_TRUE(holds(strip(kTomas), ">0 unread<")) << "his own posts came back in his rooms";

    room(kMira);
    EXPECT_TRUE(holds(strip(kMira), ">0 unread<"));
    say(kMira, "Here");
    say(kTomas, "Good", "&room=guild");
    EXPECT_TRUE(holds(strip(kMira), ">0 unread<"));
    // His guild post showed him the guild room only, so mira's global line stays unread. Reading
    // the strip does not clear the count, as the next check still finds 1.
    EXPECT_TRUE(holds(strip(kTomas), ">1 unread<")) << "mira's line in the global room";
    room(kTomas, "&room=guild");
    EXPECT_TRUE(holds(strip(kTomas), ">1 unread<")) << "the guild room shows the guild's posts";
    room(kTomas);
    EXPECT_TRUE(holds(strip(kTomas), ">0 unread<"));
}

class KeptChatRooms : public ChatRooms {
  protected:
    // The directory goes through the base constructor because the server starts there; setting it
    // afterwards would be too late.
    KeptChatRooms() : ChatRooms(testsupport::freshDir("chat-world")) {}
};

TEST_F(KeptChatRooms, PostsAndWhatWasSeenOutlastARestart) {
    say(kTomas, "Still here?");
    say(kTomas, "Fogwardens only", "&room=guild");
    room(kTomas, "&room=guild");
    restart();
    EXPECT_TRUE(holds(room(kTomas), "Still here?"));
    EXPECT_TRUE(holds(strip(kMira), ">1 unread<"));
    // He has just been shown the global room, but not the guild room since the restart, so zero
    // here depends on the guild room's seen mark having been kept.
    EXPECT_TRUE(holds(strip(kTomas), ">0 unread<"));
}

}  // namespace
