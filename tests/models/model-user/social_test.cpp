// Trades, messages, blocks and favourites of the player model against a scripted server: what
// each action sends, the page it opens and what it shows, on success and on refusal.
#include "models/model-user/social.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// What a refusal does: the error box on the page, nothing at all, the dialog's error line, or
// the error box after the client reset.
enum class Refusal { Box, Silent, FormLine, ResetThenBox };

// One row drives both the success test and the refusal test. The params are a subset check: a key
// listed in neither params nor absent may go out unnoticed, so name it in absent if it must not.
struct Case {
    const char* name;
    json selections;  // page variables at the moment of the call
    std::function<void()> call;
    const char* action;
    std::map<std::string, std::string> params;  // the action's own parameters
    std::vector<std::string> absent;            // keys that must not go out
    json data;                                  // the reply data; null: the whole player
    const char* page;                           // "" when nothing opens
    json pageParams;                            // null: opened without params
    const char* notice;                         // "" when none
    Refusal refusal;
};

// The page every case starts from, with its params.
const json kScouting = {{"mode", "trade"}, {"opponent_id", 2}, {"api_call", true}};

// A single unread direct message from player 2. Rows that fetch messages use it as the reply, and
// the cache test compares the stored list with it.
const json kMessages = json::array(
    {{{"id", 4}, {"type", "direct"}, {"content", "hi"}, {"delivery_status", 0}, {"from_addr", 2}}});
const json kFavorites = json::array({{{"user_data", {{"id", 2}, {"user_name", "tomas"}}}}});

// Works on its own copy, so kScouting stays as it is for the other rows. A null value removes the
// key: withKey(kScouting, "api_call", nullptr) leaves mode and opponent_id.
json withKey(json params, const char* key, json value) {
    if (value.is_null()) {
        params.erase(key);
    } else {
        params[key] = std::move(value);
    }
    return params;
}

// The rows copy kScouting, kMessages and kFavorites while the program's globals are being set up,
// and these are built in the order written, so the three must stay above this table. Expected
// parameters are text because they are compared with the query string: the number 100 goes out as
// "100".
const Case cases[] = {
    {"ProposeAskingOnlyGoldSendsNoIdKeys",
     {{"requested_gold", 100}, {"offered_gold", 0}, {"selected_opponent", json::array()}},
     [] { user::proposeTrade(2); },
     "api/trade_propose",
     {{"target_money", "100"}, {"user_money", "0"}, {"target_id", "2"}},
     {"targettrinkle_ids", "usertrinkle_ids"},
     nullptr,
     "opponent_detail",
     withKey(kScouting, "mode", "mingling"),
     "Trade Proposed",
     Refusal::Box},
    {"ProposeTrinklesJoinsEachSidesIds",
     {{"selected_equipped", {101, nullptr, "102"}},
      {"selected_opponent", {201}},
      {"requested_gold", 0},
      {"offered_gold", 0}},
     [] { user::proposeTrade("2"); },
     "api/trade_propose",
     {{"usertrinkle_ids", "101,102"}, {"targettrinkle_ids", "201"}, {"target_money", "0"}},
     {},
     nullptr,
     "opponent_detail",
     withKey(kScouting, "mode", "mingling"),
     "Trade Proposed",
     Refusal::Box},
    // The first outbox trade holds its player id as text; the call names it as a number.
    {"CancelFindsTheFirstTradeToThePlayerWhateverTheIdsForm",
     json::object(),
     [] { user::cancelTrade(2); },
     "api/trade_cancel",
     {{"id", "7"}},
     {},
     nullptr,
     "trade_messaging",
     nullptr,
     "Trade Canceled",
     Refusal::Box},
    {"Accept",
     json::object(),
     [] { user::acceptTrade(9); },
     "api/trade_accept",
     {{"id", "9"}},
     {},
     nullptr,
     "home",
     nullptr,
     "Trade Accepted",
     Refusal::Box},
    {"Reject",
     json::object(),
     [] { user::rejectTrade("9"); },
     "api/trade_reject",
     {{"id", "9"}},
     {},
     nullptr,
     "home",
     nullptr,
     "Trade Rejected",
     Refusal::Box},
    {"MessagesWithUnreadOneSendIt",
     json::object(),
     [] { user::getMessages("direct", 1); },
     "api/get_messages",
     {{"types", "direct"}, {"unread_only", "1"}},
     {},
     {{"messages", kMessages}},
     "manage_messages",
     kScouting,
     "",
     Refusal::Box},
    {"MessagesWithUnreadTrueSendNoFlagAndOpenTheNamedPage",
     json::object(),
     [] { user::getMessages("tradepropose,tradeaccept", true, "trade_messaging"); },
     "api/get_messages",
     {{"types", "tradepropose,tradeaccept"}},
     {"unread_only"},
     {{"messages", kMessages}},
     "trade_messaging",
     kScouting,
     "",
     Refusal::Box},
    {"MarkAListReadQuietlyJoinsTheIds",
     json::object(),
     [] {
         // The braces make a JSON array that mixes numbers and text, and all three ids must come
         // out in the same plain form, joined in order as "4,5,6".
         user::markReadMessages({4, "5", 6});
     },
     "api/mark_as_read",
     {{"msg_id", "4,5,6"}},
     {},
     nullptr,
     "",
     nullptr,
     "",
     Refusal::Box},
    {"MarkReadWithRefreshReopensThePageWithoutApiCall",
     json::object(),
     [] { user::markReadMessages(4, true); },
     "api/mark_as_read",
     {{"msg_id", "4"}},
     {},
     nullptr,
     "opponent_detail",
     withKey(kScouting, "api_call", nullptr),
     "",
     Refusal::Box},
    {"MarkTypeReadQuietly",
     json::object(),
     [] { user::markTypeRead("guildinvite"); },
     "api/mark_type_as_read",
     {{"type", "guildinvite"}},
     {},
     nullptr,
     "",
     nullptr,
     "",
     Refusal::Silent},
    {"MarkTypeReadWithRefresh",
     json::object(),
     [] { user::markTypeRead("tradeaccept", true); },
     "api/mark_type_as_read",
     {{"type", "tradeaccept"}},
     {},
     nullptr,
     "opponent_detail",
     withKey(kScouting, "api_call", nullptr),
     "",
     Refusal::Silent},
    {"SendCarriesTheTypedText",
     json::object(),
     [] { user::sendMessage(2, "Fancy a trade?"); },
     "api/send_message",
     {{"msg", "Fancy a trade?"}, {"target_id", "2"}},
     {},
     nullptr,
     "",
     nullptr,
     "",
     Refusal::FormLine},
    {"BlockReopensThePage",
     json::object(),
     [] { user::blockUser(2); },
     "api/block",
     {{"block_id", "2"}},
     {},
     nullptr,
     "opponent_detail",
     kScouting,
     "",
     Refusal::Box},
    {"Unblock",
     json::object(),
     [] { user::blockUser("2", true); },
     "api/unblock",
     {{"block_id", "2"}},
     {},
     nullptr,
     "opponent_detail",
     kScouting,
     "",
     Refusal::Box},
    {"ShownBlockFetchReopensWithApiCall",
     json::object(),
     [] { user::getBlocks(true); },
     "api/get_blocks",
     {},
     {"block_id"},
     {{"blocks", json::array()}},
     "opponent_detail",
     kScouting,
     "",
     Refusal::Box},
    {"QuietBlockFetchOpensNothing",
     json::object(),
     [] { user::getBlocks(); },
     "api/get_blocks",
     {},
     {},
     {{"blocks", json::array()}},
     "",
     nullptr,
     "",
     Refusal::Box},
    {"AddFavoriteReopensThePage",
     json::object(),
     [] { user::addFavorite(2); },
     "api/favorites_add",
     {{"add_id", "2"}},
     {},
     {{"favorites", kFavorites}},
     "opponent_detail",
     kScouting,
     "",
     Refusal::Box},
    {"RemoveFavorite",
     json::object(),
     [] { user::removeFavorite(2); },
     "api/favorites_remove",
     {{"remove_id", "2"}},
     {"add_id"},
     {{"favorites", json::array()}},
     "opponent_detail",
     kScouting,
     "",
     Refusal::Box},
    {"FavoritesOpenTheirPage",
     json::object(),
     [] { user::getFavorites(); },
     "api/favorites_get",
     {},
     {},
     {{"favorites", kFavorites}},
     "favorites",
     {{"api_call", true}},
     "",
     Refusal::ResetThenBox},
};

// Mira with two trades out: the first to player 2 (held as text), the second to 2 as well.
json playerWithTrades(json stats = json::object()) {
    json player = testsupport::wholePlayer(std::move(stats));
    // Both outbox trades go to player 2, so a lookup that took the last match would give 8 instead
    // of "7", and one that compared types as well as values would skip the first trade.
    player["user_trades"] = {
        {"inbox", json::array()},
        {"outbox", {{{"id", "7"}, {"targetid", "2"}}, {{"id", 8}, {"targetid", 2}}}},
        {"trinklehash", json::object()}};
    return player;
}

class SocialActions : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The pages are stubbed before the first ChangePage so that no real screen is built, and
    // visits is cleared last so that the move to home does not count as something an action
    // opened.
    SocialActions() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
        stubPages({"trade_messaging", "manage_messages", "favorites"});
        GamePages::ChangePage("home");
        visits.clear();
    }

    // The message dialog's form with its text and its error line.
    void openMessageDialog(const std::string& text) {
        // The fixture keeps its own pointers to both labels, so a test can read the error line
        // after the reply, or drop the labels to act out a closed dialog.
        DialogForm& form = GameUtils::NewDialogForm();
        content = engine::display::newText(nullptr, text, 0, 0, "Helvetica", 12);
        error = engine::display::newText(nullptr, "", 0, 0, "Helvetica", 12);
        form.labels["message_content"] = content;
        form.labels["error"] = error;
    }

    // Brings each row back to the same state, since all rows share one fixture: no modal left from
    // the row before, money at 100, two trades out, and the player on opponent_detail. Visits are
    // cleared after the page change, so what is counted later comes from the action.
    void start(const Case& c) {
        GameUtils::KillModal();
        user::overwriteUser(playerWithTrades());
        GamePages::ChangePage("opponent_detail", std::make_shared<json>(kScouting));
        visits.clear();
        // Writes just the variables the row names; start does not itself empty the others.
        for (const auto& [name, value] : c.selections.items()) {
            globalRegistry.registeredPageVariables.values[name] = value;
        }
        // Opened for all rows though one of them sends a message. The text has to equal the one in
        // that row's call, because the refusal test checks that it is still in the form.
        openMessageDialog("Fancy a trade?");
    }

    void expectSent(const Case& c) {
        auto query = lastSent();
        // Looks at the latest request, so an action that sent a second, different request after
        // its own would fail here.
        EXPECT_NE(network().requests().back().url.find(c.action), std::string::npos);
        for (const auto& [key, value] : c.params) {
            EXPECT_EQ(query[key], value) << key;
        }
        for (const auto& key : c.absent) {
            EXPECT_FALSE(query.contains(key)) << "sent " << key;
        }
    }

    void expectOpened(const Case& c) {
        // An empty page name means the action must stay where it is. The message reads
        // opened().front() only when the check fails, and then there is at least one visit.
        if (std::string(c.page).empty()) {
            EXPECT_TRUE(visits.empty()) << "opened " << opened().front().name;
            return;
        }
        // Exactly one visit is allowed, so a page opened twice fails too. The ASSERT also guards
        // the index below against an empty list.
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(opened()[0].name, c.page);
        EXPECT_EQ(opened()[0].params, c.pageParams);
    }

    std::shared_ptr<engine::display::Text> content;
    std::shared_ptr<engine::display::Text> error;
};

TEST_F(SocialActions, SuccessSendsItsParamsOpensItsPageThenShowsItsNotice) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c);
        // Rows without reply data get a whole player with money 90, while start left 100. Seeing
        // 90 afterwards proves that the record was rebuilt from the reply and not just left alone.
        json data = c.data.is_null() ? playerWithTrades({{"money", 90}}) : c.data;
        answer(c.action, {{"success", 1}, {"data", data}});
        c.call();
        settle();
        expectSent(c);
        expectOpened(c);
        // modal is a weak handle, so a failed lock means that no modal is alive. Rows without a
        // notice must not leave even an empty box.
        if (std::string(c.notice).empty()) {
            EXPECT_FALSE(globalRegistry.modal.lock()) << "showed a modal";
        } else {
            EXPECT_TRUE(showing(c.notice)) << "shows no " << c.notice;
        }
        if (c.data.is_null()) {
            EXPECT_EQ(user::info["data"]["money"], 90) << "the record was not rebuilt";
        }
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    }
}

TEST_F(SocialActions, RefusalKeepsPageAndRecordAndShowsTheTextWhereTheActionSays) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c);
        answer(c.action, {{"success", 0}, {"error", "Not on your life"}});
        c.call();
        settle();
        expectSent(c);
        // Still the 100 that start set, so a refusal has not touched the record. This holds for
        // all rows, whatever their way of showing the error.
        EXPECT_EQ(user::info["data"]["money"], 100);
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
        switch (c.refusal) {
            case Refusal::Box:
                EXPECT_TRUE(visits.empty());
                EXPECT_TRUE(showing("Not on your life"));
                break;
            // The server's text is dropped here: no page, no modal.
            case Refusal::Silent:
                EXPECT_TRUE(visits.empty());
                EXPECT_FALSE(globalRegistry.modal.lock());
                break;
            // The typed message must survive the refusal so that the player can send it again, and
            // the text goes to the dialog's own line with no box over it.
            case Refusal::FormLine:
                EXPECT_TRUE(visits.empty());
                EXPECT_EQ(error->text(), "Not on your life");
                EXPECT_EQ(GameUtils::FormText("message_content"), "Fancy a trade?");
                EXPECT_FALSE(globalRegistry.modal.lock());
                break;
            // The reset itself opens splash, so one visit is expected here where the other kinds
            // expect none, and the box must still be showing after it.
            case Refusal::ResetThenBox:
                ASSERT_EQ(visits.size(), 1u);
                EXPECT_EQ(opened()[0].name, "splash");
                EXPECT_TRUE(showing("Not on your life"));
                break;
        }
    }
}

TEST_F(SocialActions, AMessageRefusedAfterItsDialogClosedShowsInTheErrorBox) {
    openMessageDialog("Fancy a trade?");
    answer("api/send_message", {{"success", 0}, {"error", "Not on your life"}});
    user::sendMessage(2, "Fancy a trade?");
    // The form and both labels go after the request is made but before settle delivers the reply.
    // With no error line left to write to, the refusal has to fall back to the box.
    globalRegistry.form.reset();
    content.reset();
    error.reset();
    settle();
    EXPECT_TRUE(showing("Not on your life"));
}

TEST_F(SocialActions, DeviceRefusalsSendNothing) {
    struct Refused {
        const char* name;
        json selections;
        std::function<void()> call;
        const char* text;
    };
    // These are turned down on the device itself. In NothingChosen the opponent's list holds a
    // single null, which must count as no trinkle, so a list that is not empty is not enough to
    // make a trade.
    const Refused refused[] = {
        {"NothingChosen",
         {{"selected_equipped", json::array()},
          {"selected_opponent", {nullptr}},
          {"requested_gold", 0},
          {"offered_gold", 0}},
         [] { user::proposeTrade(2); },
         "No trinkle or gold selected"},
        {"NoSelectionsAtAll", json::object(), [] { user::proposeTrade(2); },
         "No trinkle or gold selected"},
        {"CancelWithNoTradeToThePlayer", json::object(), [] { user::cancelTrade(3); },
         "Trade not found"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        GameUtils::KillModal();
        // Emptied for each row, or NoSelectionsAtAll would run with the keys that NothingChosen
        // left behind.
        globalRegistry.registeredPageVariables.values = json::object();
        for (const auto& [name, value] : r.selections.items()) {
            globalRegistry.registeredPageVariables.values[name] = value;
        }
        // The outbox holds trades to player 2, so cancelTrade(3) fails because none matches and
        // not because the outbox is empty.
        user::overwriteUser(playerWithTrades());
        // The count is taken after the setup and compared after settle, so a request sent late
        // would be caught as well.
        const auto before = network().requests().size();
        r.call();
        settle();
        EXPECT_EQ(network().requests().size(), before);
        EXPECT_TRUE(showing(r.text));
    }
}

TEST_F(SocialActions, TradeLookupsMatchIdsByValueInOutboxOrder) {
    user::overwriteUser(playerWithTrades());
    EXPECT_TRUE(user::isTradingWith(2));
    EXPECT_TRUE(user::isTradingWith("2"));
    EXPECT_FALSE(user::isTradingWith(3));
    // The first match in outbox order wins, and its id comes back as stored, the text "7" and not
    // a number. A null id matches no trade and gives null.
    EXPECT_EQ(user::getProposedTradeByOpponent(2)["id"], "7");
    EXPECT_TRUE(user::getProposedTradeByOpponent(nullptr).is_null());

    // This player has no trades, and both lookups must answer "none" instead of failing.
    user::overwriteUser(testsupport::wholePlayer());  // no trades at all
    EXPECT_FALSE(user::isTradingWith(2));
    EXPECT_TRUE(user::getProposedTradeByOpponent(2).is_null());
}

TEST_F(SocialActions, MessageFetchFillsTheScreenCache) {
    answer("api/get_messages", {{"success", 1}, {"data", {{"messages", kMessages}}}});
    user::getMessages();
    settle();
    EXPECT_EQ(user::info["fetched_messages"], kMessages);
    // The name must be listed in tempData once: zero would mean the fetched list was not
    // registered there, two that it was added twice.
    EXPECT_EQ(std::count(globalRegistry.tempData.begin(), globalRegistry.tempData.end(),
                         "fetched_messages"),
              1);
    // Called without arguments, getMessages must leave the types key out altogether instead of
    // sending it empty.
    EXPECT_FALSE(lastSent().contains("types"));
}

TEST_F(SocialActions, QuietActionsNeverRaiseTheIndicator) {
    // The reply is held back for 5000 ms. The first look, at 3000, falls while the request is
    // still out; the second, at 6000, comes after the reply. The indicator has to be off both
    // times.
    network().script(
        std::string(testsupport::GameClient::kServerUrl) + "api/mark_as_read?",
        {.text = testsupport::signedReply({{"success", 1}, {"data", testsupport::wholePlayer()}}),
         .delayMs = 5000});
    user::markReadMessages(4);
    harness().advance(3000);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    harness().advance(3000);
    EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
}

TEST_F(SocialActions, SentReplyShowsUnderTheMessageAndHidesTheButtons) {
    auto below = engine::display::newGroup();
    auto buttons = engine::display::newGroup();
    bool completed = false;
    openMessageDialog("See you at the mudflats");
    // A modal is put up first so that the check below can show that a successful send closes it.
    GameUtils::ShowDescriptionModal("Reply", "");
    answer("api/send_message", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    // With an append_group the sent text is drawn into that group, and hide_group is made
    // invisible. onComplete must have run by the time settle returns; completed is captured by
    // reference and so has to outlive the send.
    user::sendMessage(
        2, "See you at the mudflats",
        {.append_group = below, .hide_group = buttons, .onComplete = [&] { completed = true; }});
    settle();
    EXPECT_FALSE(globalRegistry.modal.lock());
    EXPECT_TRUE(showing("You replied with"));
    EXPECT_TRUE(showing("See you at the mudflats"));
    EXPECT_EQ(below->numChildren(), 3u);  // bubble, label, text
    EXPECT_FALSE(buttons->isVisible());
    EXPECT_TRUE(completed);
    EXPECT_TRUE(visits.empty());
}

class BlockList : public SocialActions {
  protected:
    // Holds the reply back for 500 ms so that a test can look at the list between the call and the
    // answer. Advancing by 600 then brings the reply in.
    void answerLater(const char* action, const json& payload) {
        network().script(std::string(testsupport::GameClient::kServerUrl) + action + "?",
                         {.text = testsupport::signedReply(payload), .delayMs = 500});
    }
};

TEST_F(BlockList, EditsWhenTheServerAcceptsKeepingOtherEntriesAndMatchingIdsByValue) {
    user::user_blocks = json::array({{{"blockid", 5}}});
    answerLater("api/block", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    user::blockUser(2);
    // The request is out but not answered, so an edit made at the call, without waiting for
    // success, would fail here.
    EXPECT_FALSE(user::isBlocking("2")) << "not before the server says so";
    harness().advance(600);
    EXPECT_TRUE(user::isBlocking("2"));
    // Player 2 is already in the list as a number. Adding it again as text must not make a second
    // entry, so the list stays 5, 2.
    user::addTempBlock("2");
    EXPECT_EQ(user::user_blocks, (json::array({{{"blockid", 5}}, {{"blockid", 2}}})));
    EXPECT_TRUE(user::isBlocking(5));

    // Puts in by hand the duplicate that addTempBlock refuses. The unblock must then remove both
    // forms of 2, number and text, and keep 5.
    user::user_blocks.push_back({{"blockid", "2"}});
    answerLater("api/unblock", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    user::blockUser(2, true);
    EXPECT_TRUE(user::isBlocking(2));
    harness().advance(600);
    EXPECT_FALSE(user::isBlocking(2));
    EXPECT_EQ(user::user_blocks, (json::array({{{"blockid", 5}}})));
}

// No list has been set at this point. Asking about a block must cope with that, and clearing one
// turns the missing list into an empty array.
TEST_F(BlockList, AbsentListBlocksNobodyAndIsMadeOnTheFirstEdit) {
    EXPECT_FALSE(user::isBlocking(2));
    user::clearBlock(2);
    EXPECT_EQ(user::user_blocks, json::array());
}

TEST_F(BlockList, RefusedBlockOrUnblockLeavesTheListAsItWas) {
    const json before = json::array({{{"blockid", 5}}});
    user::user_blocks = before;
    answer("api/block", {{"success", 0}, {"error", "Not today"}});
    user::blockUser(2);
    settle();
    EXPECT_EQ(user::user_blocks, before);
    EXPECT_TRUE(showing("Not today"));

    GameUtils::KillModal();
    // The unanswered unblock takes 5 out of the local list and then fetches the server's list,
    // which still has it. The end state therefore shows 5 blocked again: the fetched list has the
    // last word over the local edit.
    answerNothing("api/unblock");
    answer("api/get_blocks", {{"success", 1}, {"data", {{"blocks", before}}}});  // still held
    user::blockUser("5", true);
    settle();
    EXPECT_TRUE(user::isBlocking(5));
    EXPECT_FALSE(user::isBlocking(2));
}

TEST_F(BlockList, FetchReplacesTheList) {
    user::user_blocks = json::array({{{"blockid", 5}}});
    // The fetched list shares no entry with the old one, so a merge would leave 5 blocked and
    // fail. The "4" held as text must still match the number 4.
    const json fetched = json::array({{{"blockid", 3}}, {{"blockid", "4"}}});
    answer("api/get_blocks", {{"success", 1}, {"data", {{"blocks", fetched}}}});
    user::getBlocks();
    settle();
    EXPECT_EQ(user::user_blocks, fetched);
    EXPECT_TRUE(user::isBlocking(4));
    EXPECT_FALSE(user::isBlocking(5));
}

// The list is tied to the account id: loading the same player again keeps it, while a record whose
// id has changed to 2 drops it. Without that, one player's blocks would carry over to the next.
TEST_F(BlockList, AnotherAccountStartsWithoutThePreviousAccountsBlocks) {
    user::user_blocks = json::array({{{"blockid", 5}}});
    user::overwriteUser(testsupport::wholePlayer());  // the same account again
    EXPECT_TRUE(user::isBlocking(5));
    json other = testsupport::wholePlayer();
    other["user"]["id"] = 2;
    user::overwriteUser(other);
    EXPECT_FALSE(user::isBlocking(5));
}

// One reply feeds two places: the list is stored as received, and data.favs gets the ids taken
// from user_data, here the single id 2 as the text "2".
TEST_F(SocialActions, FavouritesReplyWritesTheListAndTheirIds) {
    answer("api/favorites_add", {{"success", 1}, {"data", {{"favorites", kFavorites}}}});
    user::addFavorite(2);
    settle();
    EXPECT_EQ(user::info["favorites"], kFavorites);
    EXPECT_EQ(user::info["data"]["favs"], "2");
}

}  // namespace
