/*
 * Shows one message handed over in the params, with reply and block buttons where a reply is
 * offered. The message is read first; a failed read leads to another page, a good one becomes a
 * bubble with the controls under it. The sender's id goes as JSON, null when the message has none,
 * to the scouting report, the reply dialog and the block call.
 */
#include "screens/message_detail.hpp"

#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/util.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kSubjectWrap = 35;  // characters a line, scaled like a width
constexpr double kContentWrap = 50;

std::shared_ptr<display::Group> writtenText(const std::string& text, double wrap, double size,
                                            const ColorTriple& colour) {
    // One scaled limit serves both the preparation of the text and its wrapping, so the two agree
    // on the line length.
    const double limit = scale320(wrap);
    return util::wrappedText(util::playerText(text, limit), limit, size, std::nullopt, colour,
                             scale320(25));
}

json senderOf(const records::MessageRecord& message) {
    return message.from_addr ? json(*message.from_addr) : json();
}

void onTap(display::Object& object, const json& senderId) {
    // The id is captured by value, since the listener outlives this call.
    object.addEventListener("tap", [senderId](const display::TouchEvent&) {
        user::getOpponent(senderId);
        return true;
    });
}

// The bubble with the subject over the content; y moves past it.
void addBubble(display::Group& content, double& y, const records::MessageRecord& message) {
    auto subject = writtenText(message.subject, kSubjectWrap, 14, cl_headertextlight);
    auto body = writtenText(message.content, kContentWrap, 11, cl_infotext);
    // The texts are made before the bubble because its height comes from theirs: heights of 20 and
    // 50 ask for a bubble of 80.
    auto bubble = GameUtils::GetBubbleBG(10 + subject->contentHeight() + body->contentHeight());
    bubble->setY(y);
    content.insert(bubble);
    subject->setY(y);
    content.insert(subject);
    body->setY(y + subject->contentHeight());
    content.insert(body);
    // Only direct messages lead to their sender. The content text listens as well as the bubble,
    // because it covers part of it.
    if (message.type == "direct") {
        onTap(*bubble, senderOf(message));
        onTap(*body, senderOf(message));
    }
    // The bubble's own height is used, so a longer message pushes the controls further down.
    y += bubble->contentHeight() + 12;
}

void addReplyControls(display::Group& content, double y, const records::MessageRecord& replied) {
    auto replies = display::newGroup();
    replies->setY(y);
    content.insert(replies);
    // The buttons have a group of their own so that the reply dialog can hide them together, while
    // the replies group, already set at the same height, takes what the dialog appends.
    auto buttons = display::newGroup();
    content.insert(buttons);
    const json sender = senderOf(replied);
    const json message = records::messageJson(replied);
    // The groups are captured as handles: a shared pointer to buttons, held by a button inside
    // that very group, would keep the group alive through itself.
    AddTextButton(
        *buttons, "Reply", "", 160, y, 100,
        [sender, message, replies = display::Handle<display::Group>(replies),
         buttons = display::Handle<display::Group>(buttons)] {
            GameUtils::ShowMessagingModal(
                sender, {.reply_message = message, .append_group = replies, .hide_group = buttons});
        });
    // Read once, so the label, the style and the value sent with the tap agree with each other for
    // as long as this page stands.
    const bool blocking = user::isBlocking(sender);
    AddTextButton(*buttons, blocking ? "Unblock" : "Block", blocking ? "bad" : "", 262, y, 76,
                  [sender, blocking] { user::blockUser(sender, blocking); });
}

}  // namespace

// With strictFlag the param has to be the JSON value true, so the text "true" would not do;
// without it, isSet decides.
bool OffersReply(const json& params, const records::MessageRecord& message,
                 std::optional<records::Id> playerId, bool strictFlag) {
    const json& asked = field(params, "allow_reply");
    // Both ids are optionals: a message from the player offers no reply, two missing ids count as
    // equal and offer none, and a missing one against a present one counts as different.
    return (strictFlag ? asked == true : isSet(asked)) && message.from_addr != playerId;
}

std::shared_ptr<display::Group> MessageDetailContent(const records::MessageRecord& message,
                                                     bool offersReply) {
    auto content = display::newGroup();
    content->insert(leftText("Message", 15, 22, 18, true, cl_infotext));
    double y = 40;
    addBubble(*content, y, message);
    if (offersReply) {
        addReplyControls(*content, y, message);
    }
    return content;
}

PageGroup message_detail(const PageParams& params) {
    const records::Read<records::MessageRecord> message =
        records::readMessage(field(*params, "message"));
    if (!message) {
        ShowElsewhere("messaging", "Message not found");
        // A page function has to return a group even when it sends the player elsewhere, hence the
        // empty one.
        return {.group = display::newGroup()};
    }
    auto page = display::newGroup();
    auto content =
        MessageDetailContent(*message, OffersReply(*params, *message, user::face().stats.id));
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
