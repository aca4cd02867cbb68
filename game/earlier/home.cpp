/*
 * Lays out the home page as one scrolling column at fixed heights: the stat sheet from 10 to 90,
 * the buttons at 100, the equipped box from 140. The sheet reads the player's face and registers
 * its energy and experience texts in the global registry, together with the functions that word
 * the energy ones, so the names and wording used there must stay in step with what is drawn. The
 * rows below it come from the shared box helpers, which settle row height, outlines and how taps
 * end. Background, list and top bar are inserted in that order, which keeps the bar above the
 * scrolled content.
 */
#include "earlier/home.hpp"

#include "earlier/lists.hpp"
#include "kit/buttons.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/panels.hpp"
#include "kit/rarity.hpp"
#include "kit/table-list.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/rakkle.hpp"
#include "runtime/records/trinkle.hpp"
#include "screens/home.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// Taken from the shared row height because row positions here are computed by hand, while the
// backdrop and BoxRow use the shared value: a different number would let rows drift out of their
// box.
constexpr double kRowHeight = GameUtils::kBoxRowHeight;
constexpr double kSheetHeight = 80;
constexpr double kColumns[] = {20, 115, 215};  // design units

void open(const std::string& page, json params = json::object()) {
    ChangePage(page, std::make_shared<json>(std::move(params)));
}

// Puts status and countdown on the same spot for ToggleText to alternate. The countdown starts at
// alpha 0, as otherwise both would be readable over each other until the first switch. Both share
// one colour, chosen by whether energy is charging when the page is built.
void addEnergyTexts(display::Group& sheet, const ::GameUtils::StatTexts& texts, double y) {
    const ColorTriple& colour = texts.charging ? cl_goodthings : cl_infotext;
    auto status = leftText(texts.status, kColumns[2], y, 12, false, colour);
    auto countdown = leftText(texts.countdown, kColumns[2], y, 12, true, colour);
    countdown->setAlpha(0);
    sheet.insert(status);
    sheet.insert(countdown);
    // The page's own: the top bar's strip holds these names in display_items.
    globalRegistry.registeredPageItems["energy_home_status"] = {status, HomeEnergyWording().status};
    globalRegistry.registeredPageItems["energytime_text"] = {countdown,
                                                             HomeEnergyWording().countdown};
    ::GameUtils::ToggleText(status, countdown, 1000, 2000);
}

std::shared_ptr<display::Group> statSheet(double top) {
    auto sheet = display::newGroup();
    auto box = ::GameUtils::GetBubbleBG(kSheetHeight);
    box->setPosition(box->x(), top);
    sheet->insert(box);
    const records::PlayerFace face = user::face();
    ::GamePages::PlateTexts plate = ::GamePages::HomePlateTexts(face);
    sheet->insert(centerText(plate.name, 160, top + 12, 14, true, cl_infotext, 200));
    if (plate.rank) {
        sheet->insert(rightText("Rank: " + *plate.rank, 300, top + 12, 10, true, cl_orange));
    }
    ::GameUtils::StatTexts stats = ::GameUtils::GetStatTexts(HomeEnergyWording());
    auto energy = leftText(HomeEnergyText(json(face.stats.energy)), kColumns[1], top + 32, 12);
    // The text is registered with the same function that worded it one line earlier, so whoever
    // rewrites it through this entry can keep the "Energy: " prefix and the number format.
    globalRegistry.display_items["energy_home"] = {energy, HomeEnergyText};
    auto experience = leftText("XP: " + plate.xp, kColumns[1], top + 64, 12);
    globalRegistry.display_items["experience"] = experience;
    sheet->insert(leftText("Attack: " + stats.attack, kColumns[0], top + 32, 12));
    sheet->insert(energy);
    addEnergyTexts(*sheet, stats, top + 32);
    sheet->insert(leftText("Defense: " + stats.defense, kColumns[0], top + 48, 12));
    sheet->insert(leftText("Gold: " + stats.gold, kColumns[1], top + 48, 12, false, cl_gold));
    auto cash = leftText("Cash: " + plate.cash, kColumns[2], top + 48, 12, false, cl_dark_green);
    sheet->insert(cash);
    // The cash green is too light for the sheet's backdrop at this size.
    ::GameUtils::PlateBehind(cash, ::GameUtils::Plate::dark);
    sheet->insert(
        leftText("Level: " + number_format(json(face.stats.level)), kColumns[0], top + 64, 12));
    sheet->insert(experience);
    return sheet;
}

// Spreads three buttons by their centres, the outer two moved 4 inwards. At a game width of 320
// the centres are 44, 160 and 276. The anchor is top centre, so y is the buttons' upper edge.
void addButtons(display::Group& content, double y) {
    const std::pair<const char*, const char*> buttons[] = {
        {"Messages", "messaging"}, {"Workbench", "workbench"}, {"Trophies", "trophies"}};
    const double width = gameWidth() / 4;
    const double centres[] = {gameWidth() / 8 + 4, gameWidth() / 2, gameWidth() * 7 / 8 - 4};
    for (int i = 0; i < 3; ++i) {
        auto button = ::GameUtils::GetButton(buttons[i].first, scale320(width, true), 30);
        button->addEventListener("tap", [page = std::string(buttons[i].second)](const auto&) {
            open(page);
            return true;
        });
        button->setAnchor(0.5, 0);
        button->setPosition(centres[i], y);
        content.insert(button);
    }
    // With no unread messages there is no dot at all. It is inserted after the buttons to lie over
    // the first one, near its top right corner: at a game width of 320 its x is 44 + 40 - 10 = 74,
    // and it sits 6 above the button's top.
    if (const int unread = user::unreadMessageCount(); unread > 0) {
        auto dot = notificationDot(unread);
        dot->setPosition(centres[0] + width / 2 - 10, y - 6);
        content.insert(dot);
    }
}

void addBagRow(display::Group& content, double y) {
    // The whole row opens the stash, unlike the trinkle rows, which react in their detail zone
    // only. The arrow is just a picture without a listener of its own.
    auto row = GameUtils::BoxRow(content, y, false, [](const display::TouchEvent&) {
        open("stash", {{"slide", true}});
        return true;
    });
    row->insert(centerText("Duffel Bag", 160, kRowHeight / 2, 14, true, cl_infotext));
    auto arrow = display::newImage(row.get(), "images/forward.png");
    scaleHeightTo(*arrow, 20);
    arrow->setPosition(gameWidth() - scale320(30), kRowHeight / 2);
}

// The bag row, every equipped trinkle (also beyond the slots) and the empty slots; y moves past.
void addEquippedBox(display::Group& content, double& y) {
    // A null entry in these rows stands for an empty slot. Both the tap and the drawing below test
    // for it.
    const std::vector<json> rows =
        ::GamePages::HomeRows(records::equippedMap(user::info), user::face().stats.numslots);
    // One row more than the list holds, for the bag row on top. Two entries give 3 * 35 = 105, and
    // with y at 140 they stand at 175 and 210.
    const double height = GameUtils::AddRowBackdrop(content, y, rows.size() + 1);
    addBagRow(content, y);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& item = rows[i];
        const double rowY = y + kRowHeight * static_cast<double>(i + 1);
        // Stays empty for an empty slot. BoxRow accepts that and still ends the tap, so nothing
        // under the row reacts.
        display::Listener tap;
        if (!item.is_null()) {
            // The item is copied into the listener, because the rows vector is gone by the time
            // anyone taps.
            tap = GameUtils::DetailZoneTap([item] { open("trinkle_detail", {{"item", item}}); });
        }
        auto row = GameUtils::BoxRow(content, rowY, i % 2 == 1, std::move(tap));
        if (item.is_null()) {
            row->insert(
                centerText(" - Empty Slot - ", 160, kRowHeight / 2, 14, false, cl_passivetext));
        } else {
            row->insert(::GameUtils::GetItemRow(item));
        }
    }
    y += height + 10;
}

}  // namespace

// The wording is static, so the returned reference stays valid for texts that are registered with
// it and outlive this call.
const user::EnergyWording& HomeEnergyWording() {
    static const user::EnergyWording wording = {
        .status = [](const json& charging) -> std::string {
            // Only a JSON true counts as charging. Null, a missing flag or even the number 1 reads
            // as "at max energy".
            return charging == true ? "recharging" : "at max energy";
        },
        .countdown =
            [](const json& seconds) {
                // Null seconds give an empty text, not "null secs".
                return seconds.is_null() ? std::string() : textForm(seconds) + " secs";
            }};
    return wording;
}

std::string HomeEnergyText(const json& energy) {
    return "Energy: " + number_format(energy.is_null() ? json(0) : energy);
}

PageGroup ShowHomePage(const PageParams&) {
    auto page = display::newGroup();
    page->insert(::GameUtils::GetBG());
    auto content = display::newGroup();
    content->insert(statSheet(10));
    double y = 10 + kSheetHeight + 10;
    addButtons(*content, y);
    y += 40;
    addEquippedBox(*content, y);
    // The sheet, buttons and box form a single list entry, so they scroll together. That inner
    // group is also what the page returns as its scroll group.
    auto list = tableList({{{"content", content}}}, {.padding = 0, .top = 0, .bottom = 120});
    list->setPosition(0, num(field(gen_config, "scroll_offset")));
    page->insert(list);
    page->insert(::GameUtils::GetTopBar());
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
