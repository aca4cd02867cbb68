/*
 * Lists the trade proposals already held in the player's record, either the received or the sent
 * ones, by the type in the page parameters. The entry point settles the type, marks the received
 * ones read, copies the matching list and then either draws a row per trade or frames an empty
 * group under a notice. A tap on a row hands its whole trade to the detail page.
 */
#include "pages/manage_trades.hpp"

#include "config-trinkle.hpp"
#include "engine/runtime.hpp"
#include "lib-game-utils/frame.hpp"
#include "lib-game-utils/menu-rows.hpp"
#include "lib/general-utils.hpp"
#include "lib/loose-record.hpp"
#include "model-user.hpp"
#include "model-user/social.hpp"
#include "pages/conventions.hpp"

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
    content->insert(leftText(isInbox(type) ? "Incoming Trade Requests" : "Sent Trade Requests", 15,
                             22, 18, true, cl_infotext));
    // Aged by the device's own clock, not by the estimate of server time the message lists use.
    const auto now = static_cast<double>(engine::runtime().clock().osTime());
    // The first rows sit at 40, 88 and 136, one pitch apart.
    double y = 40;
    for (const json& trade : proposals) {
        auto row = GameUtils::GetActionNug(
            TradeRowTitle(type, trade), prettyTimeLong(now - num(field(trade, "created")), true),
            {.tap = [trade](const auto&) {
                ChangePage("trade_detail", std::make_shared<json>(json{{"trade", trade}}));
            }});
        row->setPosition(scale320(15), y);
        content->insert(row);
        y += kPitch;
    }
    return content;
}

std::shared_ptr<display::Group> emptyVeil(const std::string& type) {
    // Only "inbox" gets the first wording; an unknown or empty type falls through to the outbox
    // one.
    return isInbox(type)
               ? GameUtils::GetNothing("Inbox empty", "Check back later for trade requests")
               : GameUtils::GetNothing("Outbox empty",
                                       "Propose trade requests with other players in the Town");
}

}  // namespace

json TradeProposals(const std::string& type, const json& trades) {
    // The empty json in the other branch makes the result a temporary copy, which the reference
    // keeps alive until the return.
    const json& list = type == "inbox" || type == "outbox" ? field(trades, type) : json();
    return list.is_array() ? list : json::array();
}

std::string TradeRowTitle(const std::string& type, const json& trade) {
    const json& name = field(trade, isInbox(type) ? "source_username" : "target_username");
    return (isInbox(type) ? "From " : "To ") + textForm(name);
}

PageGroup manage_trades(const PageParams& params) {
    const json& given = field(*params, "type");
    // A missing or non-string type becomes an empty string, which matches no list and so ends at
    // the outbox notice.
    const std::string type = given.is_string() ? given.get<std::string>() : std::string();
    if (isInbox(type)) {
        user::markTypeRead("tradepropose");
    }
    const json proposals = TradeProposals(type, field(user::info, "trades"));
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
