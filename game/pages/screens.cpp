/*
 * Ties the name of each screen to the function that builds it and hands the whole table to the
 * page system in one call. The table is private to this source, so registerScreens is the way its
 * entries get out. Page changes elsewhere use these names as plain strings, as the trade list does
 * when it opens "trade_detail", so the compiler does not notice when a name here and a name there
 * drift apart.
 */
#include "pages/screens.hpp"

#include "lib/pages.hpp"
#include "pages/achievements.hpp"
#include "pages/arena.hpp"
#include "pages/favorites.hpp"
#include "pages/fight_history.hpp"
#include "pages/guild_bank.hpp"
#include "pages/guild_detail.hpp"
#include "pages/guild_forum.hpp"
#include "pages/guild_list.hpp"
#include "pages/guild_monster_attack.hpp"
#include "pages/guild_monster_summon.hpp"
#include "pages/guild_monsters.hpp"
#include "pages/guild_registry.hpp"
#include "pages/guild_solicitations.hpp"
#include "pages/guild_thread.hpp"
#include "pages/guild_user_solicitations.hpp"
#include "pages/guild_warehouse.hpp"
#include "pages/home.hpp"
#include "pages/leaderboard.hpp"
#include "pages/leaderboard_strength.hpp"
#include "pages/mainpage.hpp"
#include "pages/manage_messages.hpp"
#include "pages/manage_trades.hpp"
#include "pages/message_detail.hpp"
#include "pages/messaging.hpp"
#include "pages/new_user.hpp"
#include "pages/opponent_detail.hpp"
#include "pages/rakkle.hpp"
#include "pages/settings.hpp"
#include "pages/splash.hpp"
#include "pages/store.hpp"
#include "pages/talk.hpp"
#include "pages/trade_detail.hpp"
#include "pages/trade_messaging.hpp"
#include "pages/trinkle_detail.hpp"
#include "pages/trinkle_history.hpp"
#include "pages/trinkleforsale.hpp"
#include "pages/trophies.hpp"
#include "pages/trophies_featured.hpp"
#include "pages/user_list.hpp"
#include "pages/webview.hpp"
#include "pages/workbench.hpp"

namespace GamePages {
namespace {

// A new screen needs its header included above and a row here. The string is the name used at run
// time and the second value is the builder function, so renaming the function leaves the page name
// alone. The table is constant data with static lifetime, so it does not depend on the order in
// which other globals are set up.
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

// Until this has run, none of the names above has been registered from here.
void registerScreens() {
    registerPages(kScreens);
}

}  // namespace GamePages
