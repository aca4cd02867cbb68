#include "earlier/message_detail.hpp"

#include "earlier/frame.hpp"
#include "kit/conventions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "screens/message_detail.hpp"

namespace earlier::GamePages {
namespace {

constexpr double kListBottom = 150;

}  // namespace

// A `target_id` without a message has nothing to show either: it goes to the list as well.
PageGroup ShowMessageDetailPage(const PageParams& params) {
    const records::Read<records::MessageRecord> message =
        records::readMessage(field(*params, "message"));
    if (!message) {
        ::GamePages::ShowElsewhere("messaging", "Message not found");
        return {.group = engine::display::newGroup()};
    }
    const bool offersReply =
        ::GamePages::OffersReply(*params, *message, user::face().stats.id, true);
    return GameUtils::FrameMenuPage(::GamePages::MessageDetailContent(*message, offersReply),
                                    {.bottom = kListBottom});
}

}  // namespace earlier::GamePages
