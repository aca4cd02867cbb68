/*
 * Keeps one player record, user::info, in step with the server, the device's SQLite row and the
 * pages. getUser reads the stored row and sends the fetch; completeFetch merges the reply into the
 * record, lays the stored device settings over it and then runs the waiting callbacks. Player
 * actions go through runAction, whose success handlers write the record first and open a page
 * afterwards, so that the page is drawn from the new state. updateTimers counts energy down and
 * starts quiet fetches when the record is old. All of this shares file-wide variables, so the
 * order of the writes matters.
 */
#include "model-user.hpp"

#include "chat.hpp"
#include "config-trinkle.hpp"
#include "engine/secure.hpp"
#include "engine/system.hpp"
#include "lib-debug.hpp"
#include "lib-game-utils.hpp"
#include "lib-game-utils/dialogs.hpp"
#include "lib-game-utils/fight-details.hpp"
#include "lib-game-utils/subnav.hpp"
#include "lib-servercommunication.hpp"
#include "lib/exception-handler.hpp"
#include "lib/general-utils.hpp"
#include "lib/loose-record.hpp"
#include "lib/pages.hpp"
#include "main.hpp"
#include "model-content.hpp"
#include "model-user/social.hpp"
#include "trinkle-gen-utils.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace user {

// Null while no player is loaded: at start, after signOut and after reset. Code that needs a
// record tests is_object or calls requireRecord, which throws.
nlohmann::json info;
// The row as getUser last read it, an empty object when there was none. completeFetch takes the
// device settings from here once the reply has come.
nlohmann::json stored_user = nlohmann::json::object();

}  // namespace user

namespace {

using nlohmann::json;

// The settings that belong to the device, not to the account: they survive every rebuild.
constexpr std::array<std::string_view, 6> kDeviceSettings = {
    "audio_enabled",         "chat_bar_enabled",         "chat_splitscreen_enabled",
    "facebook_access_token", "facebook_access_token_ts", "tutorials_complete"};

// The members of a FullUserResult and the record keys they replace whole.
struct Replaced {
    std::string_view member;
    std::string_view key;
};
// The reply's user_data becomes the record's "data", the object in which the action handlers keep
// money, energy and experience.
constexpr std::array<Replaced, 9> kReplaced = {{{"user_data", "data"},
                                                {"user_items_equipped", "items_equipped"},
                                                {"user_items_stashed", "items_stashed"},
                                                {"unread_messages", "unread_messages"},
                                                {"user_trades", "trades"},
                                                {"summary", "summary"},
                                                {"guild", "guild"},
                                                {"is_guild_master", "is_guild_master"},
                                                {"is_guild_officer", "is_guild_officer"}}};

// The protected-storage key of the Facebook access token.
constexpr std::string_view kTokenKey = "facebook_access_token";

// A fresh table still lacks the two chat columns and tutorials_complete; InitUsersTable adds them
// in the same call. A column added only here would not reach existing files, because IF NOT EXISTS
// leaves their table as it is.
constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS user_data (rowid INTEGER PRIMARY KEY, id INTEGER, email TEXT, "
    "user_name TEXT, items_token INTEGER, audio_enabled INTEGER, facebook_access_token TEXT, "
    "facebook_access_token_ts INTEGER)";

// Columns that files of earlier versions lack, appended in this order.
struct Column {
    std::string_view name;
    std::string_view type;
};
// SQLite adds a NOT NULL column only with a default, which the rows already present then take.
constexpr std::array<Column, 6> kAddedColumns = {
    {{"audio_enabled", "INTEGER NOT NULL DEFAULT 1"},
     {"chat_bar_enabled", "INTEGER NOT NULL DEFAULT 1"},
     {"chat_splitscreen_enabled", "INTEGER NOT NULL DEFAULT 1"},
     {"facebook_access_token", "TEXT"},
     {"facebook_access_token_ts", "INTEGER"},
     {"tutorials_complete", "TEXT DEFAULT ''"}}};

// The fixed rowid 1 makes REPLACE overwrite the one player row instead of adding a second. The
// nine placeholders are bound in this order by storeUserInDB; the token column is written empty
// because keepAccessToken puts the token into protected storage.
constexpr std::string_view kStoreRow =
    "REPLACE INTO user_data (rowid, id, email, user_name, items_token, audio_enabled, "
    "facebook_access_token, facebook_access_token_ts, chat_bar_enabled, chat_splitscreen_enabled, "
    "tutorials_complete) VALUES (1, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)";

// The player model as a row class of the SQLite layer.
dbBase userRow() {
    return dbBase(json{{"db", "user"}, {"idname", "rowid"}, {"tablename", "user_data"}});
}

// Runs before overwriteUser touches the record, so a rejected reply leaves the old player as it
// was. An empty unread_messages array passes, a missing one does not.
void requireWholePlayer(const json& result) {
    if (!field(result, "user").is_object() || !field(result, "user_data").is_object() ||
        !field(result, "unread_messages").is_array()) {
        throw std::invalid_argument(
            "overwriteUser: the reply lacks the player's user, user_data or unread_messages");
    }
}

// True only when both ids are known and differ. If either is missing the account counts as the
// same one, and overwriteUser merges into the record rather than rebuilding it.
bool isAnotherAccount(const json& account) {
    std::string current = idText(field(user::info, "id"));
    std::string next = idText(field(account, "id"));
    return !current.empty() && !next.empty() && current != next;
}

// Returns a new object, so overwriteUser can assign the result to the very record it was read
// from. Settings that are null or absent are left out instead of being copied as null.
json deviceSettingsOf(const json& record) {
    json kept = json::object();
    for (std::string_view key : kDeviceSettings) {
        const json& value = field(record, key);
        if (!value.is_null()) {
            kept[std::string(key)] = value;
        }
    }
    return kept;
}

// The factor for one entry's count. A null filter counts each entry once; a list counts a type as
// often as it is listed, so with the filter ["a", "b", "a"] an entry of type "a" and num 3 adds 6.
int timesCounted(const json& type, const json& filter) {
    if (filter.is_null()) {
        return 1;
    }
    if (filter.is_array()) {
        return static_cast<int>(std::count(filter.begin(), filter.end(), type));
    }
    return filter == type ? 1 : 0;
}

// The result refers to user::info itself, so writing through it changes the live record. The
// action's name only serves the exception text.
json& requireRecord(std::string_view action) {
    if (!user::info.is_object()) {
        throw std::logic_error(std::string(action) + ": there is no player record");
    }
    return user::info;
}

// A value SQLite can hold as the row has it, or NULL.
json scalarOrNull(const json& value) {
    // A boolean is neither a number nor a string here, so it becomes NULL, as do arrays and
    // objects.
    return value.is_number() || value.is_string() ? value : json();
}

// The counterpart for text columns, where a missing value is stored as an empty string and not as
// NULL.
json textOrEmpty(const json& value) {
    return value.is_number() || value.is_string() ? value : json("");
}

// Cuts the fraction off towards zero, 1.9 to 1, so that the INTEGER columns receive an integer.
// The value must fit into 64 bits.
json whole(double value) {
    return static_cast<std::int64_t>(value);
}

// Probes by selecting the column, which SQLite refuses when the column does not exist. Any query
// error counts as missing, so the table itself has to exist first. The name goes into the
// statement as it stands and must be a plain identifier such as those in kAddedColumns.
bool hasColumn(std::string_view name) {
    try {
        userRow().query("SELECT " + std::string(name) + " FROM user_data LIMIT 1");
        return true;
    } catch (const dbBase::Error&) {
        return false;
    }
}

// Earlier versions kept the token in the clear in the database: it moves to protected storage,
// and the column is emptied once the storage holds it.
void takeAccessToken(json& row) {
    engine::secure::Storage& storage = engine::secure::current();
    const json& inColumn = field(row, "facebook_access_token");
    if (inColumn.is_string() && !inColumn.get_ref<const std::string&>().empty()) {
        // A token in the column wins over one in storage. If the storage does not take it, the
        // column keeps it and the next getDBUser tries again; the row handed back carries the
        // token in both cases.
        if (storage.set(kTokenKey, inColumn.get_ref<const std::string&>())) {
            dbBase::Connection db = dbBase::open("user");
            // Overwrites the freed bytes too, so the token is gone from the file itself.
            db.execute("PRAGMA secure_delete = ON");
            db.execute("UPDATE user_data SET facebook_access_token = '' WHERE rowid = 1");
            db.close();
        }
        return;
    }
    // With an empty column the row gets the token from storage, so that applyStoredSettings finds
    // it beside the other device settings.
    if (std::optional<std::string> token = storage.get(kTokenKey)) {
        row["facebook_access_token"] = *token;
    }
}

// An empty or missing token removes the stored one, so emptying the record's token and saving is
// enough to forget it.
void keepAccessToken(const json& token) {
    engine::secure::Storage& storage = engine::secure::current();
    if (token.is_string() && !token.get_ref<const std::string&>().empty()) {
        storage.set(kTokenKey, token.get_ref<const std::string&>());
    } else {
        storage.remove(kTokenKey);
    }
}

void fillDefaults(json& record) {
    const std::array<std::pair<std::string_view, json>, 5> defaults = {{
        {"audio_enabled", 1},
        {"chat_bar_enabled", 1},
        {"chat_splitscreen_enabled", 1},
        {"facebook_access_token", ""},
        {"tutorials_complete", ""},
    }};
    // The [] access creates a missing key as null, which is then filled like a key that was null
    // before. storeUserInDB counts on this when it reads the settings back right afterwards. A
    // setting that has a value, 0 included, stays.
    for (const auto& [key, value] : defaults) {
        json& setting = record[std::string(key)];
        if (setting.is_null()) {
            setting = value;
        }
    }
}

bool toggle(std::string_view key, bool chat = false) {
    json& setting = requireRecord("toggle")[std::string(key)];
    // A missing setting counts as on, so its first toggle turns it off. A value other than 1
    // becomes 1: 1 gives 0, 0 gives 1.
    setting = num(setting, 1) == 1 ? 0 : 1;
    const bool on = setting == 1;
    // Saved before the chat and the page are touched, so a failure in either does not lose the
    // player's choice.
    user::storeUserInDB();
    if (chat) {
        Chat::init();
        if (on && Chat::is_hidden()) {
            Chat::show();
        }
    }
    GameUtils::LockTableScroll();
    // Opening the current page again with the same parameters draws it under the new setting.
    GamePages::ChangePage(globalRegistry.current_page_name, globalRegistry.current_page_params);
    return true;
}

constexpr const char* kFetchFlag = "get_user";

// The player fetch under way: its shared options and every caller's callback, in call order.
struct RunningFetch {
    // Shared with the reply handler in GetUserInfo, so a caller who joins later can still set
    // show_indicator and change how a missing reply is handled.
    std::shared_ptr<UserUtils::GetUserInfoOptions> options;
    std::vector<user::FetchCallback> callbacks;
};
std::optional<RunningFetch> running;

// An entry that is present but false counts as no fetch.
bool fetchRuns() {
    auto it = globalRegistry.active_fetches.find(kFetchFlag);
    return it != globalRegistry.active_fetches.end() && it->second;
}

// Clears the flag and hands back the callbacks that waited for the fetch.
std::vector<user::FetchCallback> endFetch() {
    globalRegistry.active_fetches.erase(kFetchFlag);
    std::vector<user::FetchCallback> callbacks;
    if (running) {
        // Moved out before the state is cleared, so a callback that calls getUser starts a new
        // fetch and does not join the finished one.
        callbacks = std::move(running->callbacks);
    }
    running.reset();
    return callbacks;
}

// Ends the fetch these options belong to when the reply's handling leaves without ending it (an
// exception): otherwise no player fetch could ever start again.
class FetchEnd {
  public:
    explicit FetchEnd(const UserUtils::GetUserInfoOptions* options) : options_(options) {}
    FetchEnd(const FetchEnd&) = delete;
    FetchEnd& operator=(const FetchEnd&) = delete;
    ~FetchEnd() {
        // Compares addresses, because a callback may already have started the next fetch by the
        // time this runs; that one must go on. The handler still holds its own options, so their
        // address cannot have been reused.
        if (running && running->options.get() == options_) {
            endFetch();
        }
    }

  private:
    const UserUtils::GetUserInfoOptions* options_;
};

// Attaches a caller to the fetch under way instead of sending a second request; the same reply
// serves both. An empty callback is not queued, since completeFetch calls what the list holds.
void joinRunningFetch(user::FetchCallback callback, bool show_indicator) {
    if (!running) {
        return;
    }
    if (callback) {
        running->callbacks.push_back(std::move(callback));
    }
    // A caller who waits in sight (the splash chain) must see the prompt if no reply comes.
    if (show_indicator && !running->options->show_indicator) {
        running->options->show_indicator = true;
        GameUtils::ToggleActivityIndicator(true);
    }
}

// An exception from overwriteUser, thrown for an incomplete reply, leaves before any callback has
// run; FetchEnd then ends the fetch and drops them.
void completeFetch(const json& reply) {
    user::overwriteUser(field(reply, "data"));
    // Comes after the merge, so a device setting wins over a value of the same name from the
    // server.
    user::applyStoredSettings(user::stored_user);
    if (!Chat::is_initialized()) {
        Chat::init();
    }
    // endFetch runs once, before the first callback, and the loop keeps its returned list alive.
    // The fetch is therefore over by the time a callback runs.
    for (const user::FetchCallback& callback : endFetch()) {
        // One failing caller must not keep the others waiting.
        fxpcall(callback);
    }
}

void printServerTime(const json& reply) {
    if (!debug_time) {
        return;
    }
    std::int64_t device = engine::runtime().clock().osTime();
    const json& serverTime = field(reply, "server_time");
    dump(serverTime, "SERVER TIME");
    dump(device, "OS TIME");
    dump(adjusted_os_time(), "ADJUSTED OS TIME");
    // Positive when the device's clock is ahead: device 1010 and server 1000 print 10.
    dump(device - num(serverTime), "TIME DELTA");
}

// Retry fetches with the indicator shown, so if that request stays without a reply too, this
// dialog comes back. When the player does arrive, refreshPage redraws the page that is current
// then.
void showConnectionTroubles(const std::string& deviceId) {
    GameUtils::ShowConfirmationModal(
        "Connection Troubles", "Please connect to the internet, or try again in a few moments",
        "Retry",
        [deviceId](const engine::display::TouchEvent&) {
            GameUtils::KillModal();
            user::getUser(deviceId, user::refreshPage, true);
        },
        {.close = false});
}

void handleNoReply(const std::string& deviceId, bool shown) {
    // Ended before the dialog appears, so that Retry can start a new fetch. The callbacks that
    // waited are dropped without being called.
    endFetch();
    if (shown) {
        showConnectionTroubles(deviceId);
    } else if (user::info.is_object()) {
        // The next timed refresh then waits a full interval.
        user::info["last_update"] = adjusted_os_time();
    }
}

// The stored row and the token go together with the record, so the next getUser finds no earlier
// player. The result of endFetch is ignored on purpose: its callbacks expected a player record,
// and there is none.
void signOut() {
    Chat::hide();
    user::clearDBUser();
    user::info = nullptr;
    endFetch();
    GamePages::ChangePage("new_user");
}

// Tests the flag first, because calling getUser during a fetch would queue another updateStats
// each time a timer asks.
void quietFetch() {
    if (!fetchRuns()) {
        user::getUser(device_id, user::updateStats, false);
    }
}

// The registry holds weak pointers, so the result is null both for an unknown name and for an item
// that has since been removed.
std::shared_ptr<engine::display::Text> displayItem(const std::string& name) {
    auto it = globalRegistry.display_items.find(name);
    return it == globalRegistry.display_items.end() ? nullptr : it->second.lock();
}

// Does nothing when the item is not on display, so callers need not know which page is open.
void rewrite(const std::string& name, const std::string& text) {
    if (auto item = displayItem(name)) {
        changeText(*item, text, "CenterLeft");
    }
}

std::string inParentheses(const json& value) {
    return "(" + textForm(value) + ")";
}

// Takes one off energy_nexttick per call, so the pace of the countdown is the pace at which
// updateTimers is called. A value of 1 becomes 0, is displayed, and is then erased while a quiet
// fetch asks for the next one.
void countDownEnergy() {
    if (!user::info.is_object()) {
        return;
    }
    // Uses find because [] would add an empty "data" to a record that has none.
    auto data = user::info.find("data");
    if (data == user::info.end() || !data->is_object()) {
        return;
    }
    std::optional<double> tick = tonumber(field(*data, "energy_nexttick"));
    // Also the path taken after the countdown has run out: the key is gone, so nothing is counted
    // or fetched from here until a reply sets it again.
    if (!tick) {
        return;
    }
    double left = *tick - 1;
    (*data)["energy_nexttick"] = left;
    rewrite("energytime_text", inParentheses(left));
    if (left <= 0) {
        // Until a fetch brings the next one.
        data->erase("energy_nexttick");
        quietFetch();
    }
}

void refreshWhenOld(std::int64_t now) {
    std::optional<double> updated = tonumber(field(user::info, "last_update"));
    double interval = num(field(overall_config, "user_refresh_interval"), 900);
    // The age must exceed the interval. With the default 900 and an update at 1000, time 1900 does
    // nothing and 1901 fetches. A record without last_update is not refreshed from here.
    if (updated && static_cast<double>(now) - *updated > interval) {
        quietFetch();
    }
}

void keepModalInFront() {
    if (!globalRegistry.modal_mode) {
        return;
    }
    if (auto modal = globalRegistry.modal.lock()) {
        modal->toFront();
    }
}

}  // namespace

namespace user {

// Merges in two ways: the account's own fields are laid over the old ones, while the members in
// kReplaced are exchanged whole. It throws before the first change when the reply is incomplete.
void overwriteUser(const json& result) {
    requireWholePlayer(result);
    const json& account = result.at("user");
    // Another account's lists (trades, opponents, favourites, ...) must not show under this one.
    if (!info.is_object() || isAnotherAccount(account)) {
        // For a new account only the device settings are carried over. For the same account this
        // step is skipped, and lists fetched separately, such as opponents or favorites, stay.
        info = deviceSettingsOf(info);
        user_blocks = nullptr;
    }
    // Fields that the reply does not mention keep their old value.
    for (const auto& [key, value] : account.items()) {
        info[key] = value;
    }
    for (const auto& [member, key] : kReplaced) {
        const json& value = field(result, member);
        if (value.is_null()) {
            // Here a missing member does remove the old value, so a reply without "guild" leaves
            // the record without a guild.
            info.erase(std::string(key));
        } else {
            info[std::string(key)] = value;
        }
    }
    // Restarts the interval that refreshWhenOld measures.
    info["last_update"] = adjusted_os_time();
    // Must follow the loop above, since the count is taken from the unread_messages just stored.
    engine::system::current().setBadge(unreadMessageCount());
}

// Adds each entry's num times the factor from timesCounted. With 2 of type "a" and 3 of type "b",
// a null filter gives 5 and the filter "b" gives 3. Without a list of entries the result is 0.
int unreadMessageCount(const json& filter) {
    const json& entries = field(info, "unread_messages");
    if (!entries.is_array()) {
        return 0;
    }
    int total = 0;
    for (const json& entry : entries) {
        total +=
            static_cast<int>(num(field(entry, "num"))) * timesCounted(field(entry, "type"), filter);
    }
    return total;
}

void overwriteFavorites(const json& data) {
    const json& favorites = field(data, "favorites");
    if (!favorites.is_array()) {
        throw std::invalid_argument("overwriteFavorites: the reply carries no favorites list");
    }
    json ids = json::array();
    for (const json& favorite : favorites) {
        std::string id = idText(field(field(favorite, "user_data"), "id"));
        // A favorite without an id stays in the favorites list but is left out of the joined ids.
        if (!id.empty()) {
            ids.push_back(id);
        }
    }
    json& record = requireRecord("overwriteFavorites");
    record["favorites"] = favorites;
    // The same ids once more as one text, "3,17" for two favorites, and an empty string when there
    // is nothing to join.
    record["data"]["favs"] = implode(",", ids).value_or("");
}

void applyStoredSettings(const json& row) {
    json& record = requireRecord("applyStoredSettings");
    // Set whatever the row holds; storeUserInDB later turns the text into the number 1 for its
    // column.
    record["items_token"] = "1";
    for (std::string_view key : kDeviceSettings) {
        const json& value = field(row, key);
        // A setting the row lacks is erased, so a value of that name sent by the server does not
        // stay in its place. fillDefaults supplies a value at the next save.
        if (value.is_null()) {
            record.erase(std::string(key));
        } else {
            record[std::string(key)] = value;
        }
    }
}

json getDBUser() {
    // Called only for its effect: the table and its added columns must exist before they are read.
    UserUtils::InitUsersTable().close();
    const std::string sql = "SELECT * FROM user_data";
    print(sql);
    json row = json::object();
    for (const json& read : userRow().query(sql)) {
        // Row 1 is the one kStoreRow writes; other rows are ignored. Without it the result is an
        // empty object.
        if (num(field(read, "rowid")) == 1) {
            row = read;
            break;
        }
    }
    // takeAccessToken would add the token's key to an empty object and make it look like a stored
    // player.
    if (!row.empty()) {
        takeAccessToken(row);
    }
    dump(row);
    return row;
}

void storeUserInDB() {
    json& record = requireRecord("storeUserInDB");
    // Fills the live record, not a copy, so the [] reads below find values and the player sees the
    // same settings that are saved.
    fillDefaults(record);
    dbBase::Connection db = UserUtils::InitUsersTable();
    // The values follow the order of the placeholders in kStoreRow, and the two must be changed
    // together. The user name comes from "data", whereas id and email stand in the record itself.
    db.execute(kStoreRow, {
                              scalarOrNull(field(record, "id")),
                              textOrEmpty(field(record, "email")),
                              scalarOrNull(field(field(record, "data"), "user_name")),
                              whole(tonumber(field(record, "items_token")).value_or(1)),
                              whole(num(record["audio_enabled"], 1)),
                              adjusted_os_time(),
                              whole(num(record["chat_bar_enabled"], 1)),
                              whole(num(record["chat_splitscreen_enabled"], 1)),
                              textOrEmpty(record["tutorials_complete"]),
                          });
    db.close();
    // The token takes its own way into protected storage and is not part of the row's values.
    keepAccessToken(record["facebook_access_token"]);
}

bool clearDBUser() {
    dbBase::Connection db = UserUtils::InitUsersTable();
    db.execute("DELETE FROM user_data");
    // The token lives outside the table, so deleting the rows does not remove it. Left behind,
    // takeAccessToken would hand it to the next player stored on this device.
    engine::secure::current().remove(kTokenKey);
    db.close();
    return true;
}

bool toggleAudio() {
    return toggle("audio_enabled");
}

bool toggleChatbar() {
    return toggle("chat_bar_enabled", true);
}

bool toggleChatsplitscreen() {
    return toggle("chat_splitscreen_enabled", true);
}

// A call during a running fetch joins it and sends nothing, whatever its deviceId. Otherwise the
// callback waits in the new running entry until completeFetch has written the record. A reply that
// fails or signs the player out drops the callbacks uncalled.
void getUser(const std::string& deviceId, FetchCallback callback, bool show_indicator) {
    if (fetchRuns()) {
        joinRunningFetch(std::move(callback), show_indicator);
        return;
    }
    globalRegistry.active_fetches[kFetchFlag] = true;
    auto options = std::make_shared<UserUtils::GetUserInfoOptions>(
        UserUtils::GetUserInfoOptions{completeFetch, show_indicator});
    running = RunningFetch{options, {}};
    if (callback) {
        running->callbacks.push_back(std::move(callback));
    }
    try {
        // Read before the request, which carries the stored id, and kept for completeFetch, which
        // needs the settings afterwards.
        stored_user = getDBUser();
        UserUtils::GetUserInfo(deviceId, field(stored_user, "id"), options);
    } catch (...) {
        // A fetch that never left must not keep every later one from starting.
        endFetch();
        // GetUserInfo may have raised the indicator before it threw.
        GameUtils::ToggleActivityIndicator(false);
        throw;
    }
}

// Writes into the parameter record that the registry shares, so the current page's own parameters
// keep slide = false. A page opened without parameters gets a new record.
void refreshPage() {
    PageParams params = globalRegistry.current_page_params;
    if (!params) {
        params = std::make_shared<json>(json::object());
    }
    (*params)["slide"] = false;
    GamePages::ChangePage(globalRegistry.current_page_name, params);
}

// Writes the energy figures into the texts on display. On pages without those texts rewrite does
// nothing, so this may follow any fetch.
void updateStats() {
    if (!info.is_object()) {
        return;
    }
    // A page change returns the chat to its strip, so home is not redrawn under an open room.
    if (globalRegistry.current_page_name == "home" && !globalRegistry.current_text_bubble.lock() &&
        (Chat::is_split_screen() || !Chat::is_displaying_chatroom())) {
        GamePages::ChangePage("home");
    }
    const json& data = field(info, "data");
    rewrite("energy", textForm(field(data, "energy")));
    const json& tick = field(data, "energy_nexttick");
    // No next tick means no countdown, and the text is emptied.
    rewrite("energytime_text", tick.is_null() ? "" : inParentheses(tick));
    std::optional<double> energy = tonumber(field(data, "energy"));
    // The first test matters: two missing values would compare as equal, and a player without
    // energy figures would be shown as full.
    if (energy && energy == tonumber(field(data, "energy_max"))) {
        if (auto status = displayItem("energy_home_status")) {
            changeText(*status, "[max]", "CenterLeft");
            status->setColor(cl_infotext.color());
        }
    }
}

// Meant to be called at a steady pace, since each call takes one off the energy countdown. If the
// countdown has just started a fetch, refreshWhenOld finds it running and sends no second one.
void updateTimers() {
    std::int64_t now = adjusted_os_time();
    countDownEnergy();
    refreshWhenOld(now);
    GameUtils::ShowPendingNotices();
    // Comes after the notices, so an open dialog is raised above what they may have added.
    keepModalInFront();
}

// Touches only the variables in memory; the SQLite row and the stored token remain. Callbacks
// still waiting are dropped without being called.
void reset() {
    info = nullptr;
    stored_user = json::object();
    user_blocks = nullptr;
    running.reset();
}

}  // namespace user

namespace UserUtils {

// Safe to repeat, as a table that is already complete is left unchanged. The caller receives the
// open connection and closes it.
dbBase::Connection InitUsersTable() {
    dbBase::Connection db = dbBase::open("user");
    // Must come first: hasColumn would report each column of a missing table as missing, and ALTER
    // TABLE would then fail.
    db.execute(kCreateTable);
    for (const Column& column : kAddedColumns) {
        if (!hasColumn(column.name)) {
            db.execute("ALTER TABLE user_data ADD COLUMN " + std::string(column.name) + " " +
                       std::string(column.type));
        }
    }
    return db;
}

void GetUserInfo(const std::string& deviceId, const json& userId,
                 std::shared_ptr<GetUserInfoOptions> options) {
    if (options->show_indicator) {
        GameUtils::ToggleActivityIndicator(true);
    }
    json params = {{"device_id", deviceId}, {"password", ""}};
    // Without a stored id the request names only the device.
    if (isSet(userId)) {
        params["user_id"] = userId;
    }
    ServerCommunication::ExecuteServerAction(
        "api/get_user", params, [deviceId, options](const engine::network::Response& event) {
            // Declared first so that it covers everything below, parsing included. When the
            // handling ends the fetch itself, this finds nothing left to do.
            FetchEnd end(options.get());
            // Taken down before the reply is parsed, so an exception there does not leave it on
            // screen.
            GameUtils::ToggleActivityIndicator(false);
            json reply = parse_async_response(event);
            printServerTime(reply);
            // Tested before success: a reply that did not come must not pass for a refusal, which
            // signs the player out and deletes the stored row.
            if (field(reply, "was_nil") == true) {
                handleNoReply(deviceId, options->show_indicator);
            } else if (num(field(reply, "success")) == 0) {
                signOut();
            } else {
                options->callback(reply);
            }
        });
}

}  // namespace UserUtils

namespace user {

// Each call makes a new parameter record, so what a page writes into its own does not reach
// another page.
void openPage(const std::string& name, json params) {
    GamePages::ChangePage(name, std::make_shared<json>(std::move(params)));
}

void reopenCurrentPage() {
    if (globalRegistry.current_page_name.empty()) {
        return;
    }
    GamePages::ChangePage(globalRegistry.current_page_name, globalRegistry.current_page_params);
}

bool hasErrorText(const json& reply) {
    const json& error = field(reply, "error");
    return error.is_string() && !error.get_ref<const std::string&>().empty();
}

void showReplyError(const json& reply) {
    if (hasErrorText(reply)) {
        GameUtils::ShowError(reply["error"]);
    }
}

// Throws when the reply lacks the player, so a handler that calls this first stops before it opens
// a page or reports success.
void overwriteFrom(const json& reply) {
    overwriteUser(field(reply, "data"));
}

// clientReset closes the open modal, so the error is shown only after it.
void resetThenShowError(const json& reply) {
    clientReset();
    showReplyError(reply);
}

// Gives null rather than an empty string when implode has nothing to return; ids 4 and 9 give
// "4,9".
json idList(const json& ids) {
    std::optional<std::string> joined = implode(",", ids);
    return joined ? json(*joined) : json();
}

// Brings a page's id value into the form the requests use. A list or the values of an object
// become one text, with entries lacking an id skipped; a single number or string passes unchanged;
// anything else, a boolean for instance, becomes null.
json idParam(const json& value) {
    if (value.is_array() || value.is_object()) {
        json ids = json::array();
        for (const json& id : value) {
            if (!idText(id).empty()) {
                ids.push_back(idText(id));
            }
        }
        return idList(ids);
    }
    return value.is_number() || value.is_string() ? value : json();
}

}  // namespace user

namespace {

using user::hasErrorText;
using user::idList;
using user::idParam;
using user::openPage;
using user::overwriteFrom;
using user::resetThenShowError;
using user::showReplyError;

// Compared with the whole error text in rakkleTrinkle, so it must match the server's wording
// exactly.
constexpr std::string_view kNoEnergy = "you don't have enough energy";

const json& pageVariable(std::string_view name) {
    return field(globalRegistry.registeredPageVariables.values, name);
}

// The ids of the named selections in order, each once; gaps left by deselection are skipped.
json selectedIds(std::initializer_list<std::string_view> names) {
    json ids = json::array();
    std::set<std::string> seen;
    auto take = [&](const json& value) {
        std::string id = idText(value);
        // insert reports whether the id is new, which keeps the first occurrence and the order.
        // Selections ["5", "8"] and ["8", "9"] give ["5", "8", "9"].
        if (!id.empty() && seen.insert(id).second) {
            ids.push_back(id);
        }
    };
    for (std::string_view name : names) {
        const json& list = pageVariable(name);
        if (list.is_array() || list.is_object()) {
            for (const json& value : list) {
                take(value);
            }
        } else {
            // A selection may also be a single value instead of a list.
            take(list);
        }
    }
    return ids;
}

// For handlers that write: it creates "data" when it is missing or not an object, and throws when
// there is no player. playerStats is the reading counterpart.
json& stats(std::string_view action) {
    json& data = requireRecord(action)["data"];
    if (!data.is_object()) {
        data = json::object();
    }
    return data;
}

// The reply's value, or the old one when the reply lacks it.
void takeIfSent(json& record, const std::string& key, const json& value) {
    if (!value.is_null()) {
        record[key] = value;
    }
}

// The reply's value as a number; absent (which stops a countdown) when the reply lacks it.
void takeNumberOrDrop(json& record, const std::string& key, const json& value) {
    if (std::optional<double> number = tonumber(value)) {
        record[key] = *number;
    } else {
        record.erase(key);
    }
}

void dropEquipped(json& record, const json& excluded) {
    json& equipped = record["items_equipped"];
    if (!equipped.is_object()) {
        return;
    }
    // The equipped items are keyed by the id's text. Erasing an id that is not there changes
    // nothing.
    auto drop = [&](const json& id) { equipped.erase(idText(id)); };
    if (excluded.is_array() || excluded.is_object()) {
        for (const json& id : excluded) {
            drop(id);
        }
    } else if (!excluded.is_null()) {
        drop(excluded);
    }
}

std::string quip() {
    // Seeded from the clock on the first call and kept, so later calls go on in the same sequence.
    static std::mt19937 generator{static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count())};
    // Both bounds are included, hence size minus 1: 16 quips give the indices 0 to 15.
    std::uniform_int_distribution<std::size_t> draw(0, user::kResolveQuips.size() - 1);
    return std::string(user::kResolveQuips[draw(generator)]);
}

// base is taken by value, so the caller's object stays as it was. The history is passed on only
// when the reply has one.
json fightResultParams(json base, const json& data, const char* outcome) {
    base["mode"] = "fight_result";
    base["fight_outcome"] = outcome;
    if (data.contains("fight_history")) {
        base["fight_history"] = data["fight_history"];
    }
    return base;
}

}  // namespace

namespace user {

// The count in the type has to follow the list. A number too large would leave empty texts at the
// end, which quip could draw.
const std::array<std::string_view, 16> kResolveQuips = {
    "Great.",
    "I hope you feel good about yourself.",
    "I can't beleive you just did that.",
    "But why?",
    "Get some.",
    "Poor guy.",
    "Some days you're the statue and some days you're the bird.",
    "Luck is the residue of design.",
    "He deserved it.",
    "So there.",
    "That fealt good.",
    "Let's do it again.",
    "Who's next?",
    "Didn't even see it coming",
    "That was easy.",
    "Survival of the fittest."};

// The common path of the player's actions: form held and indicator raised, request sent, then the
// reply handler undoes both and calls onSuccess or onFailure. An onFailure replaces the standard
// error box, so it has to show the error itself if one is wanted.
void runAction(const std::string& action, const json& params, ActionSteps steps) {
    // With quiet mode nothing goes out, so no reply would ever take the indicator down.
    const bool indicator = steps.indicator;
    // The flag was copied above because steps is moved into the handler, while the catch block
    // still reads it.
    if (indicator && !debug_quiet_mode) {
        GameUtils::ToggleActivityIndicator(true);
    }
    // The hold is a shared_ptr so that the handler can be copied. If sending throws, it is
    // released when the handler is destroyed.
    auto done = [steps = std::move(steps),
                 hold = std::shared_ptr<GameUtils::FormHold>(GameUtils::HoldForm())](
                    const engine::network::Response& event) mutable {
        // Released before the steps below, so the form is free again when they open a page or a
        // dialog.
        hold.reset();
        // Closes the dialog on failure as well, and before the handlers run, so that a box they
        // open is not closed with it.
        if (steps.closeModal) {
            GameUtils::KillModal();
        }
        if (steps.indicator) {
            GameUtils::ToggleActivityIndicator(false);
        }
        json reply = parse_async_response(event);
        // Only 1 counts as success; a reply without it takes the failure path.
        if (num(field(reply, "success")) == 1) {
            if (steps.onSuccess) {
                steps.onSuccess(reply);
            }
            return;
        }
        // A failed fetch pass would leave the player on a bare background behind the error.
        GamePages::LeaveFetchPass();
        if (steps.onFailure) {
            steps.onFailure(reply);
        } else {
            showReplyError(reply);
        }
    };
    try {
        ServerCommunication::ExecuteServerAction(action, params, std::move(done));
    } catch (...) {
        if (indicator) {
            GameUtils::ToggleActivityIndicator(false);
        }
        throw;
    }
}

void clientReset() {
    GameUtils::KillModal();
    openPage("splash", {{"status", "Jumping"}});
}

bool isBeginnerMode() {
    return num(field(field(info, "data"), "mode")) == 0;
}

void dropTrinkle() {
    // Both selections go through one call, so an id that occurs in both is sent once.
    json params = {{"usertrinkles", idList(selectedIds({"selected_stash", "selected_equipped"}))}};
    runAction("api/drop", params,
              {.onSuccess =
                   [](const json& reply) {
                       // The record is replaced first, because home shows what it holds.
                       overwriteFrom(reply);
                       GamePages::ChangePage("home");
                   },
               .closeModal = true});
}

void swapStash() {
    // The two lists are built separately, as the server must know which side each id comes from.
    // An id is therefore deduplicated only within its own list, unlike in dropTrinkle.
    json params = {{"stashtrinkles", idList(selectedIds({"selected_stash"}))},
                   {"usertrinkles", idList(selectedIds({"selected_equipped"}))}};
    runAction("api/swap_stash", params, {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("home");
              }});
}

void swapRakkled() {
    json params = {{"rakkletrinkles", idList(selectedIds({"selected_rakkled"}))},
                   {"usertrinkles", idList(selectedIds({"selected_equipped"}))}};
    runAction("api/swap_rakkled", params,
              {.onSuccess =
                   [](const json& reply) {
                       overwriteFrom(reply);
                       GamePages::ChangePage("home");
                   },
               .onFailure =
                   [](const json& reply) {
                       // The standard handling says nothing when the error has no text; here the
                       // player gets a general message in that case.
                       if (hasErrorText(reply)) {
                           GameUtils::ShowError(reply["error"]);
                           return;
                       }
                       dump(reply, "swap_rakkled");
                       GameUtils::ShowError("Unknown error from the server. Try that again");
                   }});
}

void workbenchCombine(const json& setId) {
    runAction("api/workbench_combine", {{"trinkleset", idParam(setId)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("workbench");
                  // Reads the record just written, so the mode is the one after this action, not
                  // before it.
                  if (isBeginnerMode()) {
                      GameUtils::ShowNotice(
                          "Assembled, and ready for use.  Try finding it in your Duffle Bag.",
                          {.delay = 2900});
                  } else {
                      GameUtils::ShowNotice("Assembled, and ready for use.");
                  }
              }});
}

void workbenchInvoke(const json& itemId, const json& targetId) {
    json params = {{"id", idParam(itemId)}, {"target_id", idParam(targetId)}};
    runAction("api/workbench_invoke", params, {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  // Looks at the page that is open when the reply arrives. The workbench is
                  // reopened with its own parameters and without a notice; from elsewhere the
                  // player goes home and is told.
                  if (globalRegistry.current_page_name == "workbench") {
                      GamePages::ChangePage("workbench", globalRegistry.current_page_params);
                      return;
                  }
                  GamePages::ChangePage("home");
                  GameUtils::ShowNotice("Potion Used");
              }});
}

void putTrophy(const json& trinkleId) {
    runAction("api/trophy_put", {{"usertrinkles", idParam(trinkleId)}},
              {.onSuccess =
                   [](const json& reply) {
                       overwriteFrom(reply);
                       GamePages::ChangePage("home");
                       // Asked after overwriteFrom, so a mode changed by this very trophy already
                       // decides which notice appears.
                       if (isBeginnerMode()) {
                           GameUtils::ShowNotice(
                               "Trophy Added",
                               {.delay = 5000,
                                .display_group = GameUtils::ShowBeginnerModeProgress(
                                    {.title_color = cl_black, .text_color = cl_black})});
                       } else {
                           GameUtils::ShowNotice("Trophy Added");
                       }
                   },
               .closeModal = true});
}

void featureTrophyAdd(const json& trinkleId) {
    runAction("api/featured_trophy_add", {{"usertrinkles", idParam(trinkleId)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("trophies_featured");
                  GameUtils::ShowNotice("Trophy Featrued");
              }});
}

void featureTrophyRemove(const json& trinkleId) {
    runAction("api/featured_trophy_remove", {{"usertrinkles", idParam(trinkleId)}},
              {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("trophies_featured");
              }});
}

void buySpecial(const json& buyableId) {
    runAction("api/buy", {{"id", idParam(buyableId)}}, {.onSuccess = [](const json& reply) {
                  GameUtils::LockTableScroll();
                  overwriteFrom(reply);
                  GamePages::ChangePage("store");
                  GameUtils::ShowNotice("Purchase Complete");
              }});
}

void getBuyables() {
    runAction("api/get_buyables", json::object(), {.onSuccess = [](const json& reply) {
                  const json& buyables = field(field(reply, "data"), "buyables");
                  // Throws if the player has signed out in the meantime, before the content record
                  // is touched.
                  requireRecord("getBuyables")["buyables"] = buyables;
                  // Before the content record arrives there is nothing to add the offers to.
                  if (GameContent::info.is_object()) {
                      GameContent::info["buyables"] = buyables;
                  }
                  // The player may have left the store while the request was under way; then the
                  // offers are only stored.
                  if (globalRegistry.current_page_name == "store") {
                      globalRegistry.tempData.push_back("buyables");
                      openPage("store", {{"api_call", true}});
                  }
              }});
}

// Updates the stats from whatever the reply sends, then takes one of two ways: found trinkles open
// the rakkle page, a hostile opens the opponent page. If the reply has neither, only the stats
// change.
void rakkleTrinkle() {
    runAction(
        "api/rakkle", json::object(),
        {.onSuccess =
             [](const json& reply) {
                 const json& data = field(reply, "data");
                 json& player = stats("rakkleTrinkle");
                 takeIfSent(player, "money", field(data, "user_gold"));
                 takeIfSent(player, "energy", field(data, "user_energy"));
                 takeNumberOrDrop(player, "energy_lastupdate", field(data, "energy_lastupdate"));
                 takeNumberOrDrop(player, "energy_nexttick", field(data, "energy_nexttick"));
                 takeIfSent(player, "experience", field(data, "user_xp"));
                 json& record = info;
                 // Tested first, so a reply that carried both would be handled as a find.
                 if (!field(data, "rakkled").is_null()) {
                     record["rakkled"] = data["rakkled"];
                     record["has_trinkletypeids"] = field(data, "has_trinkletypeids");
                     // Takes the items the server names out of the equipped ones, as this reply
                     // brings no full list.
                     dropEquipped(record, field(data, "excludeids"));
                     openPage("rakkle", {{"api_call", true}});
                 } else if (!field(data, "hostile").is_null()) {
                     playSound("sounds/whoosh.wav");
                     // A hostile that is not an object is replaced by an empty one, so the
                     // equipment can be attached to it.
                     json hostile = data["hostile"].is_object() ? data["hostile"] : json::object();
                     const json& trinkles = field(data, "hostiletrinkles");
                     hostile["user_items_equipped"] =
                         trinkles.is_null() ? json::object() : trinkles;
                     record["hostile"] = std::move(hostile);
                     takeIfSent(record, "items_equipped",
                                field(field(data, "user_trinkles"), "user_items_equipped"));
                     openPage("opponent_detail", {{"type", "hostile"}, {"api_call", true}});
                 }
             },
         .onFailure =
             [](const json& reply) {
                 // Empties the earlier finds so that the page does not show them beside the error.
                 if (info.is_object()) {
                     info["rakkled"] = json::array();
                 }
                 openPage("rakkle", {{"error", "energy"}, {"api_call", true}});
                 // The page is told "energy" on each failure. For this one text that is enough;
                 // another error text also gets a box.
                 if (field(reply, "error") != kNoEnergy) {
                     showReplyError(reply);
                 }
             }});
}

void getRakkleSites() {
    runAction("api/rakkle_sites", json::object(),
              {.onSuccess =
                   [](const json& reply) {
                       // The sites are passed straight to the page and not kept in the record, so
                       // each visit fetches them again.
                       const json& data = field(reply, "data");
                       openPage("rakkle", {{"sites", field(data, "sites")},
                                           {"unlocked", field(data, "unlocked")},
                                           {"trinkletypehash", field(data, "trinkletypehash")},
                                           {"no_rakkle", true}});
                   },
               .onFailure = resetThenShowError});
}

void rakkleFly(const json& siteId) {
    runAction("api/rakkle_fly", {{"siteid", idParam(siteId)}}, {.onSuccess = [](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("rakkle");
              }});
}

void getOpponents() {
    runAction("api/get_opponents", json::object(),
              {.onSuccess =
                   [](const json& reply) {
                       requireRecord("getOpponents")["opponents"] =
                           field(field(reply, "data"), "opponents");
                       // The list is stored in any case, but the page is redrawn only if the arena
                       // is still open.
                       if (globalRegistry.current_page_name == "arena") {
                           globalRegistry.tempData.push_back("opponents");
                           openPage("arena", {{"api_call", true}});
                       }
                   },
               .onFailure = resetThenShowError});
}

void getOpponent(const json& playerId, bool keep) {
    runAction(
        "api/get_opponent", {{"opponentid", idParam(playerId)}},
        {.onSuccess =
             [keep](const json& reply) {
                 const json& opponent = field(reply, "data");
                 PageParams params = globalRegistry.current_page_params;
                 // Without keep, or when the page has no parameters to keep, a new record in
                 // scouting mode is opened.
                 if (!keep || !params || !params->is_object()) {
                     openPage("opponent_detail", {{"mode", "scouting"}, {"opponent", opponent}});
                     return;
                 }
                 // The page's own record, as the back stack holds it: its mode stays.
                 (*params)["opponent"] = opponent;
                 GamePages::ChangePage("opponent_detail", params);
             },
         .onFailure = resetThenShowError});
}

void fight(const json& opponent) {
    json params = {{"id", idParam(field(field(opponent, "user_data"), "id"))}};
    // The opponent is copied into the handler, since the result page shows it again after the
    // fight.
    runAction("api/fight", params, {.onSuccess = [opponent](const json& reply) {
                  const json& data = field(reply, "data");
                  const json& outcome = field(data, "outcome");
                  // Another outcome leaves the stats and the page unchanged.
                  if (outcome != "win" && outcome != "loss") {
                      return;
                  }
                  json& player = stats("fight");
                  takeIfSent(player, "money", field(data, "user_gold"));
                  takeIfSent(player, "energy", field(data, "user_energy"));
                  takeIfSent(player, "experience", field(data, "user_xp"));
                  json base = {{"opponent", opponent}};
                  // The outcomes differ in the countdown: after a loss a missing energy_nexttick
                  // keeps the running one, after a win it is removed. Only a win can change the
                  // equipped items.
                  if (outcome == "loss") {
                      takeIfSent(player, "energy_nexttick", field(data, "energy_nexttick"));
                      openPage("opponent_detail", fightResultParams(base, data, "loss"));
                      return;
                  }
                  takeNumberOrDrop(player, "energy_nexttick", field(data, "energy_nexttick"));
                  takeIfSent(info, "items_equipped", field(data, "usertrinkles"));
                  openPage("opponent_detail", fightResultParams(base, data, "win"));
              }});
}

void fightHostile() {
    runAction("api/hostile_fight", json::object(),
              {.onSuccess =
                   [](const json& reply) {
                       const json& data = field(reply, "data");
                       // Unlike in fight, the stats are written before the outcome is examined, so
                       // an outcome that is neither win nor loss still updates them but opens no
                       // page.
                       json& player = stats("fightHostile");
                       takeIfSent(player, "money", field(data, "user_gold"));
                       takeIfSent(player, "energy", field(data, "user_energy"));
                       takeIfSent(player, "energy_nexttick", field(data, "energy_nexttick"));
                       takeIfSent(player, "experience", field(data, "user_xp"));
                       const json& outcome = field(data, "outcome");
                       json params = {{"type", "hostile"}, {"mode", "fight_result"}};
                       if (outcome == "loss") {
                           params["fight_outcome"] = "loss";
                           openPage("opponent_detail", params);
                       } else if (outcome == "win") {
                           takeIfSent(info, "items_equipped", field(data, "usertrinkles"));
                           params["fight_outcome"] = "win";
                           openPage("opponent_detail", params);
                       }
                   },
               .onFailure =
                   [](const json& reply) {
                       // The page comes first, so that the error appears over it.
                       openPage("rakkle", {{"no_rakkle", true}});
                       showReplyError(reply);
                   }});
}

// Settles a won fight from the page's two selections: what is taken and what is given for it. A
// hostile has its own action, which receives no trash flag.
void fightResolve(bool trash, const std::string& kind) {
    const json taken = idParam(pageVariable("selected_opponent"));
    const json& given = pageVariable("selected_equipped");
    // Nothing is given when trashing, and a selection of 0 means none. The default of -1 lets a
    // value that is not a number, such as a list, pass this test.
    const bool giving = !trash && isSet(given) && num(given, -1) != 0;
    const json usertrinkles = giving ? idParam(given) : json();
    json params;
    std::string action;
    if (kind == "hostile") {
        action = "api/hostile_resolve";
        params = {{"hostiletrinkles", taken}, {"usertrinkles", usertrinkles}};
    } else {
        action = "api/fight_resolve";
        params = {{"targettrinkles", taken},
                  {"trash", trash ? json(1) : json()},
                  {"usertrinkles", usertrinkles}};
    }
    // Noted now, because the selection may have changed by the time the reply arrives.
    const bool tookOne = isSet(taken);
    runAction(action, params, {.onSuccess = [trash, tookOne](const json& reply) {
                  overwriteFrom(reply);
                  GamePages::ChangePage("home");
                  // Trashing is reported first, since an item has been selected in that case too.
                  if (trash) {
                      GameUtils::ShowNotice("Item trashed. " + quip());
                  } else if (tookOne) {
                      GameUtils::ShowNotice("Item taken. " + quip());
                  } else {
                      GameUtils::ShowNotice("Completed");
                  }
              }});
}

void getFightHistory(bool quiet) {
    runAction("api/fight_history", json::object(),
              {.onSuccess =
                   [quiet](const json& reply) {
                       const json& data = field(reply, "data");
                       globalRegistry.tempData.push_back("fight_history");
                       requireRecord("getFightHistory")["fight_history"] = {
                           {"opponents", field(data, "opponents")},
                           {"fights", field(data, "fights")}};
                       // A quiet call only refreshes the stored history and leaves the player on
                       // the current page.
                       if (!quiet) {
                           openPage("fight_history", {{"api_call", true}});
                       }
                   },
               .onFailure = resetThenShowError});
}

FightSums getFightStats() {
    json equipped = json::object();
    const json& items = field(info, "items_equipped");
    if (items.is_object()) {
        for (const auto& [id, trinkle] : items.items()) {
            // The record's items_equipped may also hold trinkles at another location; they do not
            // count in a fight.
            if (field(trinkle, "location") == "equipped") {
                equipped[id] = trinkle;
            }
        }
    }
    return UserUtils::GetFightStats(equipped);
}

}  // namespace user

namespace UserUtils {

// Takes an object keyed by id as well as a plain list, since iteration goes over the values in
// both. Attack values 3 and 5 add 8; null and empty entries add nothing.
user::FightSums GetFightStats(const json& trinkles) {
    user::FightSums sums;
    if (!trinkles.is_object() && !trinkles.is_array()) {
        return sums;
    }
    for (const json& trinkle : trinkles) {
        if (trinkle.is_null() || trinkle.empty()) {
            continue;
        }
        sums.attack += num(field(trinkle, "attack"));
        sums.defense += num(field(trinkle, "defense"));
    }
    return sums;
}

}  // namespace UserUtils

namespace {

const json& playerStats() {
    return field(user::info, "data");
}

// The id of the first trinkle of the list whose type is the kit's, or null.
json kitIn(const json& items, const json& kitType) {
    if (!items.is_object() && !items.is_array()) {
        return nullptr;
    }
    for (const auto& item : items) {
        auto type = tonumber(field(item, "trinkletypeid"));
        // The type is checked before comparing, because a trinkle without a type would otherwise
        // match a kit that the configuration does not name.
        if (type && type == tonumber(kitType)) {
            return field(item, "id");
        }
    }
    return nullptr;
}

json kitId(std::string_view kitKey) {
    const json& kitType = field(game_config, kitKey);
    json id = kitIn(field(user::info, "items_equipped"), kitType);
    // The stash is searched only when nothing suitable is equipped. The result is null when the
    // player has no such kit.
    return id.is_null() ? kitIn(field(user::info, "items_stashed"), kitType) : id;
}

// Role flags come as booleans or as 1 and 0; absent is neither true nor false.
bool flagIs(const json& flag, bool value) {
    if (flag.is_boolean()) {
        return flag.get<bool>() == value;
    }
    // The number 1 matches true and 0 matches false. Null reaches this line too and gives false
    // for both questions.
    return flag.is_number() && (flag.get<double>() != 0) == value;
}

bool pageIs(std::string_view page) {
    return globalRegistry.current_page_name == page;
}

// Empty when the page was opened without parameters.
std::string currentMode() {
    const auto& params = globalRegistry.current_page_params;
    return params ? textForm(field(*params, "mode")) : std::string();
}

GameUtils::SubnavEntry entry(std::string label, std::string page, json params, bool active) {
    // The entry keeps its own parameters and each press hands the page a new copy, so what the
    // page writes into it does not affect the next press.
    auto open = [page = std::move(page), params = std::move(params)] {
        GamePages::ChangePage(page, std::make_shared<json>(params));
    };
    return {.label = std::move(label), .has_button = true, .onPress = open, .active = active};
}

std::string guildLogLabel(const std::string& notetype, bool plainMember) {
    // A plain member sees the two money types under labels of their own; other types fall through
    // to the common table.
    if (plainMember) {
        if (notetype == "moneyin") {
            return "guildbank_viewdeposit";
        }
        if (notetype == "moneyout") {
            return "guildbank_viewwithdrw";
        }
    }
    static const std::pair<std::string_view, std::string_view> labels[] = {
        {"salechange", "guildlog_sale"},
        {"warehouseadd", "guildlog_add"},
        {"warehouseremove", "guildlog_remove"},
        {"moneyin", "guildlog_cashin"},
        {"moneyout", "guildlog_cashout"}};
    for (const auto& [type, label] : labels) {
        if (notetype == type) {
            return std::string(label);
        }
    }
    // A type without a label is shown under its own name, so a type newly listed by the server
    // still gets an entry.
    return notetype;
}

std::vector<std::string> guildNoteTypes(bool masterOrOfficer) {
    // Those without a rank get the two money types; the full list comes from the content record
    // and is empty until that has arrived.
    if (!masterOrOfficer) {
        return {"moneyin", "moneyout"};
    }
    std::vector<std::string> types;
    const json& listed = field(GameContent::info, "register_notetypes");
    if (listed.is_array()) {
        for (const auto& type : listed) {
            types.push_back(textForm(type));
        }
    }
    return types;
}

}  // namespace

namespace user {

// Not the exact opposite of isBeginnerMode: the mode must be present and above 0, so a mode of -1
// makes both false.
bool isFullMode() {
    const json& mode = field(playerStats(), "mode");
    return !mode.is_null() && num(mode) > 0;
}

bool isReadyToLeaveBeginnerMode() {
    const json& summary = field(info, "summary");
    if (!isBeginnerMode() || summary.is_null()) {
        return false;
    }
    // Both thresholds must be reached. With 10 trophies and 2 sets required, 10 and 2 are enough,
    // 12 and 1 are not.
    return num(field(summary, "num_total")) >=
               num(field(GameContent::info, "beginner_mode_trophies")) &&
           num(field(summary, "num_sets")) >= num(field(GameContent::info, "beginner_mode_sets"));
}

// Looks for the type named in the game configuration, equipped items first, and returns null when
// there is none.
json researchPotionId() {
    return kitId("research_kit_id");
}

json repairPotionId() {
    return kitId("repair_kit_id");
}

}  // namespace user

namespace UserUtils {

std::vector<GameUtils::SubnavEntry> LeaderboardSubnavEntries() {
    // Two entries share the page "leaderboard"; its mode decides which of them is active.
    bool guilds = pageIs("leaderboard") && currentMode() == "guilds";
    std::vector<GameUtils::SubnavEntry> entries = {
        entry("leaderbrd_strength", "leaderboard_strength", json::object(),
              pageIs("leaderboard_strength")),
        entry("leaderbrd_trophies", "leaderboard", json::object(),
              pageIs("leaderboard") && !guilds)};
    if (user::isFullMode()) {
        entries.push_back(entry("leaderbrd_guild", "leaderboard", {{"mode", "guilds"}}, guilds));
    }
    return entries;
}

std::vector<GameUtils::SubnavEntry> GuildRegistrySubnavEntries() {
    const json& master = field(user::info, "is_guild_master");
    const json& officer = field(user::info, "is_guild_officer");
    // Both flags must be present and false. When both are absent the player counts as neither:
    // guildNoteTypes still gives moneyin and moneyout, but with the labels guildlog_cashin and
    // guildlog_cashout.
    bool plainMember = flagIs(master, false) && flagIs(officer, false);
    std::vector<GameUtils::SubnavEntry> entries;
    for (const std::string& type : guildNoteTypes(flagIs(master, true) || flagIs(officer, true))) {
        // The entries lead to the same page, so the active one is found by the registry's current
        // note type and not by the page's name.
        entries.push_back(entry(guildLogLabel(type, plainMember), "guild_registry",
                                {{"notetype", type}},
                                type == globalRegistry.current_registry_subnav));
    }
    return entries;
}

std::vector<GameUtils::SubnavEntry> ArenaSubnavEntries() {
    return {entry("arena_arena", "arena", json::object(), pageIs("arena")),
            entry("arena_favorite", "favorites", json::object(), pageIs("favorites")),
            entry("arena_history", "fight_history", json::object(), pageIs("fight_history"))};
}

std::shared_ptr<engine::display::Group> GetLeaderboardSubnav(bool framed) {
    return GameUtils::SetSubnav(LeaderboardSubnavEntries(), framed);
}

std::shared_ptr<engine::display::Group> GetGuildRegistrySubnav(bool framed) {
    return GameUtils::SetSubnav(GuildRegistrySubnavEntries(), framed);
}

std::shared_ptr<engine::display::Group> GetArenaSubnav(bool framed) {
    return GameUtils::SetSubnav(ArenaSubnavEntries(), framed);
}

}  // namespace UserUtils
