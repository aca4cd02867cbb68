/*
 * Draws a list of players taken from the page params under a heading from the same params, or a
 * veil when there are no entries.
 */
#include "screens/user_list.hpp"

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/ranked-rows.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/opponent.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;

constexpr double kRaised = 4;  // the list sits this much above the other list screens

}  // namespace

PageGroup user_list(const PageParams& params) {
    auto page = display::newGroup();
    auto content = display::newGroup();
    // A `users` value that cannot be read falls back to an empty list, and so ends in the same
    // veil as a list without players.
    const std::vector<records::OpponentRecord> entries =
        records::readOpponentList(field(*params, "users")).valueOr();
    ListFrameOptions frame;
    if (entries.empty()) {
        frame.veil = GameUtils::GetNothing("No Users found",
                                           "Remind them to add the app, or check back later");
    } else {
        content->insert(
            leftText(shownText(field(*params, "type")) + ":", 15, 18, 18, true, cl_infotext, 290));
        double y = 35;
        AddPlayerRows(*content, y, entries, {.mode = "scouting"});
    }
    auto list = FrameListPage(*page, content, frame);
    // The shift is relative to the place FrameListPage gave the list, so it has to come after that
    // call.
    list->setY(list->y() - kRaised);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
