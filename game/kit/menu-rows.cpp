/*
 * Builds menu rows by stacking texts, icons and marks on a list-box picture, and finds an item of
 * the player record by its id. The picture comes first, because its scaled size sets the tap area,
 * the room for the subtitle and the place of the right-hand icon. The large row keeps title and
 * subtitle at fixed heights and narrows the subtitle to what the icon and subtag leave free; the
 * small row centres a lone title or fits the pair into the picture's height.
 */
#include "kit/menu-rows.hpp"

#include "kit/fit-text.hpp"
#include "kit/plates.hpp"
#include "kit/player-rows.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

#include <utility>

namespace GameUtils {
namespace display = engine::display;
namespace {

// The top left anchor puts the art's corner on the row's origin. Scaling happens here so that
// callers measure the final size.
std::shared_ptr<display::Image> listBox(display::Group& row, const std::string& path) {
    auto image = display::newImage(&row, path);
    image->setAnchor(0, 0);
    image->setPosition(0, 0);
    scaleWidthTo(*image, num(field(game_config, "nug_width_full")));
    return image;
}

// Laid over the whole list-box art, so a tap on its texts and icon counts too.
void addTapArea(display::Group& row, const display::Image& art, TapAction tap) {
    // The callback is moved into the listener, which then owns it, so the options passed to the
    // row builder need not outlive the call.
    auto area = GetTapArea(row, 0, 0, art.contentWidth(), art.contentHeight());
    area->addEventListener("tap", [tap = std::move(tap)](const display::TouchEvent& event) {
        tap(event);
        return true;
    });
}

const TextOptions kMiso{.font = "Miso"};
const TextOptions kMisoBold{.font = "Miso-Bold"};

// Clear of the tab at the left end of the list-box art.
constexpr double kTextLeft = 18;
// Made up of the 40 wide icon, its 10 margin to the art's right edge and a gap of 6; it has to
// follow the sizes used in GetActionNug.
constexpr double kIconRoom = 56;  // the icon, its margin and a gap before it
constexpr double kSubtitleFloor = 10;

// Title over subtitle within the row's art, a margin inside its top and bottom borders; a pair
// too tall for the art is set smaller together until it fits.
void stackInRow(display::Text& title, display::Text& subtitle, double height) {
    // Both sizes shrink by one ratio, taken before either changes. With a height of 42 and texts
    // 50 tall together, the room is 40 and the ratio 0.8, so sizes 15 and 12 become 12 and 9;
    // rounding down keeps the pair from outgrowing the room.
    constexpr double kMargin = 1;
    const double room = height - 2 * kMargin;
    const double tall = title.contentHeight() + subtitle.contentHeight();
    if (tall > room) {
        title.setSize(std::floor(title.size() * room / tall));
        subtitle.setSize(std::floor(subtitle.size() * room / tall));
    }
    // Heights are read again here because resizing changes them. Adding half a height places a
    // text by its middle, so the title hangs from the top margin and the subtitle stands on the
    // bottom one.
    title.setY(kMargin + title.contentHeight() / 2);
    subtitle.setY(height - kMargin - subtitle.contentHeight() / 2);
}

}  // namespace

std::shared_ptr<display::Group> GetActionNug(const nlohmann::json& title,
                                             const nlohmann::json& subtitle,
                                             const ActionNugOptions& options) {
    auto row = display::newGroup();
    auto art = listBox(*row, "images/menu_pages/listbox_empty_large.png");
    bool hasIcon = !options.icon.empty();
    row->insert(leftText(shownText(title), kTextLeft, 13, 18, false, cl_infotext, 455, kMisoBold));
    double subtitleWidth = hasIcon ? 390 : 420;
    if (!options.right_subtag.empty()) {
        const double subtagRight = hasIcon ? 220 : 260;
        auto subtag = rightText(options.right_subtag, subtagRight, 40, 12, false,
                                options.subtag_color, {}, kMiso);
        row->insert(subtag);
        // The measured subtag width is converted back to the design units of the other terms. With
        // an icon and a subtag 60 wide, 220 - 60 - 6 - 18 leaves 136 for the subtitle.
        PlateBehind(subtag, Plate::dark);
        // A long subtitle would otherwise run under the subtag.
        subtitleWidth = subtagRight - scale320(subtag->contentWidth(), true) - 6 - kTextLeft;
    }
    if (!shownText(subtitle).empty()) {
        auto shown = leftText(shownText(subtitle), kTextLeft, 31, 14, false, cl_infotext,
                              subtitleWidth, kMiso);
        // The limit is the art's width less the left inset and the room at the right end: 56 with
        // an icon, 8 without.
        FitText(*shown, art->contentWidth() - scale320(kTextLeft + (hasIcon ? kIconRoom : 8)),
                scale320(kSubtitleFloor));
        row->insert(shown);
    }
    if (hasIcon) {
        auto icon = scaleWidthTo(display::newImage(row.get(), options.icon), scale320(40));
        // Anchored by the middle of its right edge, so the margin holds whatever the icon's width.
        icon->setAnchor(1, 0.5);
        icon->setPosition(art->contentWidth() - scale320(10), art->contentHeight() / 2);
        if (options.icon_color) {
            icon->setTint(options.icon_color->color(255));
        }
    }
    if (options.unread) {
        auto mark = display::newImage(row.get(), "images/icons/unread.png");
        mark->setAnchor(0.5, 0.5);
        mark->setPosition(scale320(250), 35);
    }
    if (options.tap) {
        addTapArea(*row, *art, options.tap);
    }
    return row;
}

std::shared_ptr<display::Group> GetActionNugSmall(const nlohmann::json& title,
                                                  const nlohmann::json& subtitle,
                                                  const ActionNugSmallOptions& options) {
    auto row = display::newGroup();
    auto art = listBox(*row, "images/menu_pages/listbox_empty.png");
    if (options.bg_color) {
        art->setTint(options.bg_color->color(255));
    }
    // A lone title is set at 20 and stays on the middle line; with a subtitle it starts at 15 and
    // stackInRow moves both texts.
    const bool titleOnly = shownText(subtitle).empty();
    const double middle = art->contentHeight() / 2;
    auto heading = leftText(shownText(title), kTextLeft, middle, titleOnly ? 20 : 15, false,
                            cl_infotext, {}, kMisoBold);
    auto under =
        leftText(shownText(subtitle), kTextLeft, middle, 12, false, cl_infotext, {}, kMiso);
    if (!titleOnly) {
        stackInRow(*heading, *under, art->contentHeight());
    }
    row->insert(heading);
    row->insert(under);
    if (options.tap) {
        addTapArea(*row, *art, options.tap);
    }
    if (options.complete_achievement) {
        auto mark =
            scaleHeightTo(display::newImage(row.get(), "images/icons/achievements_icon.png"), 20);
        mark->setAnchor(1, 0.5);
        mark->setPosition(art->contentWidth() - scale320(12), art->contentHeight() / 2);
    }
    return row;
}

// The id is turned into text first, so 12 and "12" find the same entry. The lists are tried in
// order and the first match wins; a null entry counts as absent and the search goes on. The result
// is a copy, so changing it leaves the player record as it was.
std::optional<nlohmann::json> FindTradeItem(const nlohmann::json& itemId) {
    const std::string key = idText(itemId);
    const nlohmann::json* lists[] = {&field(field(user::info, "trades"), "trinklehash"),
                                     &field(user::info, "items_equipped"),
                                     &field(user::info, "items_stashed")};
    for (const nlohmann::json* list : lists) {
        const auto& item = field(*list, key);
        if (!item.is_null()) {
            return item;
        }
    }
    return std::nullopt;
}

}  // namespace GameUtils
