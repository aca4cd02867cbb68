// The earlier trade and message details against the development server, tomas (player 2) acting
// on his own device: the receiver's and the proposer's buttons sent through the player model, the
// empty side of a trade, the missing records, the reply shown in place and the stricter flag that
// offers it.
#include "earlier/trade_detail.hpp"

#include <gtest/gtest.h>

#include "earlier/message_detail.hpp"
#include "earlier/nav-bar.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/social.hpp"
#include "runtime/registry.hpp"
#include "screens/message_detail.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/two_players.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

class EarlierDetails : public screens_test::TwoPlayers {
  protected:
    void SetUp() override {
        TwoPlayers::SetUp();
        earlier_test::useEarlierScreens(
            *this, {"home", "trade_messaging", "messaging", "opponent_detail"});
    }
    // Read afresh at each call, so it follows what the player model holds after a refresh or an
    // action.
    json inbox() const { return field(field(user::info, "trades"), "inbox"); }
    // The changes are applied as a merge patch: a given key replaces the default, and a null one
    // removes it. The sender, 2, is tomas.
    json message(json changes = json::object()) const {
        json direct = {{"id", 1},         {"type", "direct"},
                       {"subject", "Hi"}, {"content", "Fancy a trade?"},
                       {"created", 0},    {"from_addr", 2}};
        direct.merge_patch(changes);
        return direct;
    }
};

TEST_F(EarlierDetails, TheReceiverRejectsOrAcceptsThroughThePlayerModel) {
    // tomas offers his 201 and 150 gold for mira's 101 and 1,200 gold.
    asTomas("api/trade_propose", {{"usertrinkle_ids", "201"},
                                  {"targettrinkle_ids", "101"},
                                  {"user_money", "150"},
                                  {"target_money", "1200"},
                                  {"target_id", "1"}});
    // The proposal was made on another device, so mira's model has to be refreshed before her
    // inbox holds it.
    refresh();
    visit("trade_detail", {{"trade", inbox()[0]}});
    for (const char* text : {"tomas proposed to give", "Rusty Compass", "and 150 gold",
                             "in exchange for", "and 1,200 gold", "Reject", "Accept"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_FALSE(showing("Cancel Request"));
    EXPECT_TRUE(showing("Trade Detail")) << "the page table's title";
    EXPECT_NE(earlier::GameUtils::navBarState().nav_bar.lock(), nullptr) << "the earlier tab bar";

    // Accepting has to show in the model as well: the trade leaves the inbox and item 201 turns up
    // in her stash.
    tapText("Accept");
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/trade_accept")["id"], "1");
    EXPECT_TRUE(showing("Trade Accepted"));
    EXPECT_TRUE(inbox().empty());
    EXPECT_FALSE(field(user::info, "items_stashed")["201"].is_null()) << "the compass is hers";
}

TEST_F(EarlierDetails, TheProposerOnlyCancelsByTheTargetAndAnEmptySideShowsNothing) {
    // No item is asked for and neither sum of money is sent, which gives the empty side and the
    // two lines with 0 gold.
    asMira("api/trade_propose",
           {{"usertrinkle_ids", "103"}, {"targettrinkle_ids", ""}, {"target_id", "2"}});
    refresh();
    // The proposer finds the trade in the outbox, and the wording turns round to name the other
    // player.
    visit("trade_detail", {{"trade", field(field(user::info, "trades"), "outbox")[0]}});
    EXPECT_TRUE(showing("You proposed to give tomas"));
    EXPECT_EQ(countTexts(" - Nothing - "), 1) << "nothing asked for";
    EXPECT_EQ(countTexts("and 0 gold"), 2) << "both gold lines, with 0";
    EXPECT_FALSE(showing("Accept"));
    EXPECT_FALSE(showing("Reject"));
    tapText("Cancel Request");
    EXPECT_EQ(received("api/trade_cancel"), 1);
    EXPECT_TRUE(onShow("trade_messaging"));
    EXPECT_TRUE(showing("Trade Canceled"));
}

TEST_F(EarlierDetails, AMissingRecordGoesToItsListWithTheError) {
    // The last case does carry parameters, but a target_id does not stand in for the message
    // itself.
    const struct {
        const char* page;
        json params;
        const char* list;
        const char* error;
    } cases[] = {{"trade_detail", json::object(), "trade_messaging", "Trade not found"},
                 {"message_detail", json::object(), "messaging", "Message not found"},
                 {"message_detail", {{"target_id", 2}}, "messaging", "Message not found"}};
    for (const auto& c : cases) {
        visit(c.page, c.params);
        EXPECT_TRUE(onShow(c.list)) << c.page;
        EXPECT_TRUE(showing(c.error)) << c.page;
        // Two cases share one error text and one list page. Closing the dialog keeps a leftover
        // from passing for the next case's error.
        GameUtils::KillModal();
    }
}

TEST_F(EarlierDetails, AReplyIsShownUnderTheMessageWithoutARebuild) {
    visit("message_detail", {{"message", message()}, {"allow_reply", true}});
    ASSERT_TRUE(showing("Block"));
    // Holding the page keeps it alive, so a rebuilt page could not take its address and pass the
    // comparison below.
    const auto page = globalRegistry.current_page.lock();
    tapText("Reply");
    // The reply's input exists once Reply has opened the form; the check comes before the next
    // line uses it.
    ASSERT_NE(GameUtils::FormInput("message_content"), nullptr);
    GameUtils::FormInput("message_content")->setText("Only for gold");
    harness().tap(harness().findText("Submit"));
    awaitReplies(*this);
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/send_message")["msg"], "Only for gold");
    EXPECT_EQ(globalRegistry.current_page.lock(), page) << "the same page, added to";
    EXPECT_TRUE(showing("You replied with"));
    EXPECT_TRUE(showing("Only for gold"));
    EXPECT_EQ(harness().findText("Reply"), nullptr) << "the buttons make way";
    EXPECT_EQ(harness().findText("Block"), nullptr);
}

TEST_F(EarlierDetails, BlockReopensWithUnblockAndADirectMessageLeadsToItsSender) {
    visit("message_detail", {{"message", message()}, {"allow_reply", true}});
    // Blocking changes the model and opens the same page again, now with the opposite button.
    tapText("Block");
    EXPECT_TRUE(user::isBlocking(2));
    EXPECT_TRUE(onShow("message_detail"));
    EXPECT_TRUE(showing("Unblock"));
    tapText("Fancy a trade?");
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/get_opponent")["opponentid"], "2");
    EXPECT_TRUE(onShow("opponent_detail"));

    // The sender is still 2, so the type alone decides that the text leads nowhere: the request
    // count stays at the one made above. Without allow_reply there is no Reply either.
    visit("message_detail", {{"message", message({{"type", "storyline"}})}});
    tapText("Fancy a trade?");
    EXPECT_EQ(received("api/get_opponent"), 1) << "a storyline message leads nowhere";
    EXPECT_FALSE(showing("Reply"));
}

// One rule serves both generations; the earlier one offers the buttons on `allow_reply` true alone.
TEST(ReplyOffer, BothGenerationsAgreeOnTheSenderAndDifferOnTheFlag) {
    // The reader is player 1, so a message from 1 or "1" is their own and gets no reply in either
    // generation. The flags 1 and "yes" tell the two apart: they are enough for the live page but
    // not for the earlier one. False and null are refused by both.
    const struct {
        json allow, sender;
        bool live, earlier;
    } cases[] = {
        {true, 2, true, true},     {true, "2", true, true},    {true, 1, false, false},
        {true, "1", false, false}, {1, 2, true, false},        {"yes", 2, true, false},
        {false, 2, false, false},  {nullptr, 2, false, false},
    };
    for (const auto& c : cases) {
        const json params = {{"allow_reply", c.allow},
                             {"message", {{"id", 1}, {"from_addr", c.sender}}}};
        const records::MessageRecord message = *records::readMessage(params["message"]);
        // Leaving out the last argument gives the live rule, passing true the strict one.
        EXPECT_EQ(GamePages::OffersReply(params, message, 1), c.live) << params;
        EXPECT_EQ(GamePages::OffersReply(params, message, 1, true), c.earlier) << params;
    }
}

}  // namespace
