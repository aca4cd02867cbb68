#pragma once

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"

#include <memory>
#include <optional>
#include <string>

// Rarity styles of trinkles, and the kit's endless animations. They belong to the page on show:
// a page change stops them.
namespace GameUtils {

// A rarity's name; "Overall" outside the named rarities (1 to 10, 12 to 16).
std::string GetRarityName(int rarity);
// A rarity's colour, or none for 11, and below 1 or above 200.
std::optional<ColorTriple> GetRarityColor(int rarity);
// True for 16 to 199.
bool GetRarityBold(int rarity);
// The alpha a name of this rarity pulses down to, or none when it does not pulse.
std::optional<double> GetRarityPulse(int rarity);

// Fades the text (or any object) to depth and back to 1, 500 ms each way, for ever.
void PulseText(const std::shared_ptr<engine::display::Text>& text, double depth);
void PulseAlpha(const engine::display::ObjectPtr& object, double depth);

// Alternates two texts in one place: the first shows for firstHold ms, then the second for
// secondHold ms, with 250 ms fades between. The caller hides the second text first.
void ToggleText(const std::shared_ptr<engine::display::Text>& first,
                const std::shared_ptr<engine::display::Text>& second, double firstHold,
                double secondHold);

}  // namespace GameUtils
