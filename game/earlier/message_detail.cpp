#include "earlier/message_detail.hpp"

#include "earlier/frame.hpp"
#include "kit/conventions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "screens/message_detail.hpp"

namespace earlier::GamePages {
namespace {

constexpr double kListBottom = 150;

}  // namespace

// A `target_id` without a message has nothing to show either: it goes to the list as well.
PageGroup ShowMessageDetailPage(const PageParams& params) {
    const nlohmann::json& message = field(*params, "message");
    if (!message.is_object()) {
        ::GamePages::ShowElsewhere("messaging", "Message not found");
        return {.group = engine::display::newGroup()};
    }
    const bool offersReply = ::GamePages::OffersReply(*params, field(user::data(), "id"), true);
    return GameUtils::FrameMenuPage(::GamePages::MessageDetailContent(message, offersReply),
                                    {.bottom = kListBottom});
}

}  // namespace earlier::GamePages
