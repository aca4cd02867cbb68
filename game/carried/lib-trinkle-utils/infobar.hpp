#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/records/zoo.hpp"

// The zoo game's info bar: the player's name, the zoo day's timer and a row of level, visitors,
// animals and cash; its pull tab (and a tap on the row) pulls down the scorecard panel, which
// holds modal_mode while it is open.
namespace carried::trinkle_utils::GameUtils {

// Destroys the bar and forgets the day timer; an open panel's hold on modal_mode ends with it.
void KillInfoBar();
// Builds the bar (after taking away one still on the display, with replace) and registers it;
// with open, the panel opens at once, its tween of no length.
std::shared_ptr<engine::display::Group> SetInfoBar(bool replace = false, bool open = false);

// The overall score of the scorecard: the mean of its seven scores.
double OverallScore(const records::ZooPlayer& player);

}  // namespace carried::trinkle_utils::GameUtils
