/*
 * Shows the player's trophies, either as an overall summary or as the list of one rarity. The
 * `rarity` param decides: null gives the summary panel, a number gives that rarity's rows or a
 * veil when it has none. Both come after the same HoldsFetched test on the trophies in the player
 * record, and both are framed with the rarity strip. TrophyBox and the row code under it take
 * their board name, colour and rows as arguments, so the featured page uses them too.
 */
#include "earlier/trophies.hpp"

#include "earlier/frame.hpp"
#include "earlier/lists.hpp"
#include "kit/buttons.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/panels.hpp"
#include "kit/rarity.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "screens/trophies.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// Room for the rarity strip over the menu bar, so the list's end scrolls clear of it.
constexpr double kListBottom = 150;

// Wraps the params in a fresh shared object for the new page; without params the page gets an
// empty object rather than null.
void open(const std::string& page, json params = json::object()) {
    ChangePage(page, std::make_shared<json>(std::move(params)));
}

void openDetail(const json& trophy) {
    open("trinkle_detail", {{"item", trophy}, {"backtrack_page", "trophies"}});
}

// There are two ways into the detail: the zone at the right end of the box row, and the tap of the
// item row inside it. Each listener keeps its own copy of the trophy, so the caller's list may go
// away after drawing.
void addTrophyRow(display::Group& content, double y, bool outlined, const json& trophy) {
    auto row = GameUtils::BoxRow(content, y, outlined,
                                 GameUtils::DetailZoneTap([trophy] { openDetail(trophy); }));
    const records::TrophyRecord read = records::readTrophy(trophy).valueOr();
    // With an unknown type the item row also gets no tap of its own, which leaves the box row's
    // right end as the way to the detail.
    const bool missing = read.is_missing_trinkletype;
    ::GameUtils::ItemRowOptions options{.hide_stats = missing, .hide_button = missing};
    if (!missing) {
        options.tap = [trophy](const display::TouchEvent&) { openDetail(trophy); };
    }
    auto shown = ::GameUtils::GetItemRow(read.trinkle, options);
    shown->setPosition(0, 3);
    row->insert(shown);
}

// The heading, the trophy-case panel whose lines open their rarity, and the button.
std::shared_ptr<display::Group> summaryContent() {
    auto content = display::newGroup();
    GameUtils::AddBandHeading(*content, GameUtils::kListHeadingY, "Trophies -", "Overall",
                              cl_infotextdark);
    auto panel =
        ::GameUtils::GetTrophySummary(user::face().summary, {.tap_destination = "trophies"});
    panel->setPosition(0, GameUtils::kListTop);
    content->insert(panel);
    auto button = ::GameUtils::GetButton("View Featured Trophy Trinkle", 260, 30);
    button->setAnchor(0.5, 0);
    // The panel must already be in its place here, because the button is set 12 below the panel's
    // measured lower edge.
    button->setPosition(gameWidth() / 2, panel->contentBounds().yMax + 12);
    button->addEventListener("tap", [](const display::TouchEvent&) {
        open("trophies_featured");
        return true;
    });
    content->insert(button);
    return content;
}

}  // namespace

// An empty list would give a heading over a backdrop of no rows, so both callers show a veil
// instead and come here with at least one trophy.
std::shared_ptr<display::Group> TrophyBox(const std::string& board, const ColorTriple& colour,
                                          const std::vector<json>& rows) {
    auto content = display::newGroup();
    GameUtils::AddBandHeading(*content, GameUtils::kListHeadingY, "Trophies -", board, colour);
    GameUtils::AddRowBackdrop(*content, GameUtils::kListTop, rows.size());
    double y = GameUtils::kListTop;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        addTrophyRow(*content, y, i % 2 == 1, rows[i]);
        y += GameUtils::kBoxRowHeight;
    }
    return content;
}

PageGroup ShowTrophiesPage(const PageParams& params) {
    // Copied out of the params, so the fetch callback can hold the value itself and null can pass
    // through it as the request for no single rarity.
    const json rarity = field(*params, "rarity");
    if (!::GamePages::HoldsFetched(*params, records::readHeldTrophies(user::info).ok(),
                                   [rarity] { user::getTrophies(rarity); })) {
        return GameUtils::BackgroundPage();
    }
    // Set up before the branches so that the summary, the veil and the list all keep the strip and
    // the room for it.
    GameUtils::MenuPageOptions frame{.bottom = kListBottom,
                                     .subnav = ::GameUtils::GetRaritySubnav("trophies")};
    if (rarity.is_null()) {
        // In a list view: on a short screen the button would lie under the strip.
        return GameUtils::FrameMenuPage(summaryContent(), frame);
    }
    // The param is loose JSON, while the name and colour lookups need an int, hence the conversion
    // within fixed bounds.
    const int tier = wholeWithin(num(rarity), 0, 1000);
    const std::string board = ::GameUtils::GetRarityName(tier);
    const ColorTriple colour = ::GameUtils::GetRarityColor(tier).value_or(cl_infotextdark);
    const auto rows = ::GamePages::TrophyRows(records::heldTrophyList(user::info),
                                              ::GamePages::TrophyPlace::Case, true);
    if (rows.empty()) {
        frame.veil = ::GamePages::RarityEmptyVeil(board, colour);
        return GameUtils::FrameMenuPage(display::newGroup(), frame);
    }
    return GameUtils::FrameMenuPage(TrophyBox(board, colour, rows), frame);
}

}  // namespace earlier::GamePages
