#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The framework kit's menu bar: the match-summary sidebar of the framework's match game (chat,
// block, play), or the bar of four buttons (leaderboard, store, help, settings).
namespace carried::framework::GameUtils {

struct ButtonBarOptions {
    // "matchsummary": the sidebar for the match entry given; anything else: the four buttons.
    std::string mode;
};

// Where the sidebar's play button leads for the player: into the game when it is the player's
// turn, to the category pick when the player starts the next game, else nowhere.
enum class PlayTarget { play, setcategory, none };
PlayTarget GetPlayTarget(const nlohmann::json& matchEntry, const nlohmann::json& playerId);

// True when the four-button bar's button ("leaderboard", "store", "help", "settings") is shown
// pressed for good on the page.
bool IsButtonBarButtonDisabled(const std::string& button, const std::string& pageName);

// The bar, already placed; the screen inserts it. Sidebar mode needs a whole match entry.
std::shared_ptr<engine::display::Group> GetButtonBar(const nlohmann::json& data = nullptr,
                                                     const ButtonBarOptions& options = {});

}  // namespace carried::framework::GameUtils
