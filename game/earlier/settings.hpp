#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"

// The earlier account settings, page "settings": the live page's sections and message options in
// two outlined boxes, laid out in design units.
namespace earlier::GamePages {

// The message options' box: room for the heading and the icons, and 30 for each message type.
double MessageOptionsBoxHeight(const std::vector<std::string>& messageTypes);

PageGroup ShowSettingsPage(const PageParams& params);

}  // namespace earlier::GamePages
