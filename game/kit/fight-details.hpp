#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/records/opponent.hpp"

// Panels that tell the player how things went: a past fight round by round, and a beginner's
// way towards leaving beginner mode.
namespace GameUtils {

// Every round of the fight's note drawn into the group from y offset down, as the modal lists
// them; returns their height.
double DrawFightDetails(const records::FightRecord& fight, engine::display::Group& group,
                        double offset);
double DrawFightDetails(const nlohmann::json& fight, engine::display::Group& group, double offset);

// The scrolling "Fight Details" modal: every round of the fight's note, then "Scout" (the
// opponent's page in scouting mode) and "Attack" (another fight), each closing the modal first.
// The opponent's record is only handed on, as sent.
void ShowFightDetails(const records::FightRecord& fight, const nlohmann::json& opponent);
void ShowFightDetails(const nlohmann::json& fight, const nlohmann::json& opponent);

struct BeginnerProgressOptions {
    std::optional<ColorTriple> title_color;  // default cl_white
    std::optional<ColorTriple> text_color;   // default cl_infotext
};

// The trinkles and sets trophied against the content record's targets, each with its bar; the
// caller places the group. A target of 0 is reached at once; negative counts count as 0.
std::shared_ptr<engine::display::Group> ShowBeginnerModeProgress(
    const BeginnerProgressOptions& options = {});

}  // namespace GameUtils
