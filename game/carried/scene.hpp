#pragma once

#include <optional>
#include <string>

// The carried apps' scene on show, which their notices and prompts wait behind while it is the
// splash scene. Nothing of this system shows a scene; tests set it.
namespace carried::scene {

struct State {
    std::optional<std::string> current_scene;
};
State& state();

}  // namespace carried::scene
