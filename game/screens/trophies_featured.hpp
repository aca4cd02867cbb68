#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"

// The trophies a player chose to feature: the player's own (no `id`) or another player's,
// fetched on every fresh visit.
namespace GamePages {

// True when the page must fetch first: no list held in the params, or a fresh visit.

// The text under "No featured trophies yet": how to feature a trophy for the player's own case,
// else the note about the other player.
std::string FeaturedEmptyText(const nlohmann::json& ownerId, const nlohmann::json& playerId);

// The empty veil: "No featured trophies yet" over the text, wrapped in centred lines.
std::shared_ptr<engine::display::Group> FeaturedEmptyVeil(const std::string& text);

PageGroup trophies_featured(const PageParams& params);

}  // namespace GamePages
