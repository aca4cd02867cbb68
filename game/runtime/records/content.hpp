#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/store.hpp"

// The typed face of the content record: achievements, tutorial steps, beginner-mode goals, offers,
// limits and message types, read from `GameContent::info` at the call.
namespace records {

// What the screens read of the content record. Members that are missing read as none.
struct ContentFace {
    std::vector<AchievementEntry> achievements;
    std::vector<AchievementEntry> achievements_guild;
    std::optional<std::vector<TutorialStep>> tutorial;  // none when the content has no list
    std::optional<double> beginner_mode_trophies;
    std::optional<double> beginner_mode_sets;
    std::vector<BuyableRecord> buyables;
    std::optional<double> life_per_quality;
    std::map<int, std::int64_t> total_rarity;  // the trinkle types of each rarity tier
    bool show_rate = false;                    // only true itself switches the rate-us banner on
    std::vector<std::string> register_notetypes;
    std::optional<std::int64_t> guild_create_cost;
    std::vector<std::string> message_types;  // entries that are no text are left out
    std::map<std::string, std::string> message_type_descriptions;
    std::vector<std::string> message_methods;
};
ContentFace readContentFace(const nlohmann::json& info);

}  // namespace records
