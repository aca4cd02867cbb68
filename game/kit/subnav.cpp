/*
 * Builds the strips at the bottom of a page: rows of link buttons, a row of rarity swatches and
 * the current hill kings. Each strip starts in SubnavInit with a background that swallows touches,
 * then gets its content, then its frame from SubnavChrome where it has one, and is positioned
 * last. The order matters because later children are drawn over earlier ones. The UserUtils
 * getters turn link lists into entries and pass them to SetSubnav.
 */
#include "kit/subnav.hpp"

#include "kit/panels.hpp"

#include "kit/buttons.hpp"
#include "kit/fit-text.hpp"
#include "kit/rarity.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace GameUtils {
namespace {

namespace display = engine::display;
using GroupPtr = std::shared_ptr<display::Group>;

// Compared for equality: a strip of exactly five entries gets the narrow buttons, while four or
// six entries keep the default width.
constexpr std::size_t kNarrowStrip = 5;
constexpr double kNarrowButtonWidth = 44;

// Returning true marks the event as handled, so a touch between the buttons does not reach what
// lies behind the strip.
bool swallow(const display::TouchEvent&) {
    return true;
}

// A label names an image file only when it cannot reach outside the buttons folder.
bool isImageLabel(std::string_view label) {
    // The empty test is needed because all_of is true for an empty range. "guild_war" passes,
    // while "a/b", "a.b" and a label with a space do not and become text buttons.
    return !label.empty() && std::all_of(label.begin(), label.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

// Makes an image button when the entry wants one and its label can name a file, and a text button
// otherwise. Without onPress the tap action stays empty.
std::shared_ptr<Pressable> entryButton(const SubnavEntry& entry, bool narrow) {
    TapAction onTap;
    if (entry.onPress) {
        onTap = [press = entry.onPress](const display::TouchEvent&) { press(); };
    }
    if (entry.has_button && isImageLabel(entry.label)) {
        ButtonizedOptions options;
        if (narrow) {
            options.width = kNarrowButtonWidth;
        }
        return GetButtonizedButton(entry.label, std::move(onTap), options);
    }
    // This width is passed already scaled, unlike the one in ButtonizedOptions above, which is
    // given in design units.
    return GetCustomButton(
        entry.label, std::move(onTap),
        narrow ? std::optional<double>(scale320(kNarrowButtonWidth)) : std::nullopt);
}

// Labels of one strip at one size read as one row: the smallest any of them needs to fit its
// button, not below the floor, where a longer one is cut.
constexpr double kLabelFloor = 10;
constexpr double kLabelPad = 4;

// Collects texts at any depth, since a button may nest its label in inner groups. An object that
// is not a group has no children to visit, which ends the recursion.
void labelsOf(const display::Object& object, std::vector<std::shared_ptr<display::Text>>& out) {
    const auto* group = dynamic_cast<const display::Group*>(&object);
    for (const auto& child : group ? group->children() : std::span<const display::ObjectPtr>{}) {
        if (auto text = std::dynamic_pointer_cast<display::Text>(child)) {
            out.push_back(text);
        } else {
            labelsOf(*child, out);
        }
    }
}

// Works in two passes, because the common size is known only after every label has been seen. If
// the labels measure 15, 12 and 13 with the floor at 10, all become 12; if the smallest were 8,
// all would become 10. FitText then deals with a label still too wide for its own button.
void evenLabels(const std::vector<std::shared_ptr<Pressable>>& buttons) {
    std::vector<std::pair<double, std::shared_ptr<display::Text>>> labels;
    double size = std::numeric_limits<double>::max();
    for (const auto& button : buttons) {
        std::vector<std::shared_ptr<display::Text>> own;
        labelsOf(*button, own);
        for (const auto& label : own) {
            // The button's width is read before any label is resized, so the new sizes cannot
            // change the room.
            labels.emplace_back(button->contentWidth() - scale320(kLabelPad), label);
            size = std::min(size, label->size());
        }
    }
    const double floor = scale320(kLabelFloor);
    for (const auto& [room, label] : labels) {
        label->setSize(std::max(size, floor));
        FitText(*label, room, floor);
    }
}

void openWith(const std::string& page, nlohmann::json params) {
    GamePages::ChangePage(page, std::make_shared<nlohmann::json>(std::move(params)));
}

void addSwatch(display::Group& strip, std::size_t index, const ColorTriple& colour,
               std::function<void()> onTap) {
    // Thirteen columns hold the black swatch and the twelve of SubnavRarities, so a change to that
    // list needs a change here. At a game width of 327 each is 25 wide and the last runs from 300
    // to 325.
    double width = (gameWidth() - 2) / 13;
    auto swatch = display::newRect(&strip, static_cast<double>(index) * width, 20, width, 18);
    swatch->setFillColor(colour.color(255));
    swatch->setStrokeWidth(1);
    swatch->setStrokeColor({120, 120, 120, 255});
    swatch->addEventListener("tap", [onTap = std::move(onTap)](const display::TouchEvent&) {
        onTap();
        return true;
    });
}

void placeBottomLeft(display::Group& strip, double bottom) {
    // Anchored at its lower left corner, so bottom is where the strip's lower edge goes, whatever
    // its height.
    strip.setAnchor(0, 1);
    strip.setPosition(-1, bottom);
}

struct HillHolder {
    const char* key;
    const char* label;
    const ColorTriple* colour;
};

// Holders get equal columns of the game width; a long name must not reach the next label.
constexpr double kHolderInset = 6;
constexpr double kHolderGap = 3;
constexpr double kHolderNameFloor = 9;
// Below this size a name in its holder's colour needs a plate to read on the strip.
constexpr double kHolderNamePlated = 14;
constexpr double kHolderNameWidth = 100;

// Places a label and the king's name in one column. Positions are worked out in scaled units and
// converted back where leftText takes its x.
void addHolder(display::Group& strip, std::size_t column, const HillHolder& holder,
               const nlohmann::json& king) {
    auto group = display::newGroup(&strip);
    // The line's top 15 below the strip's top, under the title as the swatches are.
    constexpr double kLine = 15 + 12;
    // The divisor matches the three holders listed in GetHillKingSubnav; a fourth would run off
    // the right edge.
    const double columnWidth = gameWidth() / 3;
    const double left = static_cast<double>(column) * columnWidth + scale320(kHolderInset);
    auto label = leftText(holder.label, scale320(left, true), kLine, 15, false, cl_infotext,
                          std::nullopt, TextOptions{.font = "Miso"});
    group->insert(label);
    const double nameX = left + label->contentWidth() + scale320(kHolderGap);
    auto name = leftText(field(king, "user_name"), scale320(nameX, true), kLine, 15, false,
                         *holder.colour, std::nullopt, TextOptions{.font = "Miso-Bold"});
    const double columnRight = static_cast<double>(column + 1) * columnWidth;
    // At scale 1 and a game width of 320 the first column ends at 106.67. A label 30 wide puts the
    // name at 6 + 30 + 3 = 39, so its room is 106.67 - 3 - 39 = 64.67, below the cap of 100.
    const double room =
        std::min(scale320(kHolderNameWidth), columnRight - scale320(kHolderGap) - nameX);
    FitText(*name, room, scale320(kHolderNameFloor));
    group->insert(name);
    // Checked after FitText, because the size that counts is the one the name ends up with, and
    // the plate has to go behind that final text.
    if (name->size() < kHolderNamePlated) {
        PlateBehind(name, Plate::dark, 1);
    }
    // The id is copied into the listener, so a tap does not read the king's record again.
    group->addEventListener("tap", [id = field(king, "id")](const display::TouchEvent&) {
        openWith("opponent_detail", {{"opponent_id", id}, {"mode", "scouting"}});
        return true;
    });
}

}  // namespace

std::vector<SubnavEntry> SubnavEntries(const std::vector<UserUtils::SubnavLink>& links) {
    std::vector<SubnavEntry> entries;
    for (const UserUtils::SubnavLink& link : links) {
        // Every tap makes a new parameter object from the captured copy, so a page that changes
        // its parameters does not affect the next tap.
        auto open = [page = link.page, params = link.params] {
            GamePages::ChangePage(page, std::make_shared<nlohmann::json>(params));
        };
        entries.push_back(
            {.label = link.label, .has_button = true, .onPress = open, .active = link.active});
    }
    return entries;
}

// Leaves out 11 to 13 and everything above 15. The order is the order of the swatches from left to
// right.
const std::vector<int>& SubnavRarities() {
    static const std::vector<int> tiers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15};
    return tiers;
}

// Moves the strip up by just the overlap: with its bottom at 410 and the subnav's top at 400 it
// rises by 10. A strip that already clears the subnav stays put.
void KeepAboveSubnav(display::Object& strip, const display::Object& subnav) {
    const double overlap = strip.contentBounds().yMax - subnav.contentBounds().yMin;
    if (overlap > 0) {
        strip.setPosition(strip.x(), strip.y() - overlap);
    }
}

GroupPtr SubnavInit(bool framed) {
    auto strip = display::newGroup();
    strip->addEventListener("tap", swallow);
    strip->addEventListener("touch", swallow);
    auto bg = display::newImage(strip.get(), "images/menu_pages/subnav_bg.png");
    scaleWidthTo(*bg, gameWidth());
    bg->setAnchor(0, 0);
    bg->setPosition(0, framed ? 10 : 6);
    return strip;
}

// Call this after the content is in, so that the frame lies over it. The frame image depends on
// whether there is a title.
void SubnavChrome(display::Group& strip, const std::optional<std::string>& title) {
    auto frame = display::newImage(&strip, title ? "images/menu_pages/subnav_frame.png"
                                                 : "images/menu_pages/subnav_frame_notitle.png");
    scaleWidthTo(*frame, gameWidth());
    frame->setAnchor(0, 0);
    frame->setPosition(0, 0);
    if (title) {
        strip.insert(centerText(*title, 160, 10, 13, false, cl_infotext, std::nullopt,
                                TextOptions{.font = "Miso-Bold"}));
    }
}

GroupPtr SetSubnav(const std::vector<SubnavEntry>& entries, bool framed) {
    auto strip = SubnavInit(framed);
    const std::size_t n = entries.size();
    const bool narrow = n == kNarrowStrip;
    // The narrow strip uses 20 whether framed or not; framed matters only for the other widths.
    const double top = narrow ? 20 : framed ? 18 : 14;
    std::vector<std::shared_ptr<Pressable>> buttons;
    for (std::size_t i = 0; i < n; ++i) {
        // Each button is centred in an equal share: four entries at a game width of 320 give
        // centres at 40, 120, 200 and 280. With no entries the loop does not run, so there is no
        // division by zero.
        double w = gameWidth() / static_cast<double>(n);
        auto button = entryButton(entries[i], narrow);
        strip->insert(button);
        if (entries[i].active) {
            // Disabled so that a tap on the active entry does not open the page again.
            button->disable();
        }
        button->setAnchor(0.5, 0);
        button->setPosition(w / 2 + static_cast<double>(i) * w, top);
        buttons.push_back(button);
    }
    // Needs all the buttons, since the label size is shared by the whole row.
    evenLabels(buttons);
    if (framed) {
        SubnavChrome(*strip);
    }
    // At a game height of 480 a framed strip sits at 480 - 71 - 10 = 399, and in beginner mode 13
    // higher, at 386.
    double y = gameHeight() - (user::isBeginnerMode() ? 84 : 71) - (framed ? 10 : 0);
    strip->setPosition(0, y);
    return strip;
}

// Each swatch opens the given page with its rarity and, if there is one, the mode. The black
// swatch sends no rarity key at all.
GroupPtr GetRaritySubnav(const std::string& page, const std::optional<std::string>& mode) {
    auto strip = SubnavInit();
    auto paramsFor = [mode](std::optional<int> rarity) {
        nlohmann::json params = nlohmann::json::object();
        if (rarity) {
            params["rarity"] = *rarity;
        }
        if (mode) {
            params["mode"] = *mode;
        }
        return params;
    };
    addSwatch(*strip, 0, cl_black,
              [page, params = paramsFor(std::nullopt)] { openWith(page, params); });
    const auto& tiers = SubnavRarities();
    for (std::size_t i = 0; i < tiers.size(); ++i) {
        // Index 0 belongs to the black swatch, so the tiers are shifted by one: rarity 15, the
        // twelfth tier, lands in the last column, 12.
        addSwatch(*strip, i + 1, GetRarityColor(tiers[i]).value_or(cl_black),
                  [page, params = paramsFor(tiers[i])] { openWith(page, params); });
    }
    SubnavChrome(*strip, "RARITY");
    placeBottomLeft(*strip, gameHeight() - 60);
    return strip;
}

GroupPtr GetHillKingSubnav() {
    static const HillHolder holders[] = {
        {"hour", "Hour:", &cl_red}, {"day", "Day:", &cl_blue}, {"alltime", "All-Time:", &cl_green}};
    auto strip = SubnavInit();
    const auto& kings = field(user::info, "hill_kings");
    for (std::size_t column = 0; column < std::size(holders); ++column) {
        // A missing king leaves its column empty, and the others keep their places because the
        // column is the holder's index.
        const auto& king = field(kings, holders[column].key);
        if (king.is_object()) {
            addHolder(*strip, column, holders[column], king);
        }
    }
    SubnavChrome(*strip, "KING OF THE HILL");
    // Raised by 9 more in beginner mode: at a game height of 480 the lower edge is at 417, or at
    // 408 for a beginner.
    placeBottomLeft(*strip, gameHeight() - 63 - (user::isBeginnerMode() ? 9 : 0));
    return strip;
}

}  // namespace GameUtils

namespace UserUtils {

// This getter and the two after it differ only in their source of links, so a layout change in
// SetSubnav reaches all three.
std::shared_ptr<engine::display::Group> GetLeaderboardSubnav(bool framed) {
    return GameUtils::SetSubnav(GameUtils::SubnavEntries(LeaderboardSubnavEntries()), framed);
}

std::shared_ptr<engine::display::Group> GetGuildRegistrySubnav(bool framed) {
    return GameUtils::SetSubnav(GameUtils::SubnavEntries(GuildRegistrySubnavEntries()), framed);
}

std::shared_ptr<engine::display::Group> GetArenaSubnav(bool framed) {
    return GameUtils::SetSubnav(GameUtils::SubnavEntries(ArenaSubnavEntries()), framed);
}

}  // namespace UserUtils
