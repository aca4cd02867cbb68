/*
 * Builds the home page from the player record: the plate, a row of buttons, the equipped panel,
 * the swap control, the bag panel and, for a guild member, the move to the warehouse. Each builder
 * draws at y and moves it on, so the order of the calls is the order on the screen. The rows work
 * on two selection lists, which are started before the panels are made. Drop and the warehouse
 * move read those lists only when tapped, through HomeSelected, and leave the decisions to
 * functions that take all their data as arguments.
 */
#include "screens/home.hpp"

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/panels.hpp"
#include "kit/site-rows.hpp"
#include "kit/tableView.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/record.hpp"
#include "runtime/records/rakkle.hpp"
#include "runtime/records/trinkle.hpp"

#include <algorithm>

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kPanelWidth = 290;  // design units
constexpr const char* kDropWarning =
    "That is some nice trinkle you are trying to drop.  I want to make sure you mean it.";

// All texts are set at fixed offsets from the y at the picture's top, and y moves only at the end,
// by the picture's height and 8. A player without a rank thus leaves a blank spot and shifts
// nothing.
std::shared_ptr<display::Group> plate(double& y) {
    auto group = display::newGroup();
    auto picture =
        scaleWidthTo(display::newImage(group.get(), "images/menu_pages/home_player_summary.png"),
                     scale320(kPanelWidth));
    // With the anchor in the corner, the position is the picture's top left, which the offsets of
    // the texts count on.
    picture->setAnchor(0, 0);
    picture->setPosition(scale320(15), y);
    PlateTexts texts = HomePlateTexts(user::face());
    group->insert(leftText(texts.name, 28, y + 18, 18, true, cl_infotext, 260));
    if (texts.rank) {
        group->insert(leftText("Rank " + *texts.rank, 28, y + 40, 12, false, cl_infotext));
    }
    group->insert(rightText(texts.cash, 290, y + 40, 16, true, cl_dark_green));
    group->insert(leftText("Level " + texts.level, 28, y + 60, 12, false, cl_infotext));
    group->insert(rightText("XP " + texts.xp, 290, y + 60, 12, false, cl_infotext));
    y += picture->contentHeight() + 8;
    return group;
}

void openDetail(const json& trinkle) {
    ChangePage("trinkle_detail", std::make_shared<json>(json{{"item", trinkle}}));
}

void drop() {
    // Judges the picks against the player's lists at the moment of the tap. Ordinary trinkles go
    // at once; a rare or fine one among them makes the drop wait for the "Yes" of the dialog.
    if (!DropNeedsConfirmation(user::equipped(), user::stashed(), HomeSelected())) {
        user::dropTrinkle();
        return;
    }
    DeferTap("confirmationTap", [] {
        GameUtils::ShowConfirmationModal("Are you sure?", kDropWarning, "Yes",
                                         [](const display::TouchEvent&) { user::dropTrinkle(); });
    });
}

display::ObjectPtr trinkleRow(const json& item) {
    GameUtils::ItemRowOptions options{.mode = "swappable"};
    // Null stands for an empty slot, which gets no detail tap. A real item is copied into its
    // listener, so the tap does not depend on the list it came from.
    if (!item.is_null()) {
        options.tap = [item](const display::TouchEvent&) { openDetail(item); };
    }
    return GameUtils::GetItemRow(item, options);
}

void addButtonRow(display::Group& content, double& y) {
    struct Entry {
        const char* image;
        TapAction tap;
    };
    const Entry entries[] = {
        {"home_messages", [](const auto&) { DeferTap("msgTap", [] { ChangePage("messaging"); }); }},
        {"home_workbench", [](const auto&) { ChangePage("workbench"); }},
        {"home_trophies", [](const auto&) { ChangePage("trophies"); }},
        {"home_drop", [](const auto&) { drop(); }},
    };
    const int unread = user::unreadMessageCount();
    double x = 17;
    // The buttons start at 17, 89, 161 and 233 design units; each is 68 wide, which leaves gaps of
    // 4 and ends the row at 301.
    for (const auto& entry : entries) {
        auto button = GameUtils::GetButtonizedButton(entry.image, entry.tap, {.width = 68});
        button->setPosition(scale320(x), y);
        content.insert(button);
        // The image name is made a string so that its text is compared; two plain character
        // pointers would compare addresses.
        if (std::string(entry.image) == "home_messages" && unread > 0) {
            auto dot = notificationDot(unread);
            dot->setPosition(scale320(x + 56), y - 4);
            content.insert(dot);
        }
        x += 72;
    }
    y += scale320(68) + 10;
}

// One titled panel of swappable rows: the title (and the column header) above the inner panel,
// whose middle holds the rows; y moves past it.
void addTrinklePanel(display::Group& content, double& y, const std::string& title,
                     const json& items, const json& slots, bool bag) {
    auto heading = leftText(title, 25, y + 12, 19, true, bag ? cl_infotextdark : cl_infotext, 260);
    content.insert(heading);
    if (bag) {
        GameUtils::PlateBehind(heading, GameUtils::Plate::light);
    }
    y += 26;
    if (!bag) {
        content.insert(GameUtils::GetItemHeaderRow(y));
        y += 22;
    }
    auto rows = HomeRows(items, slots);
    // Taken before the rows are moved into the maker below, after which the local vector can no
    // longer be counted on.
    const std::size_t count = rows.size();
    // The bag's panel is 15 taller than its rows, and the rows start half of that, 7.5, further
    // down, so the extra is split evenly above and below them. Change the two numbers together.
    double inner = RowHeight() * static_cast<double>(count) + (bag ? 15 : 0);
    auto panel = GameUtils::GetItemsSubBG(inner, scale320(kPanelWidth), bag);
    panel->setPosition(scale320(15), y);
    content.insert(panel);
    // A bag of thousands would hold the screen up for seconds if every row were made now.
    auto made = tableView::lazyRows(count, RowHeight(), [rows = std::move(rows)](std::size_t i) {
        return trinkleRow(rows[i]);
    });
    made->setPosition(0, y + scale320(10) + (bag ? 7.5 : 0));
    content.insert(made);
    // Measured on the panel, not on the rows, whose making is put off; the panel has to be
    // positioned before this.
    y = panel->contentBounds().yMax + 10;
}

void addWarehouseButton(display::Group& content, double& y) {
    auto button = GameUtils::GetButton("Move To Guild Warehouse", 220, 30);
    button->addEventListener("tap", [](const display::TouchEvent&) {
        // Both lists are read at the tap, so picks made after the page was built are included.
        GameGuild::WarehouseAdd(WarehouseIds(HomeSelected()));
        return true;
    });
    // Anchored at its top centre, the button hangs down from y, which is why its full height is
    // added afterwards.
    button->setAnchor(0.5, 0);
    button->setPosition(gameWidth() / 2, y);
    content.insert(button);
    y += button->contentHeight() + 10;
}

}  // namespace

PlateTexts HomePlateTexts(const records::PlayerFace& player) {
    const records::PlayerStats& stats = player.stats;
    PlateTexts texts;
    texts.name = stats.user_name;
    // With the short name "ABC" and the name "Mo" the plate reads "[ABC] Mo"; an empty short name
    // adds no brackets.
    if (!player.account.guild_shortname.empty()) {
        texts.name = "[" + player.account.guild_shortname + "] " + texts.name;
    }
    if (player.summary.rank) {
        texts.rank = number_format(json(*player.summary.rank));
    }
    texts.cash = number_format(json(stats.money_premium));
    texts.level = std::to_string(stats.level);
    // When the record names no experience for the next level, the slash stays with nothing after
    // it.
    texts.xp =
        number_format(json(stats.experience)) + "/" +
        (stats.experience_for_nextlevel ? number_format(json(*stats.experience_for_nextlevel))
                                        : std::string());
    return texts;
}

// Anything but an object counts as no trinkles, which still leaves the empty slots to show.
std::vector<json> HomeRows(const json& items, const json& slots) {
    std::vector<json> rows =
        items.is_object() ? GameUtils::TrinkleForShow(items) : std::vector<json>{};
    const auto wanted = static_cast<std::size_t>(wholeWithin(num(slots), 0, kMostSlots));
    // The list only ever grows here: 3 trinkles and 5 slots give two null rows at the end, while
    // 12 trinkles and 10 slots stay 12 rows. The cap on slots therefore limits the filling and
    // never hides a trinkle.
    if (rows.size() < wanted) {
        rows.resize(wanted);
    }
    return rows;
}

HomeSelection HomeSelected() {
    return {.equipped = SelectedIds(kSelectedEquipped), .stash = SelectedIds(kSelectedStash)};
}

bool DropNeedsConfirmation(const std::vector<records::TrinkleRecord>& equipped,
                           const std::vector<records::TrinkleRecord>& stashed,
                           const HomeSelection& selection) {
    // Goes through the trinkles of the record, so a picked id that is no longer in its list has no
    // say. Ids are compared in text form. Either limit is enough: rarity 6 with quality 9 asks,
    // rarity 6 with quality 8 does not.
    auto fine = [](const std::vector<json>& ids, const std::vector<records::TrinkleRecord>& list) {
        for (const records::TrinkleRecord& trinkle : list) {
            const bool picked = std::any_of(ids.begin(), ids.end(), [&](const json& id) {
                return idText(id) == records::idKey(trinkle.id);
            });
            if (picked && (trinkle.rarity >= 7 || trinkle.quality >= 9)) {
                return true;
            }
        }
        return false;
    };
    return fine(selection.stash, stashed) || fine(selection.equipped, equipped);
}

std::vector<json> WarehouseIds(const HomeSelection& selection) {
    std::vector<json> ids = selection.equipped;
    for (const json& id : selection.stash) {
        // Each bag id is compared with everything kept so far, earlier bag ids included: equipped
        // 3 and 5 with bag 5 and 8 gives 3, 5, 8.
        if (std::none_of(ids.begin(), ids.end(),
                         [&](const json& kept) { return idEq(kept, id); })) {
            ids.push_back(id);
        }
    }
    return ids;
}

PageGroup home(const PageParams& params) {
    PlayArrivalSound("sounds/Rakkle_HomeClick.mp3", *params);
    auto page = display::newGroup();
    auto content = display::newGroup();
    double y = 10;
    content->insert(plate(y));
    addButtonRow(*content, y);
    // Has to precede the panels, whose rows are picked into these two lists.
    NewSelections({kSelectedStash, kSelectedEquipped});
    const records::PlayerStats stats = user::face().stats;
    addTrinklePanel(*content, y, "Currently Equipped", records::equippedMap(user::info),
                    stats.numslots, false);
    auto swap = GetSwapGroup([](const display::TouchEvent&) { user::swapStash(); });
    // The swap control sits in the middle of a band of 26 design units between the panels, hence
    // 13 here and 26 added to y below.
    swap->setPosition(gameWidth() / 2, y + scale320(13));
    content->insert(swap);
    y += scale320(26) + 10;
    addTrinklePanel(*content, y, "Duffle Bag", records::stashedMap(user::info), stats.stashsize,
                    true);
    if (stats.guildid) {
        addWarehouseButton(*content, y);
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
