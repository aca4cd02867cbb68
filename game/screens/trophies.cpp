/*
 * Builds the trophy case page and the list pieces that the featured page reuses. Without a rarity
 * in the params it draws a summary from the player's data. With one it waits for HoldsFetched,
 * orders the held trophies with TrophyRows and passes them to TrophyList, or shows RarityEmptyVeil
 * when there are none. trophyRow decides for each row which taps lead to the detail page.
 */
#include "screens/trophies.hpp"

#include <algorithm>
#include <map>

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/fight-details.hpp"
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

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

void openDetail(const json& trophy) {
    ChangePage("trinkle_detail", std::make_shared<json>(json{{"item", trophy}}));
}

std::shared_ptr<display::Group> trophyRow(const json& trophy, bool missingOpens) {
    // The parsed record serves the drawing and the missing flag, while the detail page is given
    // the json as it came.
    const records::TrophyRecord read = records::readTrophy(trophy).valueOr();
    const bool missing = read.is_missing_trinkletype;
    GameUtils::ItemRowOptions options{.hide_stats = missing, .hide_button = missing};
    if (!missing) {
        options.tap = [trophy](const display::TouchEvent&) { openDetail(trophy); };
    }
    // A missing type is the one case where the two pages differ: the trophy case passes false and
    // the row gets no handler, the featured page passes true and the row still opens although its
    // button is hidden.
    if (!missing || missingOpens) {
        options.row_tap = [trophy](const display::TouchEvent&) {
            openDetail(trophy);
            return true;
        };
    }
    return GameUtils::GetItemRow(read.trinkle, options);
}

void addSummary(display::Group& content) {
    auto summary =
        GameUtils::GetTrophySummary(user::face().summary, {.tap_destination = "trophies"});
    summary->setPosition(0, 10);
    content.insert(summary);
    // Measured from the drawn summary, so what follows keeps its distance however tall the summary
    // is. A player in neither mode gets the summary alone.
    const double below = summary->contentBounds().yMax + 12;
    if (user::isBeginnerMode()) {
        auto progress = GameUtils::ShowBeginnerModeProgress();
        progress->setPosition(0, below + 10);
        content.insert(progress);
    } else if (user::isFullMode()) {
        auto button =
            GameUtils::GetButton("View Featured Trophy Trinkle", 260, 30, {.color = "good"});
        button->setAnchor(0.5, 0);
        button->setPosition(gameWidth() / 2, below);
        button->addEventListener("tap", [](const display::TouchEvent&) {
            ChangePage("trophies_featured");
            return true;
        });
        content.insert(button);
    }
}

}  // namespace

bool TrophiesFetchFirst(const json& params) {
    return !field(params, "rarity").is_null();
}

std::vector<json> TrophyRows(const json& trophies, TrophyPlace place, bool keepTies) {
    // A multimap sorts by place and keeps equal keys in the order of insertion, which is how
    // keepTies preserves the list's order.
    std::multimap<double, json> placed;
    for (const records::HeldTrophy& held : records::readTrophyList(trophies).valueOr()) {
        // A missing place counts as 0, so trophies without one tie with each other.
        const double at = place == TrophyPlace::Case
                              ? held.trophy.position.value_or(0)
                              : static_cast<double>(held.trophy.trinkle._position.value_or(0));
        if (!keepTies) {
            // Clearing the place first lets the later trophy win: places 2, 1, 2 give two rows,
            // the second trophy and then the third. With keepTies the same list gives the second,
            // the first and the third.
            placed.erase(at);
        }
        placed.emplace(at, held.record);
    }
    std::vector<json> rows;
    for (auto& [place, trophy] : placed) {
        rows.push_back(std::move(trophy));
    }
    return rows;
}

std::shared_ptr<display::Group> RarityEmptyVeil(const std::string& rarityName,
                                                const ColorTriple& colour) {
    // GetNothing is called with empty texts to get the bare veil; the lines are added separately
    // so that the first can take the rarity's colour.
    auto veil = GameUtils::GetNothing("", "");
    veil->insert(centerText("No " + rarityName + " trophies yet", 160, gameHeight() / 2 - 30, 18,
                            true, colour, 300));
    veil->insert(centerText("Fully researched items can be added to your trophy case ", 160,
                            gameHeight() / 2, 11, false, cl_white, 300));
    return veil;
}

std::shared_ptr<display::Group> TrophyList(const std::string& board, const ColorTriple& colour,
                                           const std::vector<json>& rows, bool missingOpens) {
    auto content = display::newGroup();
    auto heading = leftText("Trophies -", 20, 22, 18, true, cl_infotext);
    content->insert(heading);
    // The board's name starts where the measured heading ends, so the two can differ in colour and
    // still read as one line.
    content->insert(leftText(" " + board, 20 + scale320(heading->contentWidth(), true), 22, 18,
                             true, colour, 180));
    double y = 40;
    for (const json& trophy : rows) {
        auto row = trophyRow(trophy, missingOpens);
        row->setPosition(0, y);
        content->insert(row);
        y += RowHeight();
    }
    return content;
}

PageGroup trophies(const PageParams& params) {
    const json rarity = field(*params, "rarity");
    // The left test short-circuits, so the summary starts no fetch here. For a rarity, false from
    // HoldsFetched means the trophies cannot be drawn yet, and only the background is returned,
    // with the tutorial barred.
    if (TrophiesFetchFirst(*params) &&
        !HoldsFetched(*params, records::readHeldTrophies(user::info).ok(),
                      [rarity] { user::getTrophies(rarity); })) {
        PageGroup fetching = BackgroundPage();
        fetching._tutorial_not_allowed = true;
        return fetching;
    }
    auto page = display::newGroup();
    const int tier = wholeWithin(num(rarity), 0, 1000);
    const std::string board = GameUtils::GetRarityName(tier);
    const ColorTriple colour = GameUtils::GetRarityColor(tier).value_or(cl_infotext);
    // At its usual place: any lower, the menu bar's home tab would take the taps of its first
    // swatches.
    ListFrameOptions frame{.bottom = 150, .subnav = GameUtils::GetRaritySubnav("trophies")};
    std::shared_ptr<display::Group> content;
    const auto rows = TrophyRows(records::heldTrophyList(user::info), TrophyPlace::Case);
    // This test must come before the one for empty rows: without a rarity the summary is due
    // whether or not the record holds trophies.
    if (rarity.is_null()) {
        content = display::newGroup();
        addSummary(*content);
    } else if (rows.empty()) {
        content = display::newGroup();
        frame.veil = RarityEmptyVeil(board, colour);
    } else {
        content = TrophyList(board, colour, rows, false);
    }
    FrameListPage(*page, content, frame);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
