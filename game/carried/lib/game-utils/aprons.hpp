#pragma once

#include <memory>

#include "engine/display.hpp"

// The framework kit (its table GameUtils): one namespace for every builder of the kit, so that
// GameUtils:: names its own members and ::GameUtils:: the live kit.
namespace carried::framework::GameUtils {

// Four black bands of 100 units just outside the content area, swallowing taps and touches; the
// corners outside it stay uncovered.
std::shared_ptr<engine::display::Group> GetScreenAprons();

}  // namespace carried::framework::GameUtils
