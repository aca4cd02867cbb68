#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/guild-jobs.hpp"
#include "screens/guild_monsters.hpp"

// One running guild job: its goal and deadline, its end state once it is over, and the hand-in of
// the trinkles the server names as eligible.
namespace GamePages {

struct JobEnd {
    std::string title;
    std::string text;
};
// The title and text of an ended job ("victory", "fail", "disabled"); nothing while it runs.
std::optional<JobEnd> JobEndState(const std::string& status);

// "Goal: " and one "<name> (<count>)" per goal entry; a key that names no known type reads "????".
// trinkleTypes are the catalogue's rows by type id as text (GameTrinkletype::GetByIdlistHash).
std::string JobGoalText(const records::JobRequirements& goal, const nlohmann::json& trinkleTypes);

// The job's content, or null while the job fetches (FetchFirstVisit, leaving for the jobs when
// the reopen holds none) or, without its id, the list of jobs is fetched.
std::shared_ptr<engine::display::Group> JobWorkContent(const PageParams& params,
                                                       const JobScreensLook& look);

PageGroup guild_monster_attack(const PageParams& params);

}  // namespace GamePages
