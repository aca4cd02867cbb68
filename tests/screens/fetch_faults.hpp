#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

// Every page that fetches first, against every way its fetch can fail on the development server:
// the player is never left on a dead end, the server is never asked again and again, and nothing
// on show spells out an absent value.
namespace fetch_faults {

// A page and the params of a fresh visit, with the action of its own fetch.
struct FetchingPage {
    const char* page;
    const char* params;  // JSON
    const char* action;
};

// The pages both generations fetch the same way, for tomas (player 2), who masters the
// Fogwardens (guild 1), so that every guild page is his to open; then the generation's own.
inline std::vector<FetchingPage> pagesWith(const std::vector<FetchingPage>& own) {
    std::vector<FetchingPage> pages = {
        {"arena", "{}", "api/get_opponents"},
        {"favorites", "{}", "api/favorites_get"},
        {"opponent_detail", R"({"opponent_id": 1})", "api/get_opponent"},
        {"fight_history", "{}", "api/fight_history"},
        {"leaderboard", "{}", "api/leaders"},
        {"leaderboard_strength", "{}", "api/leaders_attack_defense"},
        {"rakkle", "{}", "api/rakkle"},
        {"store", "{}", "api/get_buyables"},
        {"trophies_featured", "{}", "api/featured_trophies_get"},
        {"manage_messages", "{}", "api/get_messages"},
        {"trinkle_history", R"({"trinkle_id": 201})", "api/trinkle_history"},
        {"guild_list", "{}", "api/guild_list"},
        {"guild_detail", R"({"guild_id": 1})", "api/guild_info"},
        {"guild_bank", "{}", "api/guild_info"},
        {"guild_warehouse", "{}", "api/warehouse_get"},
        {"guild_registry", "{}", "api/register_get"},
        {"guild_solicitations", "{}", "api/guild_solicitations"},
        {"guild_user_solicitations", "{}", "api/guild_usersolicitations"},
        {"guild_forum", "{}", "api/guild_forum_info"},
        {"guild_thread", R"({"thread_id": 1})", "api/guild_forum_topic_info"},
        {"guild_monsters", "{}", "api/guild_monsters"},
        {"guild_monster_attack", R"({"monster_id": 1})", "api/guild_monster"},
    };
    pages.insert(pages.end(), own.begin(), own.end());
    return pages;
}

struct ReplyFault {
    const char* name;
    const char* query;  // the kind and its options, as the control address takes them
};

inline const ReplyFault kReplyFaults[] = {
    {"NoReply", "kind=drop"},          {"Refusal", "kind=error&error=Server%20error"},
    {"BadSignature", "kind=badsig"},   {"WrongShape", "kind=wrongshape"},
    {"RecordMissing", "kind=missing"},
};

// The texts of an absent or unbounded value, wherever they sit in a text on show.
inline const char* const kAbsentWords[] = {"nil", "null", "NaN", "inf"};

inline bool spellsAbsence(const std::string& text) {
    for (const char* word : kAbsentWords) {
        for (std::size_t at = text.find(word); at != std::string::npos;
             at = text.find(word, at + 1)) {
            const std::size_t end = at + std::string(word).size();
            const bool wordStart =
                at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
            const bool wordEnd =
                end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
            if (wordStart && wordEnd) {
                return true;
            }
        }
    }
    return false;
}

// The menu bar, or a top bar's back button: a way off the page by one tap. A modal over the
// page (the error box) leads back to it.
inline bool barsOnShow(const testsupport::ScreenFixture& fixture) {
    for (const char* path :
         {"images/buttons/menubar_home_UP.png", "images/buttons/header_button_back_UP.png",
          "images/buttons/header_button_home_UP.png", "images/buttons/header_button_more_UP.png"}) {
        if (fixture.image(path)) {
            return true;
        }
    }
    return false;
}

// Five seconds of the game's clock, replies handled as they come.
inline void runFiveSeconds(testsupport::ScreenFixture& fixture) {
    for (int tick = 0; tick < 50; ++tick) {
        fixture.runUntil([&] { return !fixture.busy(); }, 20);
        fixture.harness().advance(100);
    }
    fixture.runUntil([&] { return !fixture.busy(); });
}

// Opens the page with the fault on its fetch, then checks what the player is left with: the
// server asked once for the page's data and at most twice for anything (the player fetched again
// after a lost reply, the page the player is sent to), a way out, and no absent value spelled out.
template <typename Open, typename WayOut>
void visitUnderFault(testsupport::ScreenFixture& fixture, const FetchingPage& page,
                     const ReplyFault& fault, Open open, WayOut wayOut) {
    fixture.control(std::string("/_control/fault?action=") + page.action + "&" + fault.query);
    const std::size_t before = fixture.control("/_control/requests").size();
    open(page.page, nlohmann::json::parse(page.params));
    runFiveSeconds(fixture);
    std::map<std::string, int> asked;
    const nlohmann::json requests = fixture.control("/_control/requests");
    for (std::size_t k = before; k < requests.size(); ++k) {
        ++asked[requests[k]["path"].get<std::string>()];
    }
    EXPECT_EQ(asked[page.action], 1) << page.action;
    for (const auto& [action, times] : asked) {
        EXPECT_LE(times, 2) << action << " was asked again and again";
    }
    EXPECT_TRUE(wayOut()) << "no way out on " << globalRegistry.current_page_name;
    for (const auto& text : fixture.harness().texts()) {
        EXPECT_FALSE(spellsAbsence(text->text()))
            << "\"" << text->text() << "\" on " << globalRegistry.current_page_name;
    }
}

// The words of a snake-case name run together, each capitalised.
inline std::string camelCase(const std::string& name) {
    std::string camel;
    bool upper = true;
    for (char c : name) {
        if (c == '_' || c == '/') {
            upper = true;
            continue;
        }
        camel += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return camel;
}

inline std::string caseName(const FetchingPage& page, const ReplyFault& fault) {
    return camelCase(page.page) + "_" + camelCase(std::string(page.action).substr(4)) + "_" +
           fault.name;
}

}  // namespace fetch_faults
