/*
 * Lists the fetched messages of the asked types and acts on a tap. The types param steers the
 * whole page: what is fetched, what is marked read on opening and what a tap does.
 * FetchMessagesFirst decides whether a build stops at the background; past it, the messages come
 * from the player record, are copied into the rows' tap handlers, and reach the detail page as
 * JSON.
 */
#include "screens/manage_messages.hpp"

#include <algorithm>
#include <array>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/menu-rows.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/social.hpp"
#include "runtime/util.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// Types that count as read once their list is shown. "direct", "storyline" and "broadcast" are
// absent because OpenMessage marks those one message at a time.
constexpr std::array<const char*, 8> kReadOnOpen = {"attack",      "tradereject",   "tradecancel",
                                                    "tradeaccept", "guildrejected", "guildaccepted",
                                                    "guildkicked", "guildgoal"};

constexpr double kRowChars = 60;

// The subject on the row's one line, whose text is fitted to the row.
std::string oneLine(const std::string& subject) {
    return util::playerLine(subject, kRowChars);
}

std::shared_ptr<display::Group> messageRow(const records::MessageRecord& message, MessageTap tap) {
    // Status 0 is unread; any other value is drawn as read.
    GameUtils::ActionNugOptions options{.unread = message.delivery_status == 0};
    if (tap != MessageTap::None) {
        // The message is captured by value, since the vector it comes from ends with the page
        // build.
        options.tap = [message, tap](const auto&) { OpenMessage(message, tap); };
    }
    return GameUtils::GetActionNug(oneLine(message.subject), MessageAge(message), options);
}

std::shared_ptr<display::Group> drawMessages(const json& params,
                                             const std::vector<records::MessageRecord>& messages) {
    auto content = display::newGroup();
    content->insert(leftText(field(params, "title"), 15, 22, 18, true, cl_infotext));
    // Worked out once from the list's param and not from a message's own type, so all rows answer
    // a tap alike.
    const MessageTap tap = MessageRowTap(MessageTypes(params));
    double y = 40;
    for (const records::MessageRecord& message : messages) {
        auto row = messageRow(message, tap);
        row->setPosition(scale320(15), y);
        content->insert(row);
        y += num(field(game_config, "nug_height_full_snug"));
    }
    return content;
}

}  // namespace

json MessageListParams(const std::string& types, const std::string& title) {
    return {{"types", types}, {"title", title}};
}

std::vector<std::string> TypesReadOnOpen(const std::string& types) {
    std::vector<std::string> marked;
    // When the split gives nothing, no type is marked. "direct,attack" yields just "attack", and
    // the order of the input is kept.
    for (const std::string& type : util::explode(",", types).value_or(std::vector<std::string>{})) {
        if (std::find(kReadOnOpen.begin(), kReadOnOpen.end(), type) != kReadOnOpen.end()) {
            marked.push_back(type);
        }
    }
    return marked;
}

// The whole string is compared, so a joined list such as "attack,tradeaccept" matches no case and
// its rows take no tap.
MessageTap MessageRowTap(const std::string& types) {
    if (types == "direct") {
        return MessageTap::ReadAndReply;
    }
    if (types == "storyline" || types == "broadcast") {
        return MessageTap::Read;
    }
    if (types == "attack" || types == "tradereject" || types == "tradecancel" ||
        types == "tradeaccept") {
        return MessageTap::Sender;
    }
    return MessageTap::None;
}

std::string MessageTypes(const json& params) {
    const json& types = field(params, "types");
    return types.is_string() ? types.get<std::string>() : std::string();
}

bool FetchMessagesFirst(const json& params) {
    // An empty fetched list still counts as held: the test is for its presence, not its size.
    const bool held = records::readFetchedMessages(user::info).has_value();
    auto fetch = [types = MessageTypes(params)] {
        // The list's own fetch goes first: it is the one a failure leaves the page for.
        user::getMessages(types);
        if (types == "direct") {
            user::getBlocks();
        }
    };
    // HoldsFetched tells whether the page can draw, so its answer is turned round to say whether
    // to wait.
    return !HoldsFetched(params, held, fetch, "messaging");
}

void MarkReadOnOpen(const std::string& types) {
    for (const std::string& type : TypesReadOnOpen(types)) {
        user::markTypeRead(type);
    }
}

std::string MessageAge(const records::MessageRecord& message) {
    // A missing `created` counts as 0, which makes the age the whole server time.
    const double age = static_cast<double>(adjusted_os_time()) - message.created.value_or(0);
    return prettyTimeLong(age, true);
}

void OpenMessage(const records::MessageRecord& message, MessageTap tap) {
    if (tap == MessageTap::None) {
        return;
    }
    if (tap == MessageTap::Sender) {
        // A message without a sender address passes a JSON null.
        user::getOpponent(message.from_addr ? json(*message.from_addr) : json());
        return;
    }
    user::markReadMessages(message.id);
    // The params carry the full message, so the detail page reads it from there instead of looking
    // it up by id.
    json params = {{"message", records::messageJson(message)}};
    if (tap == MessageTap::ReadAndReply) {
        // Left out altogether for a plain read, which the detail page takes as no reply offered.
        params["allow_reply"] = true;
    }
    ChangePage("message_detail", std::make_shared<json>(std::move(params)));
}

PageGroup manage_messages(const PageParams& params) {
    if (FetchMessagesFirst(*params)) {
        return BackgroundPage();
    }
    const std::vector<records::MessageRecord> messages =
        records::readFetchedMessages(user::info).value_or(std::vector<records::MessageRecord>{});
    const json topbar = {{"title", field(*params, "title")}};
    auto page = display::newGroup();
    if (messages.empty()) {
        auto content = display::newGroup();
        FrameListPage(
            *page, content,
            {.veil = GameUtils::GetNothing("No Messages", "Check back later!"), .topbar = topbar});
        return {.group = page, .scroll_group = content};
    }
    // Comes after the empty check, so a visit that shows the veil marks nothing.
    MarkReadOnOpen(MessageTypes(*params));
    auto content = drawMessages(*params, messages);
    FrameListPage(*page, content, {.topbar = topbar});
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
