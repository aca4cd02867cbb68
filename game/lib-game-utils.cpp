/*
 * Looks up a page's fixed frame and navigation properties by name and applies them to the current
 * and previous page named in globalRegistry. The slide direction and the dropping of temporary
 * data both read their row through GetPageData, so an unlisted page counts as depth 4 and drops no
 * temporary data. Scroll memory takes two calls that share registry fields: a lock raises a flag
 * when a position is known, and the check on a freshly built list group lowers it and moves the
 * list. The arena pair works alike on fields of its own, but the arena position is filled from the
 * general one.
 */
#include "lib-game-utils.hpp"

#include <map>
#include <string_view>

#include "lib/general-utils.hpp"
#include "lib/tableView.hpp"
#include "main.hpp"
#include "model-user.hpp"

namespace GameUtils {
namespace {

// The table fills these fields by position, so their order matters: exchanging two of the bools
// would still compile and silently change what the pages do.
struct PageTableRow {
    const char* title;
    int depth;
    bool back, refresh, clean;
    const char* saveTemp = nullptr;
    const char* saveGlobalTemp = nullptr;
};

// Built once, on the first call. The string_view keys stay valid because they point at string
// literals, which live as long as the program. Rows that leave out the last fields get null there,
// which means nothing is kept.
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

// A null pointer has to be caught here, since building a std::string from one is undefined
// behaviour.
std::optional<std::string> optionalText(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// Each name in tempData is a member of user::info. All but the page's save_temp are erased there
// and struck from the list. An absent save_temp equals no name, so everything goes: "arena" keeps
// "opponents", while "home" keeps nothing.
void dropTempData(const PageDataRow& row) {
    std::erase_if(globalRegistry.tempData, [&](const std::string& member) {
        if (member == row.save_temp) {
            return false;
        }
        // Erasing by key throws on a JSON value that is not an object. The name still leaves the
        // list in that case.
        if (user::info.is_object()) {
            user::info.erase(member);
        }
        return true;
    });
    auto& global = globalRegistry.globalTempData;
    // erase hands back the entry after the removed one, so the loop moves on exactly once in
    // either branch. An absent save_global_temp matches no key and the whole record is emptied.
    for (auto it = global.begin(); it != global.end();) {
        it = it.key() == row.save_global_temp ? std::next(it) : global.erase(it);
    }
}

// The list view a list group holds first, or null.
std::shared_ptr<tableView::List> listView(const std::shared_ptr<engine::display::Group>& group) {
    // A first child of another type also gives null. The scroll checks then do nothing and leave
    // their flag raised for a later list.
    return group ? std::dynamic_pointer_cast<tableView::List>(group->child(0)) : nullptr;
}

}  // namespace

PageDataRow GetPageData(const std::optional<std::string>& name) {
    PageDataRow row;
    if (!name) {
        return row;
    }
    auto it = pageTable().find(*name);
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

// Equal depths give false. Going from "stash" (3) to "home" (1) gives true, the way back false. An
// absent or unlisted name on either side counts as 4.
bool CheckSlideLeft() {
    return GetPageData(globalRegistry.current_page_name).depth_rank <
           GetPageData(globalRegistry.previous_page_name).depth_rank;
}

void CleanTempVariables() {
    PageDataRow row = GetPageData(globalRegistry.current_page_name);
    if (row.clean_temp) {
        dropTempData(row);
    }
    // Runs for every page, also for one whose row keeps its temporary data.
    std::erase_if(globalRegistry.display_items,
                  [](const auto& item) { return !item.second.alive(); });
}

// With no modal open, lock() gives null, which killGroup accepts, and the slot and the mode flag
// are still cleared.
void KillModal() {
    killGroup(globalRegistry.modal.lock());
    globalRegistry.modal.reset();
    globalRegistry.modal_mode = false;
}

void LockTableScroll() {
    if (globalRegistry.last_table_position) {
        globalRegistry.scrollTo = true;
    }
}

void CheckDoScroll(const std::shared_ptr<engine::display::Group>& listGroup) {
    auto list = listView(listGroup);
    if (list && globalRegistry.last_table_position && globalRegistry.scrollTo) {
        // Lowered only once there is a list to move, so that a later rebuild without a new lock
        // leaves the list where it is.
        globalRegistry.scrollTo = false;
        list->scrollTo(*globalRegistry.last_table_position, 0);
    }
}

// The arena takes the general position when it has none yet, even 0, or when the general one is
// different and not 0. With 120 remembered, a general 0 leaves 120, and a general 300 replaces it.
void ArenaLockTableScroll() {
    const auto& general = globalRegistry.last_table_position;
    auto& arena = globalRegistry.arena_last_table_position;
    // A general position of 0 never replaces a remembered arena position.
    if (!arena || (general && *general != *arena && *general != 0)) {
        arena = general;
    }
    // Still absent when neither memory held a position; then there is nothing to restore.
    if (arena) {
        globalRegistry.arena_scrollTo = true;
    }
}

void ArenaCheckDoScroll(const std::shared_ptr<engine::display::Group>& listGroup) {
    auto list = listView(listGroup);
    if (list && globalRegistry.arena_last_table_position && globalRegistry.arena_scrollTo) {
        globalRegistry.arena_scrollTo = false;
        list->scrollTo(*globalRegistry.arena_last_table_position, 0);
    }
}

}  // namespace GameUtils
