#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/lib-game-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

// Every guild page that fetches first, under each way its fetch can go wrong, on the development
// server as tomas, the master of the Fogwardens (guild 1).
namespace screens_test {

struct GuildFetch {
    std::string page;
    nlohmann::json params;
    std::string action;  // the page's own fetch
    std::string parent;  // where a failed fetch leaves the player
    std::string vital;   // a member of the reply's data the page cannot do without, if any
};

// The fetch-first guild pages; the guild side of admissions is given the hall's record, so its
// own fetch is that of the lists.
inline std::vector<GuildFetch> guildFetches(testsupport::ScreenFixture& fixture) {
    const nlohmann::json hall = fixture.server().payload("api/guild_info", {{"guildid", "1"}}, "2",
                                                         "drossmoor-dev-device-2")["data"];
    return {
        {"guild_list", nlohmann::json::object(), "api/guild_list", "home"},
        {"guild_detail", {{"guild_id", 1}}, "api/guild_info", "guild_list", "guild"},
        {"guild_bank", nlohmann::json::object(), "api/guild_info", "guild_list", "guild"},
        {"guild_warehouse", nlohmann::json::object(), "api/warehouse_get", "guild_list"},
        {"guild_registry", nlohmann::json::object(), "api/register_get", "guild_detail"},
        {"guild_solicitations", {{"guild", hall}}, "api/guild_solicitations", "guild_detail"},
        {"guild_user_solicitations", nlohmann::json::object(), "api/guild_usersolicitations",
         "messaging"},
        {"guild_forum", nlohmann::json::object(), "api/guild_forum_info", "guild_list"},
        {"guild_thread", {{"thread_id", 1}}, "api/guild_forum_topic_info", "guild_forum"},
        {"guild_monsters", nlohmann::json::object(), "api/guild_monsters", "guild_list"},
        {"guild_monster_attack",
         {{"monster_id", 1}},
         "api/guild_monster",
         "guild_monsters",
         "monster"},
    };
}

// The development server's faults, each for one reply of the action: the reply's data without
// the page's vital member among them.
inline std::vector<std::string> fetchFaults(const GuildFetch& fetch) {
    std::vector<std::string> faults = {"error", "drop", "badsig", "wrongshape", "missing"};
    if (!fetch.vital.empty()) {
        faults.push_back("missing&member=" + fetch.vital);
    }
    return faults;
}

inline bool showsNoEmptyValue(const testsupport::ScreenFixture& fixture) {
    for (const auto& text : fixture.harness().texts()) {
        for (const char* empty : {"nil", "null", "NaN"}) {
            if (text->text().find(empty) != std::string::npos) {
                ADD_FAILURE() << "shows \"" << text->text() << "\"";
                return false;
            }
        }
    }
    return true;
}

// The page's fetch fails once with the fault: it went out once, and the player is left on the
// parent, or, for a reply with empty data, on the page's own empty state.
inline void checkFailedFetch(testsupport::ScreenFixture& fixture, const GuildFetch& fetch,
                             const std::string& fault) {
    SCOPED_TRACE(fetch.page + " under " + fault);
    GamePages::ChangePage("home");
    awaitReplies(fixture);
    GameUtils::KillAllModals();
    const int before = fixture.received(fetch.action);
    fixture.control("/_control/fault?action=" + fetch.action + "&kind=" + fault + "&count=1");
    GamePages::ChangePage(fetch.page, std::make_shared<nlohmann::json>(fetch.params));
    awaitReplies(fixture);
    EXPECT_EQ(fixture.received(fetch.action), before + 1);
    const std::string& shown = globalRegistry.current_page_name;
    const bool drawnEmpty = fault == "missing" && shown == fetch.page &&
                            isSet(field(*globalRegistry.current_page_params, "api_call"));
    EXPECT_TRUE(shown == fetch.parent || drawnEmpty) << shown;
    showsNoEmptyValue(fixture);
}

}  // namespace screens_test
