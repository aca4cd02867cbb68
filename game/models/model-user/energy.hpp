#pragma once

#include "runtime/registry.hpp"

namespace user {

// How a screen words the energy status (given whether energy is recharging) and the countdown
// (given the seconds, or null). It is registered with the texts, so the model's updates keep each
// screen's wording; a text registered without one reads as the stat strip's.
struct EnergyWording {
    DisplayFormat status, countdown;
};

// The stat strip's: "[chrg]" or "[max]", "(<seconds>)".
const EnergyWording& statStripWording();

}  // namespace user
