/*
 * Builds one row from back to front: an optional background, the icon, the title, an optional tag
 * line and, if an action is given, a tap area. Vertical places derive from the row's height, so
 * the contents stay centred when it changes.
 */
#include "earlier/action-item.hpp"

#include "kit/player-rows.hpp"

namespace earlier::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kIconLeft = 10;
constexpr double kIconHeight = 40;
constexpr double kTextLeft = 60;

void addIcon(display::Group& row, const std::string& path, double height) {
    auto icon = display::newImage(&row, path);
    // Only taller icons are scaled, small ones keep their size. A square icon at the limit spans
    // 10 to 50, leaving 10 before the text.
    if (icon->contentHeight() > kIconHeight) {
        scaleHeightTo(*icon, kIconHeight);
    }
    icon->setAnchor(0, 0.5);
    icon->setPosition(kIconLeft, height / 2);
}

}  // namespace

std::shared_ptr<display::Group> GetActionItem(const std::string& label, const std::string& icon,
                                              const ActionItemOptions& options) {
    auto row = display::newGroup();
    const double width = gameWidth() - 20;
    if (options.bg_color) {
        auto back = display::newRect(row.get(), 0, 0, width, options.height);
        back->setAnchor(0, 0);
        back->setFillColor(options.bg_color->color());
    }
    addIcon(*row, icon, options.height);
    const ColorTriple colour = options.text_color.value_or(cl_infotext);
    const bool tagged = !options.tag_line.empty();
    const double middle = options.height / 2;
    // At height 60 a lone title sits at 30; with a tag line the title moves up to 22 and the line
    // goes to 44.
    row->insert(leftText(label, kTextLeft, tagged ? middle - 8 : middle, 20, true, colour));
    if (tagged) {
        row->insert(leftText(options.tag_line, kTextLeft, middle + 14, 11, false, colour));
    }
    // Laid over the texts and the icon, so a tap on them counts too.
    if (options.tap) {
        auto area = ::GameUtils::GetTapArea(*row, 0, 0, width, options.height);
        // The action is copied into the listener, which outlives the caller's options.
        area->addEventListener("tap", [tap = options.tap](const display::TouchEvent& event) {
            tap(event);
            return true;
        });
    }
    return row;
}

}  // namespace earlier::GameUtils
