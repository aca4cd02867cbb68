// The message screens against the development server, with tomas (player 2) writing to mira on
// his own device: the categories with their unread counts, a list fetched on each fresh visit,
// reading that marks a message read, reply, block and unblock, and the ways they fail.
#include "screens/messaging.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"
#include "screens/manage_messages.hpp"
#include "screens/message_detail.hpp"
#include "tests/screens/two_players.hpp"
#include "tests/support/paths.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Has two devices at work: mira's, whose screens are tested, and tomas's, which only sends
// requests. What tomas does reaches mira's counts after a refresh. The world already holds one
// unread direct message from tomas, so the counts below are one higher than what a test writes
// itself.
class Messages : public screens_test::TwoPlayers {
  protected:
    void SetUp() override {
        // The base sets up both players first; the stub is then added for the page of a message's
        // sender.
        TwoPlayers::SetUp();
        stubPages({"opponent_detail"});
    }

    // tomas sends mira a message on his own device.
    void tomasWrites(const std::string& text) {
        asTomas("api/send_message", {{"msg", text}, {"target_id", "1"}});
    }
    // Messages from the same sender have identical headings, so the text alone doesn't identify a
    // row. The smallest yMin picks the highest one, which is the newest message. Null when the
    // text is nowhere on the screen.
    std::shared_ptr<engine::display::Text> topmost(const std::string& wanted) const {
        std::shared_ptr<engine::display::Text> first;
        for (const auto& text : harness().texts()) {
            if (text->text() == wanted &&
                (!first || text->contentBounds().yMin < first->contentBounds().yMin)) {
                first = text;
            }
        }
        return first;
    }
    // Makes the next call of the action fail, once; the call after it succeeds again. The error
    // goes into a query string, so callers write its spaces as %20.
    void fault(const std::string& action, const std::string& error) {
        control("/_control/fault?action=" + action + "&kind=error&count=1&error=" + error);
    }
    // A complete message from tomas that a test alters by merging: a given key replaces the
    // default, so {"from_addr", "1"} turns it into mira's own, and a null would remove the key.
    json directMessage(json changes = json::object()) {
        json message = {{"id", 1},         {"type", "direct"},
                        {"subject", "Hi"}, {"content", "Fancy a trade?"},
                        {"created", 0},    {"delivery_status", 0},
                        {"from_addr", 2}};
        message.merge_patch(changes);
        return message;
    }
};

// The beginner case sets leader to true on purpose: without full mode the office must add nothing.
// For an officer, accepted and applied leave Guild Messaging and a Guild Admissions row appears.
TEST(MessageCategories, TheGuildRowsFollowTheModeAndTheOffice) {
    struct Case {
        const char* name;
        bool full, leader;
        std::vector<std::string> labels;
        std::vector<std::string> guildMessagingTypes;
    };
    const std::vector<std::string> five = {"Trades", "Battles", "Player Messages", "The Resistance",
                                           "News"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = five;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Case cases[] = {
        {"beginner", false, true, five, {}},
        {"member",
         true,
         false,
         with({"Guild Messaging"}),
         {"guildinvite", "guildrejected", "guildkicked", "guildgoal", "guildaccepted",
          "guildapplied"}},
        {"officer",
         true,
         true,
         with({"Guild Messaging", "Guild Admissions"}),
         {"guildinvite", "guildrejected", "guildkicked", "guildgoal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> labels;
        for (const auto& category : GamePages::MessageCategories(c.full, c.leader)) {
            labels.push_back(category.label);
            if (category.label == "Guild Messaging") {
                EXPECT_EQ(category.types, c.guildMessagingTypes);
            }
        }
        EXPECT_EQ(labels, c.labels);
    }
    // The fifth row is labelled News, but the list it opens has a title of its own.
    EXPECT_EQ(GamePages::MessageCategories(false, false)[4].params["title"], "The News");
}

// Each type the menu counts has its switches and its description on the settings screen.
TEST(MessageCategories, EveryTypeTheMenuCountsIsListedAndDescribedByTheDevelopmentContent) {
    std::ifstream in(testsupport::sourceDir() + "/server/world/content.json");
    const json content = json::parse(in);
    const auto& listed = content["message_types"];
    // A full member without office is chosen because the Guild Messaging row then holds all six
    // guild types, accepted and applied among them.
    for (const auto& category : GamePages::MessageCategories(true, false)) {
        for (const std::string& type : category.types) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), type), listed.end()) << type;
            // A missing description reads as empty text, so a forgotten entry fails here in the
            // same way as a blank one.
            EXPECT_FALSE(content["message_type_descriptions"].value(type, "").empty()) << type;
        }
    }
}

TEST(MessageList, TheTypesChooseWhatIsMarkedOnOpenAndWhatARowDoes) {
    using GamePages::MessageTap;
    EXPECT_EQ(GamePages::TypesReadOnOpen("attack"), std::vector<std::string>{"attack"});
    // An invitation still waits for an answer, so of the three types only the other two are marked
    // when the list opens. Direct messages are marked one by one as they are read.
    EXPECT_EQ(GamePages::TypesReadOnOpen("guildinvite,guildkicked,guildgoal"),
              (std::vector<std::string>{"guildkicked", "guildgoal"}));
    EXPECT_TRUE(GamePages::TypesReadOnOpen("direct").empty());
    struct Case {
        const char* types;
        MessageTap tap;
    };
    // The decision is made on the whole types text. Attack and tradeaccept each lead to the sender
    // when listed alone, but a list that mixes them gives its rows no tap.
    for (const Case& c :
         {Case{"direct", MessageTap::ReadAndReply}, Case{"storyline", MessageTap::Read},
          Case{"broadcast", MessageTap::Read}, Case{"attack", MessageTap::Sender},
          Case{"tradeaccept", MessageTap::Sender}, Case{"guildgoal", MessageTap::None},
          Case{"attack,tradeaccept", MessageTap::None}}) {
        EXPECT_EQ(GamePages::MessageRowTap(c.types), c.tap) << c.types;
    }
}

// At limit 8 the ten letters break into 4, 4 and 2. At limit 6 each two-byte letter gets its own
// line, because a cut never falls between its bytes. In the third case the tab and the control
// character become blanks, while \r\n and a lone \r each become one line break.
TEST(PlayerText, LongWordsAreCutAndControlCharactersAreBlanks) {
    struct Case {
        const char* text;
        double limit;
        const char* shown;
    };
    const Case cases[] = {
        {"short words stay", 10, "short words stay"},
        {"abcdefghij", 8, "abcd\nefgh\nij"},
        {"a\tb\r\nc\rd\x01", 20, "a b\nc\nd "},
        {"\xc3\xa9\xc3\xa9\xc3\xa9", 6, "\xc3\xa9\n\xc3\xa9\n\xc3\xa9"},  // never inside a letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(util::playerText(c.text, c.limit), c.shown) << c.text;
    }
}

TEST_F(Messages, TheCategoriesCountTheUnreadMessagesOfTheirTypes) {
    tomasWrites("Another one");
    asTomas("api/trade_propose", {{"targettrinkle_ids", "101"}, {"target_id", "1"}});
    // Both of tomas's requests went to the server only; without this the menu would still count
    // what mira's device knew before.
    refresh();
    visit("messaging");
    for (const char* label :
         {"Messages", "Trades (1)", "Battles", "Player Messages (2)", "The Resistance", "News"}) {
        EXPECT_TRUE(showing(label)) << label;
    }
    EXPECT_FALSE(showing("Guilds")) << "a beginner";

    // The same record in full mode gains the guild rows on the next visit. Mira holds no office,
    // so Guild Admissions stays away.
    user::info["data"]["mode"] = 1;
    visit("messaging");
    EXPECT_TRUE(showing("Guilds"));
    EXPECT_TRUE(showing("Guild Messaging"));
    EXPECT_FALSE(showing("Guild Admissions"));

    tapText("Trades (1)");
    EXPECT_TRUE(onShow("trade_messaging"));
}

TEST_F(Messages, ReadingAMessageMarksItReadAndABackVisitShowsTheHeldList) {
    tomasWrites("Want my compass?");
    refresh();
    visit("messaging");
    tapText("Player Messages (2)");
    ASSERT_TRUE(onShow("manage_messages"));
    EXPECT_EQ(countTexts("Player Messages"), 2) << "the heading and the top bar";
    EXPECT_EQ(countTexts("Message from tomas"), 2);
    EXPECT_EQ(images("images/icons/unread.png").size(), 2u);
    EXPECT_EQ(received("api/get_blocks"), 1) << "the direct list also asks for the blocks";

    // The two rows read alike; the higher one is the message just written, which the next check
    // confirms by its text.
    screens_test::tapInList(*this, topmost("Message from tomas"));
    awaitReplies(*this);
    ASSERT_TRUE(onShow("message_detail"));
    EXPECT_TRUE(showing("Want my compass?")) << "the newest first";
    EXPECT_EQ(received("api/mark_as_read"), 1);
    // Two were unread before the tap and only the opened one is marked, so the other remains.
    EXPECT_EQ(user::unreadMessageCount("direct"), 1);

    tapImage("images/buttons/header_back_UP.png");
    awaitReplies(*this);
    EXPECT_TRUE(onShow("manage_messages"));
    EXPECT_EQ(received("api/get_messages"), 1) << "the held list, no new request";
}

TEST_F(Messages, AListThatMarksOnOpenAndAnEmptyOneThatMarksNothing) {
    visit("manage_messages", {{"types", "attack"}, {"title", "Battles"}});
    EXPECT_TRUE(showing("No Messages"));
    EXPECT_TRUE(showing("Check back later!"));
    // With no message in the list there is nothing to mark, and no request is spent on it.
    EXPECT_EQ(received("api/mark_type_as_read"), 0);

    // Proposing and then withdrawing trade 1 leaves mira with a message of type tradecancel, one
    // of the types marked as soon as their list is opened.
    asTomas("api/trade_propose", {{"targettrinkle_ids", "101"}, {"target_id", "1"}});
    asTomas("api/trade_cancel", {{"id", "1"}});
    visit("manage_messages", {{"types", "tradecancel"}, {"title", "Cancelled Trades"}});
    EXPECT_TRUE(showing("Trade canceled"));
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/mark_type_as_read")["type"], "tradecancel");
    EXPECT_EQ(user::unreadMessageCount("tradecancel"), 0);
    tapText("Trade canceled");
    EXPECT_FALSE(onShow("message_detail")) << "no detail for a trade event";
    // A trade event has nothing further to read, so the tap asks for the player who sent it.
    EXPECT_EQ(received("api/get_opponent"), 1) << "the sender's scouting report";
}

TEST_F(Messages, AFailedFetchOrMarkShowsTheServersErrorAndLeavesTheMessageUnread) {
    fault("api/get_messages", "Mailbag%20lost");
    visit("manage_messages", {{"types", "direct"}, {"title", "Player Messages"}});
    EXPECT_TRUE(showing("Mailbag lost"));
    EXPECT_FALSE(showing("No Messages"));
    EXPECT_TRUE(onShow("messaging")) << "back where the list was asked for, not on its background";
    // The error dialog has to go before the second half, which looks for an error of its own.
    GameUtils::KillModal();

    fault("api/mark_as_read", "Ink%20spilt");
    // The fault was spent on the first fetch, so this one brings the list and the failure can now
    // strike the marking.
    visit("manage_messages", {{"types", "direct"}, {"title", "Player Messages"}});
    tapText("Message from tomas");
    EXPECT_TRUE(onShow("message_detail"));
    EXPECT_TRUE(showing("Ink spilt"));
    // The message was opened and read, but the count drops only when the server has accepted the
    // mark.
    EXPECT_EQ(user::unreadMessageCount("direct"), 1);
}

TEST_F(Messages, AReplyIsSentAndShownUnderTheMessage) {
    // Thirty further lines make the message taller than the screen, so that the reply lands below
    // the visible part and the scrolling at the end has something to prove.
    std::string longMessage = "Fancy a trade?";
    for (int line = 0; line < 30; ++line) {
        longMessage += "\nline " + std::to_string(line);
    }
    visit("message_detail",
          {{"message", directMessage({{"content", longMessage}})}, {"allow_reply", true}});
    EXPECT_TRUE(showing("Fancy a trade?"));
    tapText("Reply");
    ASSERT_NE(GameUtils::FormInput("message_content"), nullptr);
    // Long enough to wrap over several lines, which gives the bubble a height the panel has to
    // grow by.
    const std::string reply =
        "Only for gold, and only if you bring it yourself to the square before the lamps are "
        "lit, because after dark the road to my stall is no place for a trader.";
    GameUtils::FormInput("message_content")->setText(reply);
    harness().tap(harness().findText("Submit"));
    awaitReplies(*this);
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/send_message")["msg"], reply);
    EXPECT_TRUE(showing("You replied with"));
    EXPECT_TRUE(showing(reply));
    EXPECT_EQ(harness().findText("Reply"), nullptr) << "the buttons make way";
    // The bubble came after the page's panel was sized; the panel holds it all the same.
    auto label = harness().findText("You replied with");
    ASSERT_NE(label, nullptr);
    // The label stands in the replies group, whose first child is the bubble. That group's parent
    // has the panel as its first child, so both backgrounds are found by position and depend on
    // the order of insertion.
    const engine::display::Group& replies = *label->parent();
    const auto bubble = replies.child(0)->contentBounds();
    const auto panel = replies.parent()->child(0)->contentBounds();
    EXPECT_GE(bubble.yMin, panel.yMin);
    EXPECT_LE(bubble.yMax, panel.yMax) << "the bubble runs past the panel";
    EXPECT_GE(bubble.xMin, panel.xMin);
    EXPECT_LE(bubble.xMax, panel.xMax);
    // From the top the page scrolls as far as the bubble's foot, above the menu bar.
    const double barTop = image("images/buttons/menubar_home_UP.png")->contentBounds().yMin;
    listView()->scrollTo(0, 0);
    // The bubble's foot has to start out hidden below the menu bar's top; otherwise the check
    // after the drags would hold without any scrolling.
    ASSERT_GT(replies.child(0)->contentBounds().yMax, barTop);
    // Four drags from 400 up to 100 are meant to carry the list to its end, so what is measured is
    // how far it can scroll and not how far one drag moves it.
    for (int drag = 0; drag < 4; ++drag) {
        screens_test::dragList(*this, 400, 100);
    }
    EXPECT_LE(replies.child(0)->contentBounds().yMax, barTop);
    expectLayout();
}

TEST_F(Messages, BlockAndUnblockReopenWithTheOtherChoice) {
    visit("message_detail", {{"message", directMessage()}, {"allow_reply", true}});
    tapText("Block");
    EXPECT_TRUE(user::isBlocking(2));
    EXPECT_TRUE(showing("Unblock"));
    EXPECT_FALSE(showing("Block"));
    // Asked of the server directly, to show that the block was stored there and not just noted on
    // the device.
    EXPECT_EQ(server().payload("api/get_blocks", {})["data"]["blocks"],
              json::array({{{"blockid", 2}}}));

    tapText("Unblock");
    EXPECT_FALSE(user::isBlocking(2));
    EXPECT_TRUE(showing("Block"));

    // The refused request must leave the local list as it was, with tomas not blocked.
    fault("api/block", "Refused");
    tapText("Block");
    EXPECT_TRUE(showing("Refused"));
    EXPECT_FALSE(user::isBlocking(2)) << "the list follows the server";
}

TEST_F(Messages, OnlyAnotherPlayersDirectMessageOffersReplyAndTheTextIsShownAsWritten) {
    const std::string longWord(120, 'w');
    // The sender's id is given as text and still has to be recognised as player 1, mira herself,
    // although allow_reply is set.
    visit("message_detail",
          {{"message", directMessage({{"from_addr", "1"}, {"content", "one\r\ntwo\t" + longWord}})},
           {"allow_reply", true}});
    EXPECT_FALSE(showing("Reply")) << "mira's own message";
    EXPECT_TRUE(showing("one"));
    EXPECT_TRUE(showing("two"));  // its w counted below
    std::size_t shownLetters = 0;
    for (const auto& text : harness().texts()) {
        // Checked on every text on the screen, so an uncut word would show up as a right edge
        // beyond 320.
        EXPECT_LE(text->contentBounds().xMax, 320) << text->text();
        shownLetters += std::count(text->text().begin(), text->text().end(), 'w');
    }
    // The word's 120 letters and the w of "two" make 121. A letter lost or repeated at a cut would
    // change the sum.
    EXPECT_EQ(shownLetters, longWord.size() + 1) << "the long word cut, all of it shown";

    visit("message_detail", {{"message", directMessage()}});
    EXPECT_FALSE(showing("Reply")) << "not asked for";

    // Without a message there is nothing to show, so the page gives way to the categories and says
    // why.
    visit("message_detail", json::object());
    EXPECT_TRUE(onShow("messaging"));
    EXPECT_TRUE(showing("Message not found"));
}

}  // namespace
