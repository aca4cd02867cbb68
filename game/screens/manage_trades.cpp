/*
 * Shows trade proposals straight from the player record, so a page is drawn in one go with no
 * background step. The type param picks the list, the heading, the row titles and the empty texts.
 * Headings, titles and the live empty texts treat anything but "inbox" as the outbox, while
 * TradeProposals wants the exact word. A tapped row carries its proposal to the detail page as
 * JSON.
 */
#include "screens/manage_trades.hpp"

#include "engine/runtime.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/menu-rows.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// The first row stands at 40, the next ones at 88 and 136.
constexpr double kPitch = 48;

bool isInbox(const std::string& type) {
    return type == "inbox";
}

std::shared_ptr<display::Group> drawProposals(const std::string& type,
                                              const std::vector<records::TradeRecord>& proposals) {
    auto content = display::newGroup();
    content->insert(leftText(TradeListHeading(type), 15, 22, 18, true, cl_infotext));
    double y = 40;
    for (const records::TradeRecord& trade : proposals) {
        // The handler keeps its own copy of the trade, because the proposals vector ends with the
        // page build and a tap comes later.
        auto row = GameUtils::GetActionNug(TradeRowTitle(type, trade), TradeAge(trade),
                                           {.tap = [trade](const auto&) { OpenTrade(trade); }});
        row->setPosition(scale320(15), y);
        content->insert(row);
        y += kPitch;
    }
    return content;
}

std::shared_ptr<display::Group> emptyVeil(const std::string& type) {
    const EmptyTrades texts = TradesEmptyState(type);
    return GameUtils::GetNothing(texts.title, texts.subtitle);
}

}  // namespace

std::string TradeListType(const json& params) {
    const json& given = field(params, "type");
    return given.is_string() ? given.get<std::string>() : std::string();
}

std::vector<records::TradeRecord> TradeProposals(const std::string& type,
                                                 const records::Trades& trades) {
    if (type == "inbox") {
        return trades.inbox;
    }
    if (type == "outbox") {
        return trades.outbox;
    }
    // The page then shows the outbox's empty state, as the live texts take an unknown or empty
    // type for the outbox.
    return {};
}

// Not a plain read: a further call for the inbox would mark the type again, so the page calls it
// once and keeps the result.
std::vector<records::TradeRecord> OpenedProposals(const std::string& type) {
    if (isInbox(type)) {
        user::markTypeRead("tradepropose");
    }
    return TradeProposals(type, records::readPlayerTrades(user::info));
}

std::string TradeListHeading(const std::string& type) {
    return isInbox(type) ? "Incoming Trade Requests" : "Sent Trade Requests";
}

std::string TradeRowTitle(const std::string& type, const records::TradeRecord& trade) {
    return isInbox(type) ? "From " + trade.source_username : "To " + trade.target_username;
}

std::string TradeAge(const records::TradeRecord& trade) {
    // The device's own clock, not the estimate of server time the message lists use.
    const auto now = static_cast<double>(engine::runtime().clock().osTime());
    // With the clock at 4600, a `created` of 1000 gives an age of 3600; a missing one counts as 0
    // and gives 4600.
    return prettyTimeLong(now - trade.created.value_or(0), true);
}

EmptyTrades TradesEmptyState(const std::string& type, TradeList list) {
    // For "" the live test gives true and the earlier one false; for "inbox" and "outbox" the two
    // agree.
    const bool outbox = list == TradeList::Live ? !isInbox(type) : type == "outbox";
    if (outbox) {
        return {"Outbox empty", "Propose trade requests with other players in the Town"};
    }
    return {"Inbox empty", "Check back later for trade requests"};
}

void OpenTrade(const records::TradeRecord& trade) {
    ChangePage("trade_detail", std::make_shared<json>(json{{"trade", records::tradeJson(trade)}}));
}

PageGroup manage_trades(const PageParams& params) {
    const std::string type = TradeListType(*params);
    const std::vector<records::TradeRecord> proposals = OpenedProposals(type);
    auto page = display::newGroup();
    if (proposals.empty()) {
        // The empty page still gets a content group, which the frame and the returned scroll group
        // both take.
        auto content = display::newGroup();
        FrameListPage(*page, content, {.veil = emptyVeil(type)});
        return {.group = page, .scroll_group = content};
    }
    auto content = drawProposals(type, proposals);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
