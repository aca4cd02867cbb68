/*
 * Builds the messages menu by turning each category the live menu offers this player into a text
 * row. The player's mode and guild leadership decide the categories, and one snapshot of the
 * player's face supplies both the leadership check and the unread counts.
 */
#include "earlier/messaging.hpp"

#include <vector>

#include "kit/conventions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/record.hpp"
#include "runtime/records/settings.hpp"
#include "screens/messaging.hpp"

namespace earlier::GamePages {
namespace {

using nlohmann::json;

constexpr double kRowHeight = 35;

}  // namespace

GameUtils::ListRow MenuRow(const std::string& label, int unread, const std::string& page,
                           const json& params) {
    // A tap makes a fresh params object, so a page that writes into its params leaves the row's
    // copy as it was for the next tap.
    return {.label = ::GamePages::CountedLabel(label, unread), .tap = [page, params] {
                ::GamePages::ChangePage(page, std::make_shared<json>(params));
            }};
}

PageGroup ShowMessagingPage(const PageParams&) {
    std::vector<GameUtils::ListRow> rows;
    const records::PlayerFace face = user::face();
    for (const auto& category : ::GamePages::MessageCategories(
             user::isFullMode(), ::GamePages::IsGuildLeader(face.account),
             ::GamePages::MessageMenu::Earlier)) {
        rows.push_back(MenuRow(category.label, records::countUnread(face.unread, category.types),
                               category.page, category.params));
    }
    return GameUtils::FrameRowsPage("Messages", kRowHeight, rows);
}

}  // namespace earlier::GamePages
