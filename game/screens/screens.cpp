/*
 * Ties the names under which pages are opened to the functions that build them, and hands the list
 * over in a single call. Once registerScreens has passed the table to registerPages, a request by
 * name, such as ChangePage("store") on the rakkle page, can be met by the function in that row.
 * The registration therefore has to come before the first of these pages is opened. The constant
 * table is the one piece of data kept here.
 */
#include "screens/screens.hpp"

#include "runtime/pages.hpp"
#include "screens/achievements.hpp"
#include "screens/arena.hpp"
#include "screens/favorites.hpp"
#include "screens/fight_history.hpp"
#include "screens/guild_bank.hpp"
#include "screens/guild_detail.hpp"
#include "screens/guild_forum.hpp"
#include "screens/guild_list.hpp"
#include "screens/guild_monster_attack.hpp"
#include "screens/guild_monster_summon.hpp"
#include "screens/guild_monsters.hpp"
#include "screens/guild_registry.hpp"
#include "screens/guild_solicitations.hpp"
#include "screens/guild_thread.hpp"
#include "screens/guild_user_solicitations.hpp"
#include "screens/guild_warehouse.hpp"
#include "screens/home.hpp"
#include "screens/leaderboard.hpp"
#include "screens/leaderboard_strength.hpp"
#include "screens/mainpage.hpp"
#include "screens/manage_messages.hpp"
#include "screens/manage_trades.hpp"
#include "screens/message_detail.hpp"
#include "screens/messaging.hpp"
#include "screens/new_user.hpp"
#include "screens/opponent_detail.hpp"
#include "screens/rakkle.hpp"
#include "screens/settings.hpp"
#include "screens/splash.hpp"
#include "screens/store.hpp"
#include "screens/talk.hpp"
#include "screens/trade_detail.hpp"
#include "screens/trade_messaging.hpp"
#include "screens/trinkle_detail.hpp"
#include "screens/trinkle_history.hpp"
#include "screens/trinkleforsale.hpp"
#include "screens/trophies.hpp"
#include "screens/trophies_featured.hpp"
#include "screens/user_list.hpp"
#include "screens/webview.hpp"
#include "screens/workbench.hpp"

namespace GamePages {
namespace {

// Each name here equals that of its function, but nothing enforces it: a misspelt text still
// compiles, while a function that does not fit PageEntry stops the build. A new page needs its
// header among the includes and a row in this table. Being constexpr, the table is ready before
// any run-time initialisation.
constexpr PageEntry kScreens[] = {
    {"splash", splash},
    {"new_user", new_user},
    {"home", home},
    {"rakkle", rakkle},
    {"trinkle_detail", trinkle_detail},
    {"trinkle_history", trinkle_history},
    {"leaderboard", leaderboard},
    {"leaderboard_strength", leaderboard_strength},
    {"user_list", user_list},
    {"workbench", workbench},
    {"trophies", trophies},
    {"trophies_featured", trophies_featured},
    {"store", store},
    {"achievements", achievements},
    {"opponent_detail", opponent_detail},
    {"arena", arena},
    {"favorites", favorites},
    {"fight_history", fight_history},
    {"messaging", messaging},
    {"manage_messages", manage_messages},
    {"message_detail", message_detail},
    {"trade_messaging", trade_messaging},
    {"manage_trades", manage_trades},
    {"trade_detail", trade_detail},
    {"talk", talk},
    {"webview", webview},
    {"mainpage", mainpage},
    {"settings", settings},
    {"guild_detail", guild_detail},
    {"guild_list", guild_list},
    {"guild_bank", guild_bank},
    {"guild_warehouse", guild_warehouse},
    {"trinkleforsale", trinkleforsale},
    {"guild_monsters", guild_monsters},
    {"guild_monster_summon", guild_monster_summon},
    {"guild_monster_attack", guild_monster_attack},
    {"guild_solicitations", guild_solicitations},
    {"guild_user_solicitations", guild_user_solicitations},
    {"guild_forum", guild_forum},
    {"guild_thread", guild_thread},
    {"guild_registry", guild_registry},
};

}  // namespace

// The table has static storage, so a reference to it stays valid for the whole run.
void registerScreens() {
    registerPages(kScreens);
}

}  // namespace GamePages
