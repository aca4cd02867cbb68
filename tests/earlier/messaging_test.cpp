// The earlier messages and trades menus and lists against the development server, tomas (player
// 2) writing and trading with mira: the live decisions where the generations agree and where they
// part, the rows in their boxes, and the fetches, marks and taps of the live lists.
#include "earlier/messaging.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "screens/manage_trades.hpp"
#include "screens/messaging.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/two_players.hpp"

namespace {

using ::GamePages::MessageMenu;
using ::GamePages::TradeList;
using nlohmann::json;
using Labels = std::vector<std::string>;

// The same function gives the rows of both menus, told apart by its last argument. The live
// beginner gets the five common rows even with the leader flag on. The earlier menu adds "Guild
// Messaging" for a beginner as well, and the leader flag adds "Guild Admissions" after it.
TEST(EarlierMessageCategories, OneTableServesBothMenus) {
    const Labels five = {"Trades", "Battles", "Player Messages", "The Resistance", "News"};
    // Appends to a copy, so the shared five labels stay as they are for the next case.
    auto with = [&](Labels more) {
        Labels all = five;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const struct {
        const char* name;
        MessageMenu menu;
        bool full, leader;
        Labels labels;
        const char* newsTitle;
    } cases[] = {
        {"live beginner", MessageMenu::Live, false, true, five, "The News"},
        {"earlier beginner", MessageMenu::Earlier, false, false, with({"Guild Messaging"}), "News"},
        {"earlier beginner officer", MessageMenu::Earlier, false, true,
         with({"Guild Messaging", "Guild Admissions"}), "News"},
        {"live officer", MessageMenu::Live, true, true,
         with({"Guild Messaging", "Guild Admissions"}), "The News"},
    };
    for (const auto& c : cases) {
        Labels labels;
        // Stays null when no News row turns up, which then fails the title comparison below
        // instead of passing unnoticed.
        json newsTitle;
        for (const auto& category : ::GamePages::MessageCategories(c.full, c.leader, c.menu)) {
            labels.push_back(category.label);
            if (category.label == "News") {
                newsTitle = category.params["title"];
            }
        }
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(newsTitle, c.newsTitle) << c.name;
    }
}

// Known types read the same in both lists. For a type that is neither, the live list falls back to
// the outbox wording and the earlier one to the inbox wording.
TEST(EarlierTradeLists, AnUnknownTypeIsEmptyInEachListsOwnWords) {
    const struct {
        const char* type;
        const char* live;
        const char* earlier;
    } cases[] = {{"inbox", "Inbox empty", "Inbox empty"},
                 {"outbox", "Outbox empty", "Outbox empty"},
                 {"elsewhere", "Outbox empty", "Inbox empty"},
                 {"", "Outbox empty", "Inbox empty"}};
    for (const auto& c : cases) {
        EXPECT_EQ(::GamePages::TradesEmptyState(c.type, TradeList::Live).title, c.live) << c.type;
        EXPECT_EQ(::GamePages::TradesEmptyState(c.type, TradeList::Earlier).title, c.earlier)
            << c.type;
    }
    EXPECT_EQ(::GamePages::TradesEmptyState("elsewhere", TradeList::Earlier).subtitle,
              "Check back later for trade requests");
}

// Runs the messaging pages as mira while tomas acts through the server, with the pages that taps
// lead to taken from the recorded visits.
class EarlierMessages : public screens_test::TwoPlayers {
  protected:
    void SetUp() override {
        TwoPlayers::SetUp();
        earlier_test::useEarlierScreens(*this, {"message_detail", "opponent_detail", "trade_detail",
                                                "guild_user_solicitations", "guild_solicitations"});
    }
    // A copy of the latest visit, with its parameters flattened to null when the page was opened
    // without them.
    struct Opened {
        std::string page;
        json params;
    };
    // With no visit yet it returns an empty page name, so a test that expected a page fails on the
    // comparison instead of reading the back of an empty list.
    Opened lastVisit() const {
        if (visits.empty()) {
            return {};
        }
        return {visits.back().name, visits.back().params ? *visits.back().params : json()};
    }
    // Player 1 is mira. The tests below refer to the resulting trade as id 1, so they rely on it
    // being the first one made.
    void tomasProposes() {
        asTomas("api/trade_propose", {{"targettrinkle_ids", "101"}, {"target_id", "1"}});
    }
};

TEST_F(EarlierMessages, ABeginnerSeesTheGuildRowsAndADirectListOffersReplies) {
    asTomas("api/send_message", {{"msg", "Want my compass?"}, {"target_id", "1"}});
    // The refresh stands between the message and the visit so that the count in the menu takes the
    // new message in.
    refresh();
    visit("messaging");
    // One message was sent above, yet the label counts two: another unread one from tomas was
    // there already, and both appear in the list below.
    for (const char* label : {"Messages", "Player Messages (2)", "News", "Guild Messaging"}) {
        EXPECT_TRUE(showing(label)) << label;
    }
    EXPECT_FALSE(showing("Guild Admissions")) << "mira leads no guild";

    tapText("Player Messages (2)");
    ASSERT_TRUE(onShow("manage_messages"));
    EXPECT_EQ(countTexts("Player Messages"), 1) << "the top bar keeps the page's own title";
    EXPECT_EQ(countTexts("Message from tomas"), 2);
    EXPECT_EQ(images("images/icons/unread.png").size(), 2u);
    EXPECT_EQ(images("images/forward.png").size(), 2u) << "direct rows lead on";
    EXPECT_EQ(received("api/get_blocks"), 1);

    tapText("Message from tomas");
    ASSERT_EQ(lastVisit().page, "message_detail");
    // Here a single message is marked, and on the tap. The trade event list in the next test marks
    // its whole type when it opens.
    EXPECT_EQ(lastVisit().params["allow_reply"], true);
    EXPECT_EQ(received("api/mark_as_read"), 1);
}

TEST_F(EarlierMessages, ATradeEventListMarksOnOpenLeadsToTheSenderAndFetchesOnEachFreshVisit) {
    visit("manage_messages", {{"types", "attack"}, {"title", "Battles"}});
    EXPECT_TRUE(showing("No Messages"));
    EXPECT_TRUE(showing("Check back later!"));
    // An empty list sends no mark, so a visit that finds nothing leaves the read state alone.
    EXPECT_EQ(received("api/mark_type_as_read"), 0);

    tomasProposes();
    // The cancellation needs the trade proposed just before; it is what produces the one message
    // of the "tradecancel" list.
    asTomas("api/trade_cancel", {{"id", "1"}});
    const json list = {{"types", "tradecancel"}, {"title", "Cancelled Trades"}};
    visit("manage_messages", list);
    EXPECT_TRUE(showing("Cancelled Trades"));
    EXPECT_TRUE(showing("Trade canceled"));
    EXPECT_TRUE(images("images/forward.png").empty()) << "only direct rows carry the arrow";
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/mark_type_as_read")["type"], "tradecancel");
    tapText("Trade canceled");
    // The row holds no full record of the sender, so the tap asks the server for one and then
    // opens the opponent page.
    EXPECT_EQ(received("api/get_opponent"), 1);
    EXPECT_EQ(lastVisit().page, "opponent_detail");

    // The count is taken as a base because earlier visits in this test have fetched messages too;
    // the second visit has to add exactly one.
    const int fetched = received("api/get_messages");
    visit("manage_messages", list);
    EXPECT_EQ(received("api/get_messages"), fetched + 1) << "a list is held, yet a fresh visit";
}

TEST_F(EarlierMessages, TheTradesMenuLeadsToTheInboxWhichIsMarkedReadAndLeadsToTheDetail) {
    tomasProposes();
    refresh();
    visit("trade_messaging");
    EXPECT_TRUE(showing("Incoming (1)"));
    // Nothing was sent by mira, and the outgoing entry stands without a number in brackets.
    EXPECT_TRUE(showing("Outgoing"));
    tapText("Incoming (1)");
    ASSERT_TRUE(onShow("manage_trades"));
    EXPECT_TRUE(showing("Incoming Trade Requests"));
    // Opening the inbox marks the proposals as read by type, before a row is tapped.
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/mark_type_as_read")["type"], "tradepropose");
    tapText("From tomas");
    ASSERT_EQ(lastVisit().page, "trade_detail");
    EXPECT_EQ(num(lastVisit().params["trade"]["id"]), 1);

    // One trade is still incoming, but it does not match the unknown type, so the page shows its
    // empty state, in the inbox wording.
    visit("manage_trades", {{"type", "elsewhere"}});
    EXPECT_TRUE(showing("Inbox empty"));
    EXPECT_TRUE(showing("Check back later for trade requests"));
}

}  // namespace
