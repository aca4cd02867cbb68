#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// What a layout check needs to know of the objects on show beyond their geometry: which groups
// are bands that pages lie under (bars, strips), which scroll their rows under those bands, and
// which hold a modal over everything drawn before them.
namespace engine::layout {

enum class Role { Band, Scrolls, Modal };

// Marks the group's part; a band's name is what a finding calls it.
void mark(display::Object& group, Role role, const std::string& name = "");

// The objects on show in drawing order, groups left out but for those that take taps: kind,
// bounds on the screen, effective alpha, text with its size and colour, image path, its parent
// (a number shared by the objects of one group), and what the marked groups around each make of
// it ("band", "scrolls", "modal", "clip").
nlohmann::json describeOnShow(const display::Stage& stage);
// The page's name, the screen's size and the objects on show, as one record.
nlohmann::json describeScreen(const display::Stage& stage, const std::string& page);

}  // namespace engine::layout
