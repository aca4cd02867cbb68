#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources.hpp"
#include "lib-game-utils.hpp"
#include "lib/pages.hpp"
#include "main.hpp"
#include "model-user.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"

namespace actiontest {

using nlohmann::json;

// The pages an action may open, each a stub that records its name and params.
inline const char* const kPages[] = {"home",         "rakkle", "opponent_detail",   "workbench",
                                     "store",        "arena",  "trophies_featured", "splash",
                                     "fight_history"};

struct Opened {
    std::string name;
    json params;  // null when opened without params (or with none but the router's)
};

// The text with every run of blanks and line breaks as one blank.
inline std::string words(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n';
        if (!blank || (!out.empty() && out.back() != ' ')) {
            out += blank ? ' ' : c;
        }
    }
    return out;
}

// A whole player as the server sends it: mira with two equipped trinkles and one in the bag.
inline json wholePlayer(json data = json::object()) {
    json stats = {{"id", 1},          {"user_name", "mira"}, {"money", 100},
                  {"energy", 5},      {"energy_max", 10},    {"energy_nexttick", 120},
                  {"experience", 40}, {"mode", 0},           {"numslots", 5}};
    stats.update(data);
    return {{"user", {{"id", 1}, {"user_name", "mira"}}},
            {"user_data", stats},
            {"user_items_equipped",
             {{"101", {{"id", 101}, {"location", "equipped"}, {"attack", 3}, {"defense", 1}}},
              {"102", {{"id", 102}, {"location", "equipped"}, {"attack", "2"}, {"defense", 4}}}}},
            {"user_items_stashed", {{"103", {{"id", 103}, {"location", "stash"}}}}},
            {"unread_messages", json::array()}};
}

// The game on a headless phone with a scripted server and the player signed in.
class ActionTest : public ::testing::Test {
  protected:
    ActionTest() {
        engine::resources::setRoot(testsupport::assetsDir());
        recordPages(kPages);
        user::overwriteUser(wholePlayer());
    }

    // Registers each page as a stub that records its name and params in `opened`.
    template <class Pages>
    void recordPages(const Pages& pages) {
        for (const char* page : pages) {
            GamePages::registerPage(page, [this, page](const PageParams& params) {
                // The router's own slide flag is not the caller's.
                json seen = params ? *params : json();
                if (seen.is_object()) {
                    seen.erase("slide");
                }
                opened.push_back({page, seen.empty() ? json() : seen});
                return GamePages::PageGroup{engine::display::newGroup()};
            });
        }
    }

    void recordPages(std::initializer_list<const char*> pages) {
        recordPages<std::initializer_list<const char*>>(pages);
    }

    // Answers the action with the payload, signed as the server signs it.
    void answer(const std::string& action, const json& payload) {
        client.network().script(std::string(testsupport::GameClient::kServerUrl) + action + "?",
                                {.text = testsupport::signedReply(payload)});
    }
    void answerNothing(const std::string& action) {
        client.network().script(std::string(testsupport::GameClient::kServerUrl) + action + "?",
                                {.error = true});
    }

    // The parameters of the last request sent.
    std::map<std::string, std::string> sent() {
        const auto& requests = client.network().requests();
        if (requests.empty()) {
            ADD_FAILURE() << "nothing was sent";
            return {};
        }
        return testsupport::queryOf(requests.back().url);
    }

    void settle() { client.harness().advance(100); }

    // True when the text is on show, also when the notice wrapped it over several lines.
    bool showing(const std::string& text) {
        std::string onShow;
        for (const auto& shown : client.harness().texts()) {
            onShow += shown->text() + " ";
        }
        return words(onShow).find(words(text)) != std::string::npos;
    }

    void select(const std::string& name, json value) {
        globalRegistry.registeredPageVariables.values[name] = std::move(value);
    }

    testsupport::GameClient client;
    std::vector<Opened> opened;
};

}  // namespace actiontest
