#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/guild-jobs.hpp"

// Starting a guild job of one type: the master picks among the trinkles that qualify for it.
namespace GamePages {

// The player's trinkles (equipped ones first, then the bag's) that qualify for starting the job
// type: each of a type the summon asks for and fully researched. "peeps" matches no trinkle.
std::vector<records::HeldTrinkle> QualifyingTrinkles(
    const records::GuildJobType& jobType, const std::vector<records::HeldTrinkle>& owned);

// The heading "Available:", the trinkles as rows with the screen's listener, every second one
// outlined, and the button that sends the selected ids.
struct TrinklePick {
    double heading_size;
    bool boxed;  // the rows inside an outlined box
    std::string button;
    std::function<void(const nlohmann::json& ids)> send;
};
void AddTrinklePick(engine::display::Group& content,
                    const std::vector<records::HeldTrinkle>& trinkles, const TrinklePick& pick,
                    double& y);

// The start screen's content, or null after starting the jobs fetch when the params name no job
// type the content database holds.
std::shared_ptr<engine::display::Group> JobStartContent(const PageParams& params);

PageGroup guild_monster_summon(const PageParams& params);

}  // namespace GamePages
