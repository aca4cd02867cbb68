#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"

// The earlier guild hall: the live hall's record, viewer and header rules under the earlier
// layout: the header panel with its two buttons, the rows of text buttons of members or visitors,
// the trophy case or achievements, the members with the master's controls, the activity log.
namespace earlier::GamePages {

// One of the hall's text buttons; an inactive one (the mode on show) does nothing.
struct HallButton {
    std::string label;
    bool inactive = false;
};
// The two rows of guild buttons: a member's three and three, a visitor's two and two.
std::vector<std::vector<HallButton>> HallButtons(bool member, const nlohmann::json& mode);

// The description button: "edit desc" for the guild's master, "read full" for everyone else.
std::string HallDescriptionLabel(bool managing);

// How far from the left a tap on a member row opens the member: the master's rows keep their
// right 170 units for their buttons.
double MemberRowReach(bool managing);

PageGroup ShowGuildDetailPage(const PageParams& params);

}  // namespace earlier::GamePages
