#pragma once

#include "engine/display.hpp"
#include "lib/db-utils.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GameUtils {
struct SubnavEntry;
}

// The player model: the player record as the server last sent it, and the one local row that
// the device keeps about its player (server id, e-mail, name and the device-only settings).
namespace user {

// The player record; null before the first rebuild and after the account is refused.
extern nlohmann::json info;
// The local row as last read from the user database; an empty record when there is none.
extern nlohmann::json stored_user;

// Rebuilds the record from a FullUserResult (the reply data carrying the whole player) and sets
// the app badge to the unread count. A result of another account than the record's starts from a
// fresh record that keeps only the device-only settings. Raises, changing nothing, when the
// result lacks `user`, `user_data` or `unread_messages`.
void overwriteUser(const nlohmann::json& result);

// Unread messages: all without a filter, of one type for a text, of the listed types for a list.
int unreadMessageCount(const nlohmann::json& filter = nullptr);

// Stores the favourites reply's `favorites` and their ids, joined by ",", as the stats' `favs`.
void overwriteFavorites(const nlohmann::json& data);

// After a player fetch: puts the local row's device-only settings into the record (absent where
// the row has none) and marks `items_token` "1".
void applyStoredSettings(const nlohmann::json& row);

// The local row (the access token taken from protected storage), or an empty record.
nlohmann::json getDBUser();
// Writes row 1 from the record, filling the settings' defaults into it first; the access token
// goes to protected storage, never into the database.
void storeUserInDB();
// Deletes the row and the stored access token.
bool clearDBUser();

// Each flips one device-only setting of the record (absent counts as on), stores the row and
// reopens the page on show with its params.
bool toggleAudio();
bool toggleChatbar();
bool toggleChatsplitscreen();

// The request pattern every player action follows. runAction shows the activity indicator and
// sends the action; when the reply arrives it hides the indicator, parses the reply and hands a
// success (1) to onSuccess, anything else to onFailure, which by default shows the reply's error
// text in the error box (nothing without a text). A success opens its result page before it
// shows its message. With closeModal the open modal (a confirmation) closes first of all.
// Without the indicator the action neither shows nor hides it, so the player goes on meanwhile.
struct ActionSteps {
    std::function<void(const nlohmann::json& reply)> onSuccess;
    std::function<void(const nlohmann::json& reply)> onFailure;
    bool closeModal = false;
    bool indicator = true;
};
void runAction(const std::string& action, const nlohmann::json& params, ActionSteps steps);

// The options of an action a dialog or screen starts: what runs after its success.
struct ActionOptions {
    std::function<void()> onComplete;
};

// What the actions' reply handlers share.
void openPage(const std::string& name, nlohmann::json params);
// Reopens the page on show with its params; nothing before the first page.
void reopenCurrentPage();
// A server text worth showing: a text that is not empty.
bool hasErrorText(const nlohmann::json& reply);
// The reply's error text in the error box; nothing without one.
void showReplyError(const nlohmann::json& reply);
// Rebuilds the record from the reply's data.
void overwriteFrom(const nlohmann::json& reply);
// Back to the start of the game, then the reply's error.
void resetThenShowError(const nlohmann::json& reply);
// An id list as one text, or null (the key is then left out) for an empty list.
nlohmann::json idList(const nlohmann::json& ids);
// One chosen id as the screen keeps it, or the ids of a list joined; null for neither.
nlohmann::json idParam(const nlohmann::json& value);

// Closes the open modal and opens `splash` with the status "Jumping", which goes on to `home`.
void clientReset();

// True while the player has not yet left beginner mode (`mode` absent or 0).
bool isBeginnerMode();

// Trinkle actions; the selections are read from the page variables `selected_stash`,
// `selected_equipped` and `selected_rakkled`, each id sent once.
void dropTrinkle();
void swapStash();
void swapRakkled();
void workbenchCombine(const nlohmann::json& setId);
void workbenchInvoke(const nlohmann::json& itemId, const nlohmann::json& targetId = nullptr);
void putTrophy(const nlohmann::json& trinkleId);
void featureTrophyAdd(const nlohmann::json& trinkleId);
void featureTrophyRemove(const nlohmann::json& trinkleId);
void buySpecial(const nlohmann::json& buyableId);
void getBuyables();

// Rakkle, travel and fights. A rakkle and a fight patch the stats the reply carries; the rest
// rebuild the record or fill a screen cache.
void rakkleTrinkle();
void getRakkleSites();
void rakkleFly(const nlohmann::json& siteId);
void getOpponents();
void getOpponent(const nlohmann::json& playerId, bool keep = false);
void fight(const nlohmann::json& opponent);
void fightHostile();
// Settles a won fight from the page variables `selected_opponent` and `selected_equipped`; kind
// "hostile" settles a fight against the hostile met while rakkling.
void fightResolve(bool trash = false, const std::string& kind = "");
void getFightHistory(bool quiet = false);

// The quips that follow "Item taken. " and "Item trashed. ".
extern const std::array<std::string_view, 16> kResolveQuips;

struct FightSums {
    double attack = 0;
    double defense = 0;
};
// Attack and defense of the equipped trinkles whose location is "equipped".
FightSums getFightStats();

// The player fetch. One runs at a time (the flag `get_user` of globalRegistry.active_fetches):
// a call while one runs starts no request, and its callback runs when the running fetch
// succeeds; a shown call makes a quiet running fetch shown. A fetch without a usable reply shows
// the "Connection Troubles" prompt, or, quiet, only restarts the record's age; a refusal signs
// the device out and opens "new_user". On success the record is rebuilt, the local row's
// device-only settings go back into it, and the callbacks run.
using FetchCallback = std::function<void()>;
void getUser(const std::string& deviceId, FetchCallback callback = {}, bool show_indicator = true);

// Reopens the page on show with its own params, set not to slide.
void refreshPage();

// Redraws the energy read-outs of the stat group from the stats.
void updateStats();

// The one-second tick: the energy countdown, the quiet refreshes, the waiting notices and the
// open modal kept in front.
void updateTimers();

// Drops the record, the stored row and the block list, and forgets a running fetch, as at start.
void reset();

// Full mode: `mode` of the stats above 0. A mode below 0 is neither beginner nor full mode.
bool isFullMode();
// A beginner whose trophy case holds the trophies and sets the content record asks for.
bool isReadyToLeaveBeginnerMode();

// The id of a research (repair) kit the player holds, equipped ones first; null when none.
nlohmann::json researchPotionId();
nlohmann::json repairPotionId();

}  // namespace user

namespace UserUtils {

// Opens the user database, creating `user_data` and adding the columns an older file lacks; the
// caller closes the connection.
dbBase::Connection InitUsersTable();

// Attack and defense summed over a map of trinkles, numbers sent as text counted; empty records
// are skipped.
user::FightSums GetFightStats(const nlohmann::json& trinkles);

// The options of one player fetch, shared with its starter: a shown caller who joins a quiet
// fetch turns it shown before the reply comes.
struct GetUserInfoOptions {
    // Runs with the reply of a successful fetch.
    std::function<void(const nlohmann::json& reply)> callback;
    bool show_indicator = true;
};

// Sends "api/get_user" with the stored server id (null: none) and handles its outcomes: no usable
// reply, a refusal, or success (the options' callback).
void GetUserInfo(const std::string& deviceId, const nlohmann::json& userId,
                 std::shared_ptr<GetUserInfoOptions> options);

// The entries of the leaderboard, guild log and arena strips for the page on show.
std::vector<GameUtils::SubnavEntry> LeaderboardSubnavEntries();
std::vector<GameUtils::SubnavEntry> GuildRegistrySubnavEntries();
std::vector<GameUtils::SubnavEntry> ArenaSubnavEntries();

// The strips themselves (GameUtils::SetSubnav with the framed flag).
std::shared_ptr<engine::display::Group> GetLeaderboardSubnav(bool framed = false);
std::shared_ptr<engine::display::Group> GetGuildRegistrySubnav(bool framed = false);
std::shared_ptr<engine::display::Group> GetArenaSubnav(bool framed = false);

}  // namespace UserUtils
