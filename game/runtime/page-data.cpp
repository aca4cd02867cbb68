/*
 * Answers questions about a page from one fixed table, and uses the answers to drop temporary
 * data. GetPageData turns a name into a row, CheckSlideLeft compares the rows of two pages by
 * depth, and CleanTempVariables acts on the row of the page on show. The table never changes once
 * built; the state that changes is in globalRegistry and user::info. The functions that take no
 * row read the page names from globalRegistry, so those names must be up to date before the call.
 */
#include "runtime/page-data.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "runtime/record.hpp"
#include "runtime/registry.hpp"

namespace GameUtils {
namespace {

// A row of literals, turned into a PageDataRow on each lookup. The two names at the end may be
// left out and are then null; settings has to write nullptr for the first one to reach the second.
struct PageTableRow {
    const char* title;
    int depth;
    bool back, refresh, clean;
    const char* saveTemp = nullptr;
    const char* saveGlobalTemp = nullptr;
};

// Built on the first call and kept until the program ends. The keys are views of string literals,
// so they stay valid as long as the table does.
const std::map<std::string_view, PageTableRow>& pageTable() {
    static const std::map<std::string_view, PageTableRow> table = {
        {"home", {"Drossmoor", 1, true, true, true}},
        {"mainpage", {"More", 15, true, true, true}},
        {"settings", {"User Settings", 4, true, false, true, nullptr, "notification_options"}},
        {"user_list", {"Users", 4, true, false, false}},
        {"stash", {"Duffel Bag", 3, true, true, false}},
        {"rakkle", {"Rakkle Trinkle", 3, true, true, false}},
        {"talk", {"Communicate", 3, false, false, false}},
        {"rakkle_travel", {"Travel", 4, false, false, false}},
        {"leaderboard", {"Leaders", 4, true, false, false}},
        {"leaderboard_strength", {"Strength Leaders", 4, true, false, false}},
        {"leaderboard_guild", {"Guild Leaders", 4, true, false, false}},
        {"webview", {"", 3, true, false, false}},
        {"town", {"The Town", 3, false, true, true, "villagers"}},
        {"arena", {"The Arena", 3, false, true, true, "opponents"}},
        {"fight_history", {"Fight History", 4, false, true, false}},
        {"achievements", {"Achievements", 4, true, false, false}},
        {"guild_list", {"Guilds", 4, true, false, false}},
        {"store", {"General Store", 3, true, false, false}},
        {"workbench", {"Workbench", 4, true, false, false}},
        {"messaging", {"Messages", 4, true, true, false}},
        {"trade_messaging", {"Trades", 5, true, false, false}},
        {"trophies", {"Trophies", 4, true, false, true, "trophies"}},
        {"trophies_featured", {"Featured Trophies", 5, true, false, false}},
        {"favorites", {"Favorites", 4, true, false, false}},
        {"manage_messages", {"Messages", 10, true, false, false}},
        {"manage_trades", {"Trades", 7, true, false, false}},
        {"opponent_detail", {"Scouting Report", 8, true, false, false}},
        {"guild_detail", {"Guild Hall", 8, true, false, false}},
        {"guild_monsters", {"Guild Jobs", 10, true, false, false}},
        {"guild_monster_summon", {"Guild Job", 11, true, false, false}},
        {"guild_monster_attack", {"Guild Job", 12, true, false, false}},
        {"guild_bank", {"Guild Bank", 9, true, false, false}},
        {"guild_warehouse", {"Guild Warehouse", 9, true, false, false}},
        {"guild_registry", {"Guild Activity Log", 10, true, false, false}},
        {"trinkleforsale", {"Trinkle For Sale", 9, true, false, false}},
        {"message_detail", {"Message", 12, true, false, false}},
        {"trinkle_detail", {"Trinkle Detail", 9, true, false, false}},
        {"trade_detail", {"Trade Detail", 8, true, false, false}},
        {"trinkle_history", {"Trinkle History", 10, true, false, false}},
        {"guild_forum", {"Guild Lounge", 9, true, false, false}},
        {"guild_thread", {"Topic", 10, true, false, false}},
        {"guild_solicitations", {"Guild Membership", 9, true, false, false}},
        {"guild_user_solicitations", {"Guild Requests", 9, true, false, false}},
    };
    return table;
}

// A std::string must not be built from a null pointer, so null becomes an unset optional here.
std::optional<std::string> optionalText(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Clears both temporary stores except for the one name each may keep. On town the member
// "villagers" survives in the player record, while globalTempData is emptied, as that row names
// nothing to keep there.
void dropTempData(const PageDataRow& row) {
    std::erase_if(globalRegistry.tempData, [&](const std::string& member) {
        // An unset optional equals no string, so a row without save_temp keeps nothing.
        if (member == row.save_temp) {
            return false;
        }
        // A key can be erased only from an object. Without a player record the name still leaves
        // tempData.
        if (user::info.is_object()) {
            user::info.erase(member);
        }
        return true;
    });
    auto& global = globalRegistry.globalTempData;
    for (auto it = global.begin(); it != global.end();) {
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns and
        // steps forward itself only past the kept entry.
        it = it.key() == row.save_global_temp ? std::next(it) : global.erase(it);
    }
}

}  // namespace

PageDataRow GetPageData(const std::optional<std::string>& name) {
    PageDataRow row;
    if (!name) {
        return row;
    }
    auto it = pageTable().find(*name);
    // The default row has depth 4 and clean_temp false, so an unknown page ranks beside user_list
    // and drops no temporary data.
    if (it == pageTable().end()) {
        return row;
    }
    const PageTableRow& r = it->second;
    row.title_text = r.title;
    row.depth_rank = r.depth;
    row.allow_backtrack = r.back;
    row.allow_refresh = r.refresh;
    row.clean_temp = r.clean;
    row.save_temp = optionalText(r.saveTemp);
    row.save_global_temp = optionalText(r.saveGlobalTemp);
    return row;
}

bool CheckSlideLeft() {
    // The comparison is strict: from leaderboard (4) to arena (3) gives true, from town (3) to
    // arena (3) gives false.
    return GetPageData(globalRegistry.current_page_name).depth_rank <
           GetPageData(globalRegistry.previous_page_name).depth_rank;
}

void CleanTempVariables() {
    CleanTempVariables(GetPageData(globalRegistry.current_page_name));
}

void CleanTempVariables(const PageDataRow& row) {
    if (row.clean_temp) {
        dropTempData(row);
    }
    // Runs for every page, also when clean_temp is false, so dead display items don't pile up.
    std::erase_if(globalRegistry.display_items,
                  [](const auto& item) { return !item.second.alive(); });
}

}  // namespace GameUtils
