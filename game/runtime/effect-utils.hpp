#pragma once

#include "engine/display.hpp"

// Endless attention effects; each loop belongs to the page it was started on.
namespace EffectUtils {

// Fades the object to lowAlpha and back to 1 over and over, each way in time ms, until the
// page changes.
void Pulse(const engine::display::ObjectPtr& object, double lowAlpha, double time = 500);

// After each hold of holdMs, fades the object on show out and the other in, each over fadeMs,
// the first starting on show, until the page changes or either object is gone.
void AlternateObjects(const engine::display::ObjectPtr& first,
                      const engine::display::ObjectPtr& second, double fadeMs = 400,
                      double holdMs = 600);

}  // namespace EffectUtils
