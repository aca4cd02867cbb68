/*
 * Builds the message list page with one of three results: a bare background when the fetch helper
 * asks for a fetch first, an empty notice, or a framed list with a row per message. The page
 * function settles the message types and the tap kind once, and the row builder applies them to
 * each record.
 */
#include "earlier/manage_messages.hpp"

#include <string>
#include <vector>

#include "earlier/frame.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/social.hpp"
#include "runtime/util.hpp"
#include "screens/manage_messages.hpp"

namespace earlier::GamePages {
namespace {

using ::GamePages::MessageTap;
using nlohmann::json;

constexpr double kRowHeight = 60;
constexpr double kSubjectChars = 40;

GameUtils::ListRow messageRow(const records::MessageRecord& message, MessageTap tap, bool arrow) {
    GameUtils::ListRow row{.label = util::playerText(message.subject, kSubjectChars),
                           .subtitle = ::GamePages::MessageAge(message),
                           .unread = message.delivery_status == 0,
                           .arrow = arrow};
    if (tap != MessageTap::None) {
        // The tap holds its own copy of the message, because the page's vector is gone once the
        // page is built.
        row.tap = [message, tap] { ::GamePages::OpenMessage(message, tap); };
    }
    return row;
}

}  // namespace

PageGroup ShowMessageManagementPage(const PageParams& params) {
    if (::GamePages::FetchMessagesFirst(*params)) {
        return GameUtils::BackgroundPage();
    }
    // The records are copied out before MarkReadOnOpen runs, so the rows' unread flags show the
    // state from before it. A failed read counts as an empty list.
    const std::vector<records::MessageRecord> messages =
        records::readFetchedMessages(user::info).value_or(std::vector<records::MessageRecord>{});
    if (messages.empty()) {
        return GameUtils::FrameEmptyPage("No Messages", "Check back later!");
    }
    const std::string types = ::GamePages::MessageTypes(*params);
    ::GamePages::MarkReadOnOpen(types);
    const MessageTap tap = ::GamePages::MessageRowTap(types);
    std::vector<GameUtils::ListRow> rows;
    for (const records::MessageRecord& message : messages) {
        rows.push_back(messageRow(message, tap, types == "direct"));
    }
    return GameUtils::FrameRowsPage(shownText(field(*params, "title")), kRowHeight, rows);
}

}  // namespace earlier::GamePages
