/*
 * Reads a trade from the page's params, works out from its target id whether the player received
 * it, and draws both sides with the buttons that fit. The sides share one y, each leaving it below
 * its own output, so they must be added in display order and the buttons last. The buttons hold
 * copies of the ids they send, because the record itself is gone once the page function returns.
 */
#include "screens/trade_detail.hpp"

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/menu-rows.hpp"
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

constexpr double kItemRowHeight = 35;

// The outlined box of trinkle rows; y moves past it.
void addItems(display::Group& content, double& y, const std::vector<records::Id>& ids) {
    const std::vector<std::string> shown = TradeItemIds(ids);
    // Two trinkles give 35 * 2 + 10 = 80: the rows plus 5 above and 5 below them. An empty list
    // still has one row, so the box is never lower than 45.
    auto box = GameUtils::GetBubbleBG(kItemRowHeight * static_cast<double>(shown.size()) + 10);
    box->setX(scale320(15));
    scaleWidthTo(*box, gameWidth() - scale320(30), true);
    box->setY(y);
    content.insert(box);
    double rowY = y + 5;
    for (const std::string& id : shown) {
        // An empty id is not looked up. That case and an id that is not found both give a null
        // record, and a row is drawn all the same, so the rows keep filling the height worked out
        // above.
        const auto item = id.empty() ? std::nullopt : GameUtils::FindTradeItem(id);
        auto row = GameUtils::GetItemRow(item.value_or(json()), {.hide_button = true});
        row->setPosition(scale320(10), rowY);
        content.insert(row);
        rowY += kItemRowHeight;
    }
    y += box->contentHeight() + 6;
}

// One side of the trade in its bubble: heading, trinkles, gold; y moves past it.
void addSide(display::Group& content, double& y, const std::string& heading,
             const std::vector<records::Id>& ids, std::int64_t gold) {
    // Kept because the bubble can be sized only after the rows inside it have moved y.
    const double top = y;
    content.insert(leftText(heading, 20, y + 16, 15, true, cl_headertextlight, 280));
    y += 30;
    addItems(content, y, ids);
    content.insert(leftText(TradeGoldLine(gold), 20, y + 8, 11, false, cl_infotext));
    y += 22;
    auto bubble = GameUtils::GetBubbleBG(y - top);
    bubble->setY(top);
    // Made last but inserted at index 0, so that it lies behind the heading, the items and the
    // gold line.
    content.insert(0, bubble);
    y += 10;
}

void addDecisions(display::Group& content, double y, const records::TradeRecord& trade,
                  bool incoming) {
    if (!incoming) {
        // A sent request is cancelled by its target's id, while the answers below go by the
        // trade's own id. Without a target the call gets null.
        AddTextButton(content, "Cancel Request", "cool", 160, y, 160,
                      [target = trade.targetid ? json(*trade.targetid) : json()] {
                          user::cancelTrade(target);
                      });
        return;
    }
    const json id = trade.id;
    AddTextButton(content, "Reject", "bad", 90, y, 110, [id] { user::rejectTrade(id); });
    AddTextButton(content, "Accept", "good", 230, y, 110, [id] { user::acceptTrade(id); });
}

}  // namespace

bool IsIncomingTrade(const records::TradeRecord& trade, std::optional<records::Id> playerId) {
    // The first test matters: two empty optionals compare equal, so without it a trade with no
    // target would count as incoming for a player with no id.
    return trade.targetid && trade.targetid == playerId;
}

std::string TradeHeading(const records::TradeRecord& trade, bool incoming) {
    return incoming ? trade.source_username + " proposed to give"
                    : "You proposed to give " + trade.target_username;
}

std::vector<std::string> TradeItemIds(const std::vector<records::Id>& ids) {
    std::vector<std::string> shown;
    for (records::Id id : ids) {
        shown.push_back(records::idKey(id));
    }
    if (shown.empty()) {
        shown.emplace_back();
    }
    return shown;
}

std::string TradeGoldLine(std::int64_t amount) {
    return "and " + number_format(static_cast<double>(amount)) + " gold";
}

std::shared_ptr<display::Group> TradeDetailContent(const records::TradeRecord& trade) {
    const bool incoming = IsIncomingTrade(trade, user::face().stats.id);
    auto content = display::newGroup();
    double y = 10;
    // The source's side comes first whichever way the trade runs; only its heading changes.
    addSide(*content, y, TradeHeading(trade, incoming), trade.sourcetrinkleids, trade.sourcemoney);
    addSide(*content, y, "in exchange for", trade.targettrinkleids, trade.targetmoney);
    addDecisions(*content, y, trade, incoming);
    return content;
}

PageGroup trade_detail(const PageParams& params) {
    const records::Read<records::TradeRecord> trade = records::readTrade(field(*params, "trade"));
    if (!trade) {
        // The page function still has to return a group after sending the player elsewhere, so it
        // hands back an empty one.
        ShowElsewhere("trade_messaging", "Trade not found");
        return {.group = display::newGroup()};
    }
    auto page = display::newGroup();
    auto content = TradeDetailContent(*trade);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
