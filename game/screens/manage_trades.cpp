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

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kPitch = 48;

bool isInbox(const std::string& type) {
    return type == "inbox";
}

std::shared_ptr<display::Group> drawProposals(const std::string& type, const json& proposals) {
    auto content = display::newGroup();
    content->insert(leftText(TradeListHeading(type), 15, 22, 18, true, cl_infotext));
    double y = 40;
    for (const json& trade : proposals) {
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

json TradeProposals(const std::string& type, const json& trades) {
    const json& list = type == "inbox" || type == "outbox" ? field(trades, type) : json();
    return list.is_array() ? list : json::array();
}

json OpenedProposals(const std::string& type) {
    if (isInbox(type)) {
        user::markTypeRead("tradepropose");
    }
    return TradeProposals(type, field(user::info, "trades"));
}

std::string TradeListHeading(const std::string& type) {
    return isInbox(type) ? "Incoming Trade Requests" : "Sent Trade Requests";
}

std::string TradeRowTitle(const std::string& type, const json& trade) {
    const json& name = field(trade, isInbox(type) ? "source_username" : "target_username");
    return (isInbox(type) ? "From " : "To ") + textForm(name);
}

std::string TradeAge(const json& trade) {
    // The device's own clock, not the estimate of server time the message lists use.
    const auto now = static_cast<double>(engine::runtime().clock().osTime());
    return prettyTimeLong(now - num(field(trade, "created")), true);
}

EmptyTrades TradesEmptyState(const std::string& type, TradeList list) {
    const bool outbox = list == TradeList::Live ? !isInbox(type) : type == "outbox";
    if (outbox) {
        return {"Outbox empty", "Propose trade requests with other players in the Town"};
    }
    return {"Inbox empty", "Check back later for trade requests"};
}

void OpenTrade(const json& trade) {
    ChangePage("trade_detail", std::make_shared<json>(json{{"trade", trade}}));
}

PageGroup manage_trades(const PageParams& params) {
    const std::string type = TradeListType(*params);
    const json proposals = OpenedProposals(type);
    auto page = display::newGroup();
    if (proposals.empty()) {
        auto content = display::newGroup();
        FrameListPage(*page, content, {.veil = emptyVeil(type)});
        return {.group = page, .scroll_group = content};
    }
    auto content = drawProposals(type, proposals);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
