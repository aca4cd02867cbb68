// Trades, messages, blocks and favourites between players. They live in the world's "social"
// part; every change copies the pending trades and the unread counts of the players it concerns
// into their records, so that every full player reply carries them.
#include "server/actions.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver {
namespace {

using nlohmann::json;

// Handlers for trading, messaging, blocking and favourites, built on shared lists of trades and
// messages and on lists of ids per player. A typical handler finds the caller, then the other
// player, makes its checks, changes the shared lists, and answers with the whole player. Trades
// and messages are stored once for both sides; mirror rebuilds each player's view of them, so it
// has to run after the lists change. A proposed trade reserves nothing, which is why accepting it
// tests again that both sides can still deliver.
constexpr std::size_t kLongestMessage = 1000;

// A player without an id gives 0, while a record without "user" throws.
int idOf(const json& player) {
    return player.at("user").value("id", 0);
}

std::string nameOf(const json& player) {
    return player.at("user").value("user_name", "");
}

// An id parameter as a number: "7" and "7.0" both give 7; anything else (hex, "inf") gives nothing.
std::optional<std::int64_t> idNumber(const std::string& text) {
    // std::stod alone would also take leading spaces, hex, exponents and "inf", so only plain
    // decimal characters get through to it.
    if (text.empty() || text.find_first_not_of("0123456789.-") != std::string::npos) {
        return std::nullopt;
    }
    try {
        std::size_t used = 0;
        double value = std::stod(text, &used);
        // Text left over after the number, as in "1-2", is turned down, and so is a fraction such
        // as 7.5. The 1e15 limit stays in the range where a double holds whole numbers exactly and
        // the cast below is defined.
        if (used != text.size() || std::abs(value) > 1e15 || value != std::floor(value)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    } catch (const std::exception&) {
        // Reached for text such as "-" or ".", which passes the character check but holds no
        // number, and for numbers too large for a double.
        return std::nullopt;
    }
}

// Compares as numbers, so "7.0" matches a stored 7; text that is no id matches nothing.
bool sameId(const json& stored, const std::string& text) {
    auto wanted = idNumber(text);
    return wanted && stored.is_number() && stored.get<std::int64_t>() == *wanted;
}

// A whole amount of gold, 0 when not given; nothing when it is no amount.
std::optional<std::int64_t> amount(const std::string& text) {
    // Empty text has to be caught here, because idNumber gives nothing for it and a missing amount
    // would then be refused.
    if (text.empty()) {
        return 0;
    }
    auto value = idNumber(text);
    return value && *value >= 0 ? value : std::nullopt;
}

// Reach the social lists through this function: it puts an empty array or object where one is
// missing or has another type, so callers can loop and search without testing first.
json& social(World& world) {
    json& part = world.part("social");
    for (const char* list : {"trades", "messages"}) {
        if (!part[list].is_array()) {
            part[list] = json::array();
        }
    }
    for (const char* map : {"blocks", "favorites"}) {
        if (!part[map].is_object()) {
            part[map] = json::object();
        }
    }
    return part;
}

// Each counter starts at 1 and only goes up, so the id of a trade that has ended is not given out
// again. Trades and messages count separately.
std::int64_t nextId(json& part, const char* counter) {
    std::int64_t id = part.value(counter, 1);
    part[counter] = id + 1;
    return id;
}

// The ids a player keeps under a key of a map of lists ("blocks", "favorites").
json& listOf(World& world, const char* map, const json& player) {
    json& list = social(world)[map][std::to_string(idOf(player))];
    // Even a plain lookup stores an empty list for a player who had none.
    if (!list.is_array()) {
        list = json::array();
    }
    return list;
}

bool listed(const json& list, int id) {
    return std::find(list.begin(), list.end(), json(id)) != list.end();
}

// This looks one way only: whether the blocker's own list holds the other player.
bool blocks(World& world, const json& blocker, const json& other) {
    return listed(listOf(world, "blocks", blocker), idOf(other));
}

// Only equipped and stashed trinkles are searched, so one in the trophy case cannot be put into a
// trade. The pointer leads into the player's record.
const json* findTrinkle(json& player, const std::string& id) {
    for (json* map : {&moor::equipped(player), &moor::stashed(player)}) {
        if (auto it = map->find(id); it != map->end()) {
            return &*it;
        }
    }
    return nullptr;
}

// A trade stores ids, not trinkles, so their present state is looked up on each call. Ids the
// owner no longer has are left out, and an unknown owner gives an empty object.
json trinklesOf(World& world, const json& trade, const char* owner, const char* list) {
    json found = json::object();
    json* player = players::find(world, std::to_string(trade.value(owner, 0)));
    if (player == nullptr) {
        return found;
    }
    for (const auto& id : moor::idList(trade.value(list, ""))) {
        if (const json* trinkle = findTrinkle(*player, id)) {
            found[id] = *trinkle;
        }
    }
    return found;
}

// The records a player sees: the pending trades both ways with their trinkles, and the unread
// messages counted by type.
void mirror(World& world, json& player) {
    json& part = social(world);
    int id = idOf(player);
    json trades = {
        {"inbox", json::array()}, {"outbox", json::array()}, {"trinklehash", json::object()}};
    for (const auto& trade : part["trades"]) {
        // The proposer sees the trade in the outbox and the target in the inbox; trades between
        // other players are skipped.
        bool proposed = trade.value("sourceid", 0) == id;
        if (!proposed && trade.value("targetid", 0) != id) {
            continue;
        }
        trades[proposed ? "outbox" : "inbox"].push_back(trade);
        // Both sides' trinkles go into one object keyed by trinkle id, whichever box the trade is
        // in.
        trades["trinklehash"].update(trinklesOf(world, trade, "sourceid", "sourcetrinkleids"));
        trades["trinklehash"].update(trinklesOf(world, trade, "targetid", "targettrinkleids"));
    }
    // Status 0 means unread. Two unread "direct" messages and one "tradepropose" become two
    // entries, with num 2 and 1, in the order of the type names.
    std::map<std::string, int> unread;
    for (const auto& message : part["messages"]) {
        if (message.value("to", 0) == id && message.value("delivery_status", 0) == 0) {
            ++unread[message.value("type", "")];
        }
    }
    json counts = json::array();
    for (const auto& [type, num] : unread) {
        counts.push_back({{"type", type}, {"num", num}});
    }
    // Both records are replaced as a whole rather than adjusted, so calling mirror again gives the
    // same result.
    player["user_trades"] = std::move(trades);
    player["unread_messages"] = std::move(counts);
}

// Pass nullptr for b when the other player is gone or is not affected.
void mirrorBoth(World& world, json& a, json* b) {
    mirror(world, a);
    if (b != nullptr) {
        mirror(world, *b);
    }
    world.touch();
}

// Only appends the message. The receiver's unread count stays as it was until the caller runs
// mirrorBoth, so deliver first and mirror afterwards.
void deliver(Call& call, const json& from, const json& to, const std::string& type,
             const std::string& subject, const std::string& content) {
    json& part = social(call.world);
    part["messages"].push_back({{"id", nextId(part, "next_message_id")},
                                {"type", type},
                                {"subject", subject},
                                {"content", content},
                                {"created", call.now},
                                {"delivery_status", 0},
                                {"from_addr", idOf(from)},
                                {"to", idOf(to)}});
}

json wholePlayer(World& world, json& player) {
    return ok(players::fullUserResult(world, player));
}

// The other player a request names; the refusal text when there is none or it is the caller.
json* otherPlayer(Call& call, const json& player, const std::string& param,
                  const std::string& selfRefusal, json& refused) {
    // The id is turned into a number and back, so "7.0" looks up "7"; text that is no id looks up
    // "0".
    json* other =
        players::find(call.world, std::to_string(idNumber(call.param(param)).value_or(0)));
    if (other == nullptr) {
        refused = refusal("No such player");
    } else if (other == &player) {
        // The caller is recognised by address, which relies on both lookups leading to the same
        // stored record. Returning nullptr lets handlers test one value for both refusals.
        refused = refusal(selfRefusal);
        other = nullptr;
    }
    return other;
}

// The ids of the list parameter that the player does not own, as the refusal's text.
std::string ownership(json& player, const std::string& ids, const std::string& text) {
    // Stops at the first id that is not found and returns the text passed in. An empty result
    // means that nothing is missing, which also holds for an empty list.
    for (const auto& id : moor::idList(ids)) {
        if (findTrinkle(player, id) == nullptr) {
            return text;
        }
    }
    return "";
}

json tradePropose(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json refused;
    json* target =
        otherPlayer(call, *player, "target_id", "You can't trade with yourself", refused);
    if (target == nullptr) {
        return refused;
    }
    // Only the target's block list counts here; a player may still propose to someone they have
    // blocked themselves.
    if (blocks(call.world, *target, *player)) {
        return refusal("That player is not taking trades from you");
    }
    auto offered = call.param("usertrinkle_ids");
    auto asked = call.param("targettrinkle_ids");
    auto userMoney = amount(call.param("user_money"));
    auto targetMoney = amount(call.param("target_money"));
    if (!userMoney || !targetMoney) {
        return refusal("That is no amount of gold");
    }
    // One side may be empty, so a gift or a plain request is allowed, but a trade with nothing on
    // either side is not.
    if (moor::idList(offered).empty() && moor::idList(asked).empty() && *userMoney == 0 &&
        *targetMoney == 0) {
        return refusal("No trinkle or gold selected");
    }
    if (auto problem = ownership(*player, offered, "You don't have that trinkle");
        !problem.empty()) {
        return refusal(problem);
    }
    if (auto problem = ownership(*target, asked, "They don't have that trinkle");
        !problem.empty()) {
        return refusal(problem);
    }
    // Only the proposer's gold is tested now. Whether the target can pay is first tested when the
    // trade is accepted.
    if (*userMoney > (*player)["user_data"].value("money", 0)) {
        return refusal("You don't have that much gold");
    }
    json& part = social(call.world);
    // The trinkles and gold stay with their owners; this records just the ids, the amounts and the
    // user names as they are now.
    part["trades"].push_back({{"id", nextId(part, "next_trade_id")},
                              {"sourceid", idOf(*player)},
                              {"targetid", idOf(*target)},
                              {"source_username", nameOf(*player)},
                              {"target_username", nameOf(*target)},
                              {"sourcetrinkleids", offered},
                              {"targettrinkleids", asked},
                              {"sourcemoney", *userMoney},
                              {"targetmoney", *targetMoney},
                              {"created", call.now}});
    deliver(call, *player, *target, "tradepropose", "Trade proposed",
            nameOf(*player) + " proposed a trade");
    mirrorBoth(call.world, *player, target);
    return wholePlayer(call.world, *player);
}

// The pending trade of that id in which the caller holds the side given ("sourceid" or
// "targetid"); trades.end() when there is none.
json::iterator findTrade(Call& call, const json& player, const char* side) {
    // The iterator returned points into this array, so it must be used before a trade is added or
    // erased.
    json& trades = social(call.world)["trades"];
    auto id = call.param("id");
    return std::find_if(trades.begin(), trades.end(), [&](const json& trade) {
        // Testing the side as well as the id keeps a player from cancelling, accepting or
        // rejecting a trade in which they do not hold that side.
        return sameId(trade["id"], id) && trade.value(side, 0) == idOf(player);
    });
}

json* partyOf(Call& call, const json& trade, const char* side) {
    return players::find(call.world, std::to_string(trade.value(side, 0)));
}

// Ends a pending trade without moving anything; the other side gets the message.
json closeTrade(Call& call, const char* side, const char* otherSide, const std::string& type,
                const std::string& done) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    auto trade = findTrade(call, *player, side);
    if (trade == social(call.world)["trades"].end()) {
        return refusal("Trade not found");
    }
    // Look up the other player before the erase, which makes the trade iterator invalid.
    json* other = partyOf(call, *trade, otherSide);
    social(call.world)["trades"].erase(trade);
    // The trade is closed even when the other player no longer exists; then there is just no one
    // to tell.
    if (other != nullptr) {
        deliver(call, *player, *other, type, "Trade " + done,
                nameOf(*player) + " " + done + " the trade");
    }
    mirrorBoth(call.world, *player, other);
    return wholePlayer(call.world, *player);
}

// The proposer is the source, so cancelling looks for the caller there; tradeReject uses the same
// steps with the sides swapped.
json tradeCancel(Call& call) {
    return closeTrade(call, "sourceid", "targetid", "tradecancel", "canceled");
}

json tradeReject(Call& call) {
    return closeTrade(call, "targetid", "sourceid", "tradereject", "rejected");
}

// Moves the listed trinkles from one player to the other's duffle bag; false, when one is gone.
bool handOver(json& from, json& to, const std::string& ids) {
    for (const auto& id : moor::idList(ids)) {
        // A trinkle that is not equipped is assumed to be stashed; if it is not there either, the
        // move below fails.
        json* map =
            moor::equipped(from).contains(id) ? &moor::equipped(from) : &moor::stashed(from);
        if (!moor::move(*map, moor::stashed(to), id, "stash")) {
            // Trinkles earlier in the list have already moved by now, so the caller must work on
            // copies it can throw away.
            return false;
        }
        // The owner id inside the trinkle has to follow it to the new player.
        moor::stashed(to)[id]["ownerid"] = idOf(to);
    }
    return true;
}

// The balance is tested before either side is written, so a failed payment changes nothing. Having
// exactly the amount is enough.
bool payGold(json& from, json& to, std::int64_t gold) {
    auto& data = from["user_data"];
    auto money = data.value("money", std::int64_t{0});
    if (money < gold) {
        return false;
    }
    data["money"] = money - gold;
    to["user_data"]["money"] = to["user_data"].value("money", std::int64_t{0}) + gold;
    return true;
}

// Both sides change together or not at all: the exchange runs on copies first.
json tradeAccept(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    auto trade = findTrade(call, *player, "targetid");
    if (trade == social(call.world)["trades"].end()) {
        return refusal("Trade not found");
    }
    json* source = partyOf(call, *trade, "sourceid");
    if (source == nullptr) {
        return refusal("Trade not found");
    }
    json giver = *source;
    json taker = *player;
    // The steps run in order and stop at the first failure. The source pays first, so the target
    // can pay out of what just came in: with 20 gold and 100 received, a payment of 120 succeeds.
    if (!handOver(giver, taker, trade->value("sourcetrinkleids", "")) ||
        !handOver(taker, giver, trade->value("targettrinkleids", "")) ||
        !payGold(giver, taker, trade->value("sourcemoney", std::int64_t{0})) ||
        !payGold(taker, giver, trade->value("targetmoney", std::int64_t{0}))) {
        return refusal("That trade can no longer be made");
    }
    // Room is tested after trinkles have moved both ways, so what a player gives away is already
    // out of the bag when what they receive is counted.
    if (auto problem = moor::roomProblem(taker); !problem.empty()) {
        return refusal(problem);
    }
    if (!moor::roomProblem(giver).empty()) {
        return refusal("Their Duffle Bag is full");
    }
    *source = std::move(giver);
    *player = std::move(taker);
    // The iterator from findTrade is still valid here because only player records have been
    // written since. The player pointers stay good too, as the copies were moved into the same
    // records.
    social(call.world)["trades"].erase(trade);
    deliver(call, *player, *source, "tradeaccept", "Trade accepted",
            nameOf(*player) + " accepted the trade");
    mirrorBoth(call.world, *player, source);
    return wholePlayer(call.world, *player);
}

json sendMessage(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json refused;
    json* target = otherPlayer(call, *player, "target_id", "You can't message yourself", refused);
    if (target == nullptr) {
        return refused;
    }
    auto text = call.param("msg");
    // This also catches an empty text, in which no such character is found.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        return refusal("Type a message first");
    }
    // size() counts bytes, not characters: a text of two-byte UTF-8 characters reaches the limit
    // after 500 of them. Exactly 1000 bytes still pass.
    if (text.size() > kLongestMessage) {
        return refusal("That message is too long");
    }
    if (blocks(call.world, *target, *player)) {
        return refusal("That player is not taking messages from you");
    }
    deliver(call, *player, *target, "direct", "Message from " + nameOf(*player), text);
    mirrorBoth(call.world, *player, target);
    return wholePlayer(call.world, *player);
}

json getMessages(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    // An empty list means no filter, so messages of all types are returned.
    auto types = moor::idList(call.param("types"));
    bool unreadOnly = call.param("unread_only") == "1";
    json messages = json::array();
    for (const auto& message : social(call.world)["messages"]) {
        if (message.value("to", 0) != idOf(*player) ||
            (unreadOnly && message.value("delivery_status", 0) != 0) ||
            (!types.empty() &&
             std::find(types.begin(), types.end(), message.value("type", "")) == types.end())) {
            continue;
        }
        // Work on a copy, since erasing "to" from the stored message would cut it off from its
        // receiver. Fetching does not mark anything as read.
        json record = message;
        record.erase("to");
        messages.push_back(std::move(record));
    }
    std::reverse(messages.begin(), messages.end());  // newest first
    return ok({{"messages", messages}});
}

// Marks the caller's messages that match as read.
template <class Match>
json markRead(Call& call, Match matches) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    for (auto& message : social(call.world)["messages"]) {
        // The receiver is tested before the match, so an id of someone else's message changes
        // nothing. If no message matches, the reply is still the whole player.
        if (message.value("to", 0) == idOf(*player) && matches(message)) {
            message["delivery_status"] = 1;
        }
    }
    // Reading changes only the caller's own unread counts, so there is no second player to mirror.
    mirrorBoth(call.world, *player, nullptr);
    return wholePlayer(call.world, *player);
}

json markAsRead(Call& call) {
    auto ids = moor::idList(call.param("msg_id"));
    if (ids.empty()) {
        return refusal("No message given");
    }
    // The ids are captured by reference, which works because markRead uses the function only
    // during this call.
    return markRead(call, [&](const json& message) {
        return std::any_of(ids.begin(), ids.end(),
                           [&](const std::string& id) { return sameId(message["id"], id); });
    });
}

json markTypeAsRead(Call& call) {
    auto type = call.param("type");
    return markRead(call, [&](const json& message) { return message.value("type", "") == type; });
}

json changeBlock(Call& call, bool block) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json refused;
    json* other = otherPlayer(call, *player, "block_id", "You can't block yourself", refused);
    if (other == nullptr) {
        return refused;
    }
    json& list = listOf(call.world, "blocks", *player);
    // Removing first serves both directions: blocking twice leaves one entry, and unblocking a
    // player who is not listed does nothing. Pending trades and earlier messages stay, so no
    // mirror is needed.
    list.erase(std::remove(list.begin(), list.end(), json(idOf(*other))), list.end());
    if (block) {
        list.push_back(idOf(*other));
    }
    call.world.touch();
    return wholePlayer(call.world, *player);
}

json getBlocks(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json entries = json::array();
    for (const auto& id : listOf(call.world, "blocks", *player)) {
        entries.push_back({{"blockid", id}});
    }
    return ok({{"blocks", entries}});
}

// The favourites reply; the stats' `favs` keeps their ids for the player fetch.
json favoritesOf(Call& call, json& player) {
    json favorites = json::array();
    std::string favs;
    // The stored list is the source and favs is rebuilt from it each time. Ids whose player is not
    // found are left out of both the reply and favs but stay in the list; ids 3 and 8 give "3,8".
    for (const auto& id : listOf(call.world, "favorites", player)) {
        if (json* other = players::find(call.world, std::to_string(id.get<int>()))) {
            favorites.push_back(moor::opponentRecord(*other));
            favs += (favs.empty() ? "" : ",") + std::to_string(id.get<int>());
        }
    }
    player["user_data"]["favs"] = favs;
    return ok({{"favorites", favorites}});
}

json changeFavorite(Call& call, const char* param, bool add) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json refused;
    json* other = otherPlayer(call, *player, param, "You can't favorite yourself", refused);
    if (other == nullptr) {
        return refused;
    }
    json& list = listOf(call.world, "favorites", *player);
    // As with blocks, removing first prevents duplicates; adding a favourite again moves it to the
    // end of the list.
    list.erase(std::remove(list.begin(), list.end(), json(idOf(*other))), list.end());
    if (add) {
        list.push_back(idOf(*other));
    }
    call.world.touch();
    return favoritesOf(call, *player);
}

json getFavorites(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    return favoritesOf(call, *player);
}

}  // namespace

void addSocialActions(ActionTable& table) {
    table["api/trade_propose"] = tradePropose;
    table["api/trade_cancel"] = tradeCancel;
    table["api/trade_accept"] = tradeAccept;
    table["api/trade_reject"] = tradeReject;
    table["api/send_message"] = sendMessage;
    table["api/get_messages"] = getMessages;
    table["api/mark_as_read"] = markAsRead;
    table["api/mark_type_as_read"] = markTypeAsRead;
    // A table entry takes only the call, so the lambdas supply the extra arguments that let one
    // function serve both adding and removing.
    table["api/block"] = [](Call& call) { return changeBlock(call, true); };
    table["api/unblock"] = [](Call& call) { return changeBlock(call, false); };
    table["api/get_blocks"] = getBlocks;
    table["api/favorites_add"] = [](Call& call) { return changeFavorite(call, "add_id", true); };
    table["api/favorites_remove"] = [](Call& call) {
        return changeFavorite(call, "remove_id", false);
    };
    table["api/favorites_get"] = getFavorites;
}

}  // namespace devserver
