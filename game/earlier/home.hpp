#pragma once

#include "earlier/pages.hpp"
#include "models/model-user/energy.hpp"

// The earlier home page: the player's stat sheet, the messages, workbench and trophies buttons,
// the row to the duffel bag and the equipped trinkles with their empty slots. It reads the player
// record only and selects nothing.
namespace earlier::GamePages {

// The stat sheet's energy wording: "at max energy" or "recharging", "<seconds> secs"; the
// player model's updates keep it.
const user::EnergyWording& HomeEnergyWording();
// "Energy: " and the energy (0 when absent).
std::string HomeEnergyText(const nlohmann::json& energy);

PageGroup ShowHomePage(const PageParams& params);

}  // namespace earlier::GamePages
