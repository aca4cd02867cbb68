/*
 * Stacks a list from a header, a frame sized by the row count and rows placed by index, all
 * derived from one top y and the fixed row height. AddList runs these steps in order, and callers
 * with a heading of their own can run them singly. PlayerRow makes a row whose single tap listener
 * decides between a fight and the opponent screen.
 */
#include "earlier/list-rows.hpp"

#include "earlier/frame.hpp"
#include "kit/player-rows.hpp"
#include "kit/ranked-rows.hpp"
#include "models/model-user/fights.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"

namespace earlier::GameUtils {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kFrameLeft = 10;  // design units, as the kit's row frames
constexpr double kAttackEnd = 45;

std::shared_ptr<display::Rect> outline(display::Group& content, double y, double height,
                                       double width) {
    auto box = display::newRect(&content, scale320(kFrameLeft), y,
                                gameWidth() - scale320(2 * kFrameLeft), height);
    // The fill is fully transparent so that only the stroke shows and the page behind stays
    // visible.
    box->setFillColor({0, 0, 0, 0});
    box->setStrokeWidth(width);
    box->setStrokeColor(cl_rowstroke.color());
    return box;
}

}  // namespace

double AddListHeader(display::Group& content, const std::string& text, double y) {
    AddListHeading(content, text, y + 12);
    return y + 25;
}

void AddListFrame(display::Group& content, double top, std::size_t rows) {
    outline(content, top, kListRowHeight * static_cast<double>(rows), 2);
}

void AddListRow(display::Group& content, const display::ObjectPtr& row, double top,
                std::size_t index) {
    // With top at 25, index 0 stands at 25 without an outline and index 1 at 60 with one.
    const double y = top + kListRowHeight * static_cast<double>(index);
    if (index % 2 == 1) {
        outline(content, y, kListRowHeight, 1);
    }
    row->setPosition(row->x(), y);
    content.insert(row);
}

double AddList(display::Group& content, const std::string& header, const std::vector<json>& entries,
               const RowBuilder& makeRow) {
    const double top = AddListHeader(content, header);
    AddListFrame(content, top, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        AddListRow(content, makeRow(entries[i], i), top, i);
    }
    // Three entries under the default header end at 25 + 3 * 35 = 130. An empty list returns the
    // top itself.
    return top + kListRowHeight * static_cast<double>(entries.size());
}

// At a game width of 320 the end begins just past x 275. Exactly 275 still counts as the rest of
// the row.
bool OnAttackEnd(double x) {
    return x > gameWidth() - kAttackEnd;
}

std::shared_ptr<display::Group> PlayerRow(const json& entry, const PlayerRowOptions& options) {
    auto row = ::GameUtils::GetUserRow(
        entry, {.rank = options.rank, .button = options.button, .tag_line = options.tagline});
    // The row's art stops short of the right end, where the attack is.
    row->insert(0, ::GameUtils::GetTapArea(*row, 0, 0, gameWidth(), row->contentHeight()));
    // Entry and options are copied, because the listener outlives both arguments.
    row->addEventListener("tap", [entry, options](const display::TouchEvent& event) {
        // Without attack the right end behaves like the rest of the row. A fight returns at once,
        // so beforeOpen runs only ahead of the opponent screen.
        if (options.attack && OnAttackEnd(event.x)) {
            user::fight(entry);
            return true;
        }
        if (options.beforeOpen) {
            options.beforeOpen();
        }
        ::GamePages::OpenOpponent(entry, options.mode);
        return true;
    });
    return row;
}

}  // namespace earlier::GameUtils
