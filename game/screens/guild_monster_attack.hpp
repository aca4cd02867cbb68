#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "screens/guild_monsters.hpp"

// One running guild job: its goal and deadline, its end state once it is over, and the hand-in of
// the trinkles the server names as eligible.
namespace GamePages {

struct JobEnd {
    std::string title;
    std::string text;
};
// The title and text of an ended job ("victory", "fail", "disabled"); nothing while it runs.
std::optional<JobEnd> JobEndState(const nlohmann::json& status);

// "Goal: " and one "<name> (<count>)" per goal entry; a key that names no known type reads "????".
std::string JobGoalText(const nlohmann::json& goal, const nlohmann::json& trinkleTypes);

// The job's content, or null after starting the fetch of the job (or of the list, without its id).
std::shared_ptr<engine::display::Group> JobWorkContent(const PageParams& params,
                                                       const JobScreensLook& look);

PageGroup guild_monster_attack(const PageParams& params);

}  // namespace GamePages
