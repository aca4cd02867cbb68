#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "earlier/frame.hpp"
#include "earlier/pages.hpp"

// The earlier messages menu, page "messaging": the live menu's categories with their unread
// counts, the guild ones in every mode, as text rows in a bordered box.
namespace earlier::GamePages {

// A menu row: the label with its unread count, opening the page with a copy of the params.
GameUtils::ListRow MenuRow(const std::string& label, int unread, const std::string& page,
                           const nlohmann::json& params);

PageGroup ShowMessagingPage(const PageParams& params);

}  // namespace earlier::GamePages
