// The trade screens against the development server, tomas (player 2) trading with mira on his own
// device: the trades menu with its counts, the incoming and sent lists, a proposal's detail with
// accept, reject and cancel, and the ways they fail.
#include "screens/trade_messaging.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/player.hpp"
#include "runtime/records/social.hpp"
#include "runtime/registry.hpp"
#include "screens/manage_trades.hpp"
#include "screens/trade_detail.hpp"
#include "tests/screens/two_players.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Plays both sides of a trade: asTomas and asMira send requests to the server, refresh() brings
// mira's copy in user::info up to date, and visit() opens a page on that copy. A proposal
// therefore has to come before the refresh, and the refresh before the page that should list it.
// Some tests leave the refresh out, or keep an older copy of a trade, to show a page something the
// server no longer has. The rules for headings, rows and gold lines are tested apart, on records
// built by tradeOf without a server.
class Trades : public screens_test::TwoPlayers {
  protected:
    void SetUp() override {
        TwoPlayers::SetUp();
        stubPages({"home"});
    }

    // tomas offers his compass and 150 gold for mira's trinkle 101 and 1,200 gold.
    void tomasProposes() {
        asTomas("api/trade_propose", {{"usertrinkle_ids", "201"},
                                      {"targettrinkle_ids", "101"},
                                      {"user_money", "150"},
                                      {"target_money", "1200"},
                                      {"target_id", "1"}});
    }
    // Returned by value, so a trade taken from it stays as it was when user::info changes later.
    json inbox() const { return field(field(user::info, "trades"), "inbox"); }
};

// A trade as the record reader gives it, with an id of its own.
records::TradeRecord tradeOf(json record) {
    // Replaces any id the case gave. The reader's result is dereferenced at once, so the rest of
    // the record must be something readTrade accepts.
    record["id"] = 1;
    return *records::readTrade(record);
}
// The player id the stats give for the value.
std::optional<records::Id> playerId(const json& id) {
    // Going through the stats reader gives the same typed id for 7 and for "7", which lets the
    // cases below mix numbers and text.
    return records::readPlayerStats({{"id", id}}).id;
}

TEST(TradeDetail, TheDecisionsReadTheRecord) {
    // A target of "7" matches player 7 across the two notations, 8 does not match "7", and a trade
    // without a target is not incoming for player 7.
    EXPECT_TRUE(GamePages::IsIncomingTrade(tradeOf({{"targetid", "7"}}), playerId(7)));
    EXPECT_FALSE(GamePages::IsIncomingTrade(tradeOf({{"targetid", 8}}), playerId("7")));
    EXPECT_FALSE(GamePages::IsIncomingTrade(tradeOf(json::object()), playerId(7)));
    EXPECT_EQ(GamePages::TradeItemIds(tradeOf({{"sourcetrinkleids", "4,5"}}).sourcetrinkleids),
              (std::vector<std::string>{"4", "5"}));
    EXPECT_EQ(GamePages::TradeItemIds(tradeOf({{"sourcetrinkleids", ""}}).sourcetrinkleids),
              std::vector<std::string>{""})
        << "one row of nothing";
    // Null is treated like the empty text: the result holds one empty string and is not an empty
    // list, so code that walks it still gets one row.
    EXPECT_EQ(GamePages::TradeItemIds(tradeOf({{"sourcetrinkleids", nullptr}}).sourcetrinkleids),
              std::vector<std::string>{""});
    EXPECT_EQ(GamePages::TradeGoldLine(tradeOf({{"sourcemoney", 1234567}}).sourcemoney),
              "and 1,234,567 gold");
    // Missing money counts as zero and still produces a line.
    EXPECT_EQ(GamePages::TradeGoldLine(tradeOf({{"sourcemoney", nullptr}}).sourcemoney),
              "and 0 gold");
    const records::TradeRecord trade =
        tradeOf({{"source_username", "tomas"}, {"target_username", "mira"}});
    // The flag tells whether the trade is incoming. An incoming trade is headed by the name of its
    // source, a sent one by the name of its target.
    EXPECT_EQ(GamePages::TradeHeading(trade, true), "tomas proposed to give");
    EXPECT_EQ(GamePages::TradeHeading(trade, false), "You proposed to give mira");
    EXPECT_EQ(GamePages::TradeRowTitle("inbox", trade), "From tomas");
    EXPECT_EQ(GamePages::TradeRowTitle("outbox", trade), "To mira");
    // The source data does hold an entry under "elsewhere", yet an unknown kind of list must come
    // back empty.
    EXPECT_TRUE(
        GamePages::TradeProposals("elsewhere", records::readTrades({{"elsewhere", {1}}}).valueOr())
            .empty());
}

TEST_F(Trades, TheMenuCountsIncomingButNeverOutgoing) {
    tomasProposes();
    // With one trade in each direction, only the incoming label gains a number; "Outgoing" must
    // stay bare although one proposal has been sent.
    asMira("api/trade_propose", {{"targettrinkle_ids", "201"}, {"target_id", "2"}});
    refresh();
    visit("trade_messaging");
    for (const char* label :
         {"Trades", "Incoming (1)", "Outgoing", "Accepted", "Rejected", "Canceled"}) {
        EXPECT_TRUE(showing(label)) << label;
    }
    tapText("Canceled");
    // This row leads to the messages page and not to the trades list, and the title there is
    // spelled with a double l, unlike the row.
    EXPECT_TRUE(onShow("manage_messages"));
    EXPECT_EQ(countTexts("Cancelled Trades"), 1) << "the top bar; the list is empty";
}

TEST_F(Trades, TheInboxIsMarkedReadEvenEmptyAndTheOutboxSaysHowToFillIt) {
    visit("manage_trades", {{"type", "inbox"}});
    EXPECT_TRUE(showing("Inbox empty"));
    EXPECT_TRUE(showing("Check back later for trade requests"));
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/mark_type_as_read")["type"], "tradepropose");

    visit("manage_trades", {{"type", "outbox"}});
    EXPECT_TRUE(showing("Outbox empty"));
    EXPECT_TRUE(showing("Propose trade requests with other players in the Town"));
    // The count is still the 1 from the inbox visit, so opening the outbox marked nothing as read.
    EXPECT_EQ(received("api/mark_type_as_read"), 1);
}

TEST_F(Trades, AnIncomingProposalIsShownAndAccepted) {
    tomasProposes();
    refresh();
    visit("trade_messaging");
    tapText("Incoming (1)");
    EXPECT_TRUE(showing("Incoming Trade Requests"));
    // Opening the list is enough to mark the proposals read; none has been opened yet.
    EXPECT_EQ(user::unreadMessageCount("tradepropose"), 0);
    tapText("From tomas");
    ASSERT_TRUE(onShow("trade_detail"));
    for (const char* text : {"tomas proposed to give", "Rusty Compass", "and 150 gold",
                             "in exchange for", "and 1,200 gold", "Reject", "Accept"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_FALSE(showing("Cancel Request"));

    tapText("Accept");
    EXPECT_TRUE(onShow("home"));
    EXPECT_TRUE(showing("Trade Accepted"));
    // There is no refresh after the tap, so accepting must itself have brought user::info up to
    // date.
    EXPECT_TRUE(inbox().empty());
    EXPECT_FALSE(field(user::info, "items_stashed")["201"].is_null()) << "the compass is hers";
}

TEST_F(Trades, ARejectedOrVanishedProposalAndAMissingOne) {
    tomasProposes();
    refresh();
    // Mira's copy is taken before tomas withdraws the proposal, so the page below still offers a
    // trade that the server will not find.
    const json trade = inbox()[0];
    asTomas("api/trade_cancel", {{"id", "1"}});
    visit("trade_detail", {{"trade", trade}});
    tapText("Accept");
    EXPECT_TRUE(onShow("trade_detail")) << "the page stays";
    EXPECT_TRUE(showing("Trade not found"));
    // The same error is expected again at the end of this test, so this modal must be gone or it
    // could satisfy that later check.
    GameUtils::KillModal();

    tomasProposes();
    refresh();
    visit("trade_detail", {{"trade", inbox()[0]}});
    tapText("Reject");
    EXPECT_TRUE(onShow("home"));
    EXPECT_TRUE(showing("Trade Rejected"));
    GameUtils::KillModal();

    // Opened without a trade parameter, the page has nothing to draw and gives way to the trades
    // menu with the error.
    visit("trade_detail");
    EXPECT_TRUE(onShow("trade_messaging"));
    EXPECT_TRUE(showing("Trade not found"));
}

TEST_F(Trades, ASentProposalIsCancelledOnlyWhileItIsThere) {
    asMira("api/trade_propose",
           {{"usertrinkle_ids", "103"}, {"targettrinkle_ids", ""}, {"target_id", "2"}});
    refresh();
    visit("manage_trades", {{"type", "outbox"}});
    EXPECT_TRUE(showing("Sent Trade Requests"));
    tapText("To tomas");
    ASSERT_TRUE(onShow("trade_detail"));
    EXPECT_TRUE(showing("You proposed to give tomas"));
    // The proposal was sent with empty targettrinkle_ids, so exactly one placeholder line stands
    // for the side that gives nothing.
    EXPECT_EQ(countTexts(" - Nothing - "), 1) << "nothing asked for";
    EXPECT_FALSE(showing("Accept"));
    EXPECT_FALSE(showing("Reject"));

    // A copy made before the cancel, because the proposal is no longer in user::info afterwards
    // and the last step needs it as a page parameter.
    const json held = user::info["trades"];
    tapText("Cancel Request");
    EXPECT_TRUE(onShow("trade_messaging"));
    EXPECT_TRUE(showing("Trade Canceled"));
    GameUtils::KillModal();

    // The detail of the proposal as it was, now gone from the outbox: nothing is sent.
    visit("trade_detail", {{"trade", held["outbox"][0]}});
    tapText("Cancel Request");
    EXPECT_TRUE(showing("Trade not found"));
    // The one request counted is that of the first, successful cancel.
    EXPECT_EQ(received("api/trade_cancel"), 1);
}

}  // namespace
