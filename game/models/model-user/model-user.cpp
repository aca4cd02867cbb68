#include "model-user.hpp"

#include "engine/secure.hpp"
#include "engine/system.hpp"
#include "models/model-content.hpp"
#include "models/model-user/energy.hpp"
#include "protocol/reply.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/device-id.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/offerwall.hpp"
#include "runtime/overlay.hpp"
#include "runtime/page-steps.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/player.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace user {

nlohmann::json stored_user = nlohmann::json::object();
nlohmann::json user_blocks;

bool hasErrorText(const nlohmann::json& reply) {
    const nlohmann::json& error = field(reply, "error");
    return error.is_string() && !error.get_ref<const std::string&>().empty();
}

nlohmann::json& requireRecord(std::string_view action) {
    if (!info.is_object()) {
        throw std::logic_error(std::string(action) + ": there is no player record");
    }
    return info;
}

}  // namespace user

namespace {

using nlohmann::json;
using user::requireRecord;

// The settings kept on the device through every rebuild of the record; the Facebook token and its
// time stamp only while the account stays the same.
constexpr std::array<std::string_view, 6> kDeviceSettings = {
    "audio_enabled",         "chat_bar_enabled",         "chat_splitscreen_enabled",
    "facebook_access_token", "facebook_access_token_ts", "tutorials_complete"};

// The members of a FullUserResult and the record keys they replace whole.
struct Replaced {
    std::string_view member;
    std::string_view key;
};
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

// A server count per unread entry beyond this is a fault; it must not overflow the badge's sum.
constexpr int kMostUnreadPerEntry = 1000000;

constexpr std::string_view kCreateTable =
    "CREATE TABLE IF NOT EXISTS user_data (rowid INTEGER PRIMARY KEY, id INTEGER, email TEXT, "
    "user_name TEXT, items_token INTEGER, audio_enabled INTEGER, facebook_access_token TEXT, "
    "facebook_access_token_ts INTEGER)";

// Columns that files of earlier versions lack, appended in this order.
struct Column {
    std::string_view name;
    std::string_view type;
};
constexpr std::array<Column, 6> kAddedColumns = {
    {{"audio_enabled", "INTEGER NOT NULL DEFAULT 1"},
     {"chat_bar_enabled", "INTEGER NOT NULL DEFAULT 1"},
     {"chat_splitscreen_enabled", "INTEGER NOT NULL DEFAULT 1"},
     {"facebook_access_token", "TEXT"},
     {"facebook_access_token_ts", "INTEGER"},
     {"tutorials_complete", "TEXT DEFAULT ''"}}};

constexpr std::string_view kStoreRow =
    "REPLACE INTO user_data (rowid, id, email, user_name, items_token, audio_enabled, "
    "facebook_access_token, facebook_access_token_ts, chat_bar_enabled, chat_splitscreen_enabled, "
    "tutorials_complete) VALUES (1, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)";

void requireWholePlayer(const json& result) {
    records::Read<records::FullUserResult> read = records::readFullUserResult(result);
    if (!read) {
        throw user::BadReply("overwriteUser: " + read.reason());
    }
}

bool isAnotherAccount(const json& account) {
    std::string current = idText(field(user::info, "id"));
    std::string next = idText(field(account, "id"));
    return !current.empty() && !next.empty() && current != next;
}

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

int timesCounted(const json& type, const json& filter) {
    if (filter.is_null()) {
        return 1;
    }
    if (filter.is_array()) {
        return static_cast<int>(std::count(filter.begin(), filter.end(), type));
    }
    return filter == type ? 1 : 0;
}

// A value SQLite can hold as the row has it, or NULL.
json scalarOrNull(const json& value) {
    return value.is_number() || value.is_string() ? value : json();
}

json textOrEmpty(const json& value) {
    return value.is_number() || value.is_string() ? value : json("");
}

json whole(double value) {
    return static_cast<std::int64_t>(value);
}

// One look at the table's layout, on the connection already open, rather than a query per column.
std::set<std::string> columnNames(dbBase::Connection& db) {
    std::set<std::string> names;
    for (const json& column : db.execute("PRAGMA table_info(user_data)")) {
        names.insert(textForm(field(column, "name")));
    }
    return names;
}

// Earlier versions kept the token in the clear in the database: it moves to protected storage,
// and the column is emptied once the storage holds it.
void takeAccessToken(json& row) {
    engine::secure::Storage& storage = engine::secure::current();
    const json& inColumn = field(row, "facebook_access_token");
    if (inColumn.is_string() && !inColumn.get_ref<const std::string&>().empty()) {
        if (storage.set(kTokenKey, inColumn.get_ref<const std::string&>())) {
            dbBase::Connection db = dbBase::open("user");
            // Overwrites the freed bytes too, so the token is gone from the file itself.
            db.execute("PRAGMA secure_delete = ON");
            db.execute("UPDATE user_data SET facebook_access_token = '' WHERE rowid = 1");
            db.close();
        }
        return;
    }
    if (std::optional<std::string> token = storage.get(kTokenKey)) {
        row["facebook_access_token"] = *token;
    }
}

void keepAccessToken(const json& token) {
    engine::secure::Storage& storage = engine::secure::current();
    if (token.is_string() && !token.get_ref<const std::string&>().empty()) {
        storage.set(kTokenKey, token.get_ref<const std::string&>());
    } else {
        storage.remove(kTokenKey);
    }
}

// The token belongs to the account that logged in to Facebook, not to the device.
void forgetAccessToken(json& record) {
    record.erase("facebook_access_token");
    record.erase("facebook_access_token_ts");
    engine::secure::current().remove(kTokenKey);
}

void fillDefaults(json& record) {
    const std::array<std::pair<std::string_view, json>, 5> defaults = {{
        {"audio_enabled", 1},
        {"chat_bar_enabled", 1},
        {"chat_splitscreen_enabled", 1},
        {"facebook_access_token", ""},
        {"tutorials_complete", ""},
    }};
    for (const auto& [key, value] : defaults) {
        json& setting = record[std::string(key)];
        if (setting.is_null()) {
            setting = value;
        }
    }
}

bool toggle(std::string_view key, bool chat = false) {
    json& setting = requireRecord("toggle")[std::string(key)];
    setting = num(setting, 1) == 1 ? 0 : 1;
    const bool on = setting == 1;
    user::storeUserInDB();
    if (chat) {
        runHooks(user::hooks().onChatToggled, on);
    }
    GameUtils::LockTableScroll();
    GamePages::ChangePage(globalRegistry.current_page_name, globalRegistry.current_page_params);
    return true;
}

constexpr const char* kFetchFlag = "get_user";

// What the callers of a fetch wait with, in call order: for its success, and for a failure that
// keeps the account.
struct Waiting {
    std::vector<user::FetchCallback> succeeded;
    std::vector<user::FetchCallback> failed;

    void add(user::FetchCallback onSuccess, user::FetchCallback onFailure) {
        if (onSuccess) {
            succeeded.push_back(std::move(onSuccess));
        }
        if (onFailure) {
            failed.push_back(std::move(onFailure));
        }
    }
};

// The player fetch under way: its shared options and its callers.
struct RunningFetch {
    std::shared_ptr<UserUtils::GetUserInfoOptions> options;
    Waiting waiting;
};
std::optional<RunningFetch> running;

bool fetchRuns() {
    auto it = globalRegistry.active_fetches.find(kFetchFlag);
    return it != globalRegistry.active_fetches.end() && it->second;
}

// Clears the flag and hands back the callbacks that waited for the fetch.
Waiting endFetch() {
    globalRegistry.active_fetches.erase(kFetchFlag);
    Waiting waiting;
    if (running) {
        waiting = std::move(running->waiting);
    }
    running.reset();
    return waiting;
}

// One failing caller must not keep the others waiting.
void runEach(const std::vector<user::FetchCallback>& callbacks) {
    for (const user::FetchCallback& callback : callbacks) {
        fxpcall(callback);
    }
}

// Ends the fetch these options belong to when the reply's handling leaves without ending it (an
// exception): otherwise no player fetch could ever start again.
class FetchEnd {
  public:
    explicit FetchEnd(const UserUtils::GetUserInfoOptions* options) : options_(options) {}
    FetchEnd(const FetchEnd&) = delete;
    FetchEnd& operator=(const FetchEnd&) = delete;
    ~FetchEnd() {
        if (running && running->options.get() == options_) {
            endFetch();
        }
    }

  private:
    const UserUtils::GetUserInfoOptions* options_;
};

void joinRunningFetch(user::FetchCallback callback, bool show_indicator,
                      user::FetchCallback onFailure) {
    if (!running) {
        return;
    }
    running->waiting.add(std::move(callback), std::move(onFailure));
    // A caller who waits in sight (the splash chain) must see the prompt if no reply comes.
    if (show_indicator && !running->options->show_indicator) {
        running->options->show_indicator = true;
        GameUtils::ToggleActivityIndicator(true);
    }
}

void completeFetch(const json& reply) {
    user::overwriteUser(field(reply, "data"));
    user::applyStoredSettings(user::stored_user);
    runHooks(user::hooks().afterFetch);
    user::startOfferWall();
    runEach(endFetch().succeeded);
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
    dump(device - num(serverTime), "TIME DELTA");
}

void showConnectionTroubles(const std::string& deviceId, const std::string& text) {
    user::hooks().showTroubles(text, [deviceId] {
        GameUtils::KillModal();
        user::getUser(deviceId, user::refreshPage, true);
    });
}

bool saysAccountUnknown(const json& reply) {
    return num(field(reply, "success")) == 0 && field(reply, protocol::kAccountUnknown) == true;
}

// Any fetch that neither succeeds nor is told that the account is unknown: the account stays.
void handleFailedFetch(const std::string& deviceId, bool shown, const json& reply) {
    Waiting waiting = endFetch();
    if (shown) {
        showConnectionTroubles(deviceId, user::troubleText(reply));
    } else if (user::info.is_object()) {
        // The next timed refresh then waits a full interval.
        user::info["last_update"] = adjusted_os_time();
    }
    runEach(waiting.failed);
}

void signOut() {
    runHooks(user::hooks().onSignOut);
    user::clearDBUser();
    user::info = nullptr;
    endFetch();
    GamePages::ChangePage("new_user");
}

// A saved account refused for an id the server never accepted from this device: the id was lost
// or made anew, and the account itself is not gone.
bool lostItsDeviceId() {
    return isSet(field(user::stored_user, "id")) && !isAcceptedDeviceId(device_id);
}

// Deleting the row here would lose the account for good: it stays until a log-in or a sign-up
// replaces it, and the log-in signs this device in again.
void askToSignInAgain() {
    runHooks(user::hooks().onSignOut);
    user::info = nullptr;
    endFetch();
    GamePages::ChangePage("new_user");
    const json& name = field(user::stored_user, "user_name");
    user::hooks().askToLogIn(name.is_string() ? name.get<std::string>() : std::string(),
                             "This device is no longer signed in to your account. Log in to get "
                             "it back, or write to support if it has no password.");
}

void quietFetch() {
    if (!fetchRuns()) {
        user::getUser(device_id, user::updateStats, false);
    }
}

// The texts of that name on show, in display_items and among the page's own items. Each is
// worded by its own formatter, so each screen's texts keep their wording; an item registered
// without one reads as the stat strip's.
std::vector<std::shared_ptr<engine::display::Text>> rewrite(const std::string& name,
                                                            const json& value,
                                                            const DisplayFormat& fallback = {}) {
    std::vector<std::shared_ptr<engine::display::Text>> rewritten;
    for (const auto* items : {&globalRegistry.display_items, &globalRegistry.registeredPageItems}) {
        auto it = items->find(name);
        auto item = it == items->end() ? nullptr : it->second.lock();
        if (item) {
            const DisplayFormat& format = it->second.format ? it->second.format : fallback;
            changeText(*item, format ? format(value) : shownText(value), "CenterLeft");
            rewritten.push_back(item);
        }
    }
    return rewritten;
}

void countDownEnergy() {
    if (!user::info.is_object()) {
        return;
    }
    auto data = user::info.find("data");
    if (data == user::info.end() || !data->is_object()) {
        return;
    }
    std::optional<double> tick = records::readPlayerStats(*data).energy_nexttick;
    if (!tick) {
        return;
    }
    double left = *tick - 1;
    (*data)["energy_nexttick"] = left;
    rewrite("energytime_text", left, user::statStripWording().countdown);
    if (left <= 0) {
        // Until a fetch brings the next one.
        data->erase("energy_nexttick");
        quietFetch();
    }
}

void refreshWhenOld(std::int64_t now) {
    std::optional<double> updated = tonumber(field(user::info, "last_update"));
    double interval = num(field(overall_config, "user_refresh_interval"), 900);
    if (updated && static_cast<double>(now) - *updated > interval) {
        quietFetch();
    }
}

}  // namespace

namespace user {

const EnergyWording& statStripWording() {
    static const EnergyWording wording = {
        .status = [](const json& charging) -> std::string {
            return charging == true ? "[chrg]" : "[max]";
        },
        .countdown =
            [](const json& seconds) {
                return seconds.is_null() ? std::string() : "(" + textForm(seconds) + ")";
            }};
    return wording;
}

std::string troubleText(const json& reply) {
    if (field(reply, "was_nil") != true && hasErrorText(reply)) {
        return reply["error"];
    }
    return "Please connect to the internet, or try again in a few moments";
}

bool isFullUserResult(const json& result) {
    return records::readFullUserResult(result).ok();
}

void startOfferWall() {
    if (isSet(field(info, "id"))) {
        offerwall::init_user_id(idText(info["id"]));
    }
}

void overwriteUser(const json& result) {
    requireWholePlayer(result);
    const json& account = result.at("user");
    // Another account's lists (trades, opponents, favourites, ...) must not show under this one.
    const bool anotherAccount = isAnotherAccount(account);
    if (!info.is_object() || anotherAccount) {
        info = deviceSettingsOf(info);
        user_blocks = nullptr;
    }
    if (anotherAccount) {
        forgetAccessToken(info);
    }
    for (const auto& [key, value] : account.items()) {
        info[key] = value;
    }
    for (const auto& [member, key] : kReplaced) {
        const json& value = field(result, member);
        if (value.is_null()) {
            info.erase(std::string(key));
        } else {
            info[std::string(key)] = value;
        }
    }
    info["last_update"] = adjusted_os_time();
    engine::system::current().setBadge(unreadMessageCount());
}

int unreadMessageCount(const json& filter) {
    const json& entries = field(info, "unread_messages");
    if (!entries.is_array()) {
        return 0;
    }
    int total = 0;
    for (const json& entry : entries) {
        total += wholeWithin(num(field(entry, "num")), 0, kMostUnreadPerEntry) *
                 timesCounted(field(entry, "type"), filter);
    }
    return total;
}

void overwriteFavorites(const json& data) {
    const json& favorites = field(data, "favorites");
    if (!favorites.is_array()) {
        throw BadReply("overwriteFavorites: the reply carries no favorites list");
    }
    json ids = json::array();
    for (const json& favorite : favorites) {
        std::string id = idText(field(field(favorite, "user_data"), "id"));
        if (!id.empty()) {
            ids.push_back(id);
        }
    }
    json& record = requireRecord("overwriteFavorites");
    record["favorites"] = favorites;
    record["data"]["favs"] = implode(",", ids).value_or("");
}

void applyStoredSettings(const json& row) {
    json& record = requireRecord("applyStoredSettings");
    record["items_token"] = "1";
    for (std::string_view key : kDeviceSettings) {
        const json& value = field(row, key);
        if (value.is_null()) {
            record.erase(std::string(key));
        } else {
            record[std::string(key)] = value;
        }
    }
}

json getDBUser() {
    dbBase::Connection db = UserUtils::InitUsersTable();
    const std::string sql = "SELECT * FROM user_data";
    if (debug_sql) {
        print(sql);
    }
    json row = json::object();
    for (const json& read : db.execute(sql)) {
        if (num(field(read, "rowid")) == 1) {
            row = read;
            break;
        }
    }
    db.close();
    if (!row.empty()) {
        takeAccessToken(row);
    }
    if (debug_sql) {
        dump(row);
    }
    return row;
}

void storeUserInDB() {
    json& record = requireRecord("storeUserInDB");
    fillDefaults(record);
    dbBase::Connection db = UserUtils::InitUsersTable();
    db.execute(kStoreRow, {
                              scalarOrNull(field(record, "id")),
                              textOrEmpty(field(record, "email")),
                              scalarOrNull(field(user::data(), "user_name")),
                              whole(tonumber(field(record, "items_token")).value_or(1)),
                              whole(num(record["audio_enabled"], 1)),
                              adjusted_os_time(),
                              whole(num(record["chat_bar_enabled"], 1)),
                              whole(num(record["chat_splitscreen_enabled"], 1)),
                              textOrEmpty(record["tutorials_complete"]),
                          });
    db.close();
    keepAccessToken(record["facebook_access_token"]);
}

bool clearDBUser() {
    dbBase::Connection db = UserUtils::InitUsersTable();
    db.execute("DELETE FROM user_data");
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

void getUser(const std::string& deviceId, FetchCallback callback, bool show_indicator,
             FetchCallback onFailure) {
    if (fetchRuns()) {
        joinRunningFetch(std::move(callback), show_indicator, std::move(onFailure));
        return;
    }
    globalRegistry.active_fetches[kFetchFlag] = true;
    auto options = std::make_shared<UserUtils::GetUserInfoOptions>(
        UserUtils::GetUserInfoOptions{completeFetch, show_indicator});
    running = RunningFetch{options, {}};
    running->waiting.add(std::move(callback), std::move(onFailure));
    try {
        stored_user = getDBUser();
        UserUtils::GetUserInfo(deviceId, field(stored_user, "id"), options);
    } catch (...) {
        // A fetch that never left must not keep every later one from starting.
        endFetch();
        GameUtils::ToggleActivityIndicator(false);
        throw;
    }
}

void refreshPage() {
    PageParams params = globalRegistry.current_page_params;
    if (!params) {
        params = std::make_shared<json>(json::object());
    }
    (*params)["slide"] = false;
    GamePages::ChangePage(globalRegistry.current_page_name, params);
}

void updateStats() {
    if (!info.is_object()) {
        return;
    }
    // A page change returns the chat to its strip, so home is not redrawn under an open room.
    if (globalRegistry.current_page_name == "home" && !globalRegistry.current_text_bubble.lock() &&
        std::ranges::none_of(hooks().coversHome, [](const auto& covers) { return covers(); })) {
        GamePages::ChangePage("home");
    }
    // Read as the stat strip reads them: a stat of the wrong kind or size shows as a bounded
    // number, never as its raw text.
    const records::PlayerStats stats = face().stats;
    rewrite("energy", stats.energy);
    rewrite("energy_home", stats.energy);
    rewrite("energytime_text", stats.energy_nexttick ? json(*stats.energy_nexttick) : json(),
            statStripWording().countdown);
    rewrite("gold", json(stats.money));
    if (stats.energy == stats.energy_max) {
        for (const auto& status : rewrite("energy_home_status", false, statStripWording().status)) {
            status->setColor(cl_infotext.color());
        }
    }
}

void updateTimers() {
    std::int64_t now = adjusted_os_time();
    // Each step on its own guard: a fetch that cannot start must not hold back the notices.
    fxpcall(countDownEnergy);
    fxpcall(refreshWhenOld, now);
    fxpcall(GameUtils::ShowPendingNotices);
    fxpcall(GameUtils::RaiseOverlays);
}

Hooks& hooks() {
    static Hooks hooks;
    return hooks;
}

void reset() {
    info = nullptr;
    stored_user = json::object();
    user_blocks = nullptr;
    running.reset();
}

}  // namespace user

namespace UserUtils {

dbBase::Connection InitUsersTable() {
    dbBase::Connection db = dbBase::open("user");
    db.execute(kCreateTable);
    const std::set<std::string> present = columnNames(db);
    for (const Column& column : kAddedColumns) {
        if (!present.contains(std::string(column.name))) {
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
    if (std::optional<records::Id> id = records::readId(userId)) {
        params["user_id"] = *id;
    }
    ServerCommunication::ExecuteServerAction(
        "api/get_user", params, [deviceId, options](const engine::network::Response& event) {
            FetchEnd end(options.get());
            GameUtils::ToggleActivityIndicator(false);
            json reply = parse_async_response(event);
            printServerTime(reply);
            if (num(field(reply, "success")) == 1 && user::isFullUserResult(field(reply, "data"))) {
                options->callback(reply);
            } else if (saysAccountUnknown(reply)) {
                lostItsDeviceId() ? askToSignInAgain() : signOut();
            } else {
                handleFailedFetch(deviceId, options->show_indicator, reply);
            }
        });
}

}  // namespace UserUtils
