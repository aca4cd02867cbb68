#pragma once

#include "engine/display.hpp"

// Endless attention effects; each loop belongs to the page it was started on.
namespace EffectUtils {

// Fades the object to lowAlpha and back to 1 over and over, each way in time ms, until the
// page changes.
void Pulse(const engine::display::ObjectPtr& object, double lowAlpha, double time = 500);

}  // namespace EffectUtils
