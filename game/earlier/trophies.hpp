#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"

// The earlier trophy case: fetched on every fresh visit, the summary panel without a rarity, the
// trophies of one rarity in their case places (several in one place all shown), the rarity strip.
namespace earlier::GamePages {

// The list of both trophy pages: "Trophies -" with the board's name on its band, then one boxed
// row per trophy; a tap at a row's right end opens its detail. A trophy whose type the catalogue
// lacks shows no stats and no detail button.
std::shared_ptr<engine::display::Group> TrophyBox(const std::string& board,
                                                  const ColorTriple& colour,
                                                  const std::vector<nlohmann::json>& rows);

PageGroup ShowTrophiesPage(const PageParams& params);

}  // namespace earlier::GamePages
