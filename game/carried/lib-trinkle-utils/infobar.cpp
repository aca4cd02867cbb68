/*
 * Builds the zoo game's top bar and the scorecard panel that pulls down from it. SetInfoBar reads
 * the player record once and lays out header, strip, stats row, panel and tab from that snapshot,
 * so the figures stand still until the bar is built again. PullTab opens and closes the panel,
 * keeping the tab's `open` datum and globalRegistry.modal_mode in step. KillInfoBar finds the tab
 * again through the bar's "pull_group" ref to learn whether that hold must be given back. The bar
 * and its day timer text are registered in globals().
 */
#include "carried/lib-trinkle-utils/infobar.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "carried/hooks.hpp"
#include "carried/lib-trinkle-utils/zoo.hpp"
#include "carried/lib-utils/data.hpp"
#include "carried/lib-utils/text-fields.hpp"
#include "engine/runtime.hpp"
#include "engine/transition.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/zoo.hpp"
#include "runtime/registry.hpp"

namespace carried::trinkle_utils::GameUtils {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;
using GroupPtr = std::shared_ptr<display::Group>;

// The strip covers 35 to 70; opened, it is scaled by 285 / 35, about 8.14, and so reaches down to
// 320.
constexpr double kStripTop = 35;
constexpr double kStripHeight = 35;
constexpr double kOpenHeight = 285;
constexpr double kDefaultMs = 300;
const display::Color kGreen{100, 255, 100, 255};

std::string shown(std::int64_t value) {
    return std::to_string(value);
}

std::string grouped(std::int64_t value) {
    return number_format(value);
}

// The dollar sign comes first, so a caller that wants a minus in front of it passes a positive
// amount and adds the minus itself, as the overhead line does.
std::string money(std::int64_t value) {
    return "$" + grouped(value);
}

// The panel and what its pull tab moves; the tab's `open` datum is the panel's state.
struct PullTab {
    // Handles, not owning pointers: copies of this struct sit in listeners on the tab, the row and
    // the dim, and must cope with pieces that are already gone.
    display::Handle<display::Object> tab;
    display::Handle<display::Rect> strip, dim;
    display::Handle<display::Group> panel;

    // A destroyed tab and a missing datum both count as closed.
    bool isOpen() const {
        auto self = tab.lock();
        return self && self->data().value("open", false);
    }

    // False: the tap is not swallowed (the panel cannot open over a modal).
    bool tapped(int numTaps, double ms) const {
        auto self = tab.lock();
        auto bar = strip.lock();
        auto veil = dim.lock();
        auto shown = panel.lock();
        // Anything but a single tap is swallowed without a change, and so is a tap that comes when
        // one of the four pieces no longer exists.
        if (numTaps != 1 || !self || !bar || !veil || !shown) {
            return true;
        }
        if (!isOpen()) {
            if (globalRegistry.modal_mode) {
                return false;
            }
            // The hold and the datum are set at the tap, not at the tween's end, so notices wait
            // from now on and a further tap already counts as a close.
            globalRegistry.modal_mode = true;
            self->data()["open"] = true;
            veil->setVisible(true);
            // The panel may be destroyed before the tween ends, so the callback gets a handle and
            // looks again. The texts appear only when the strip has grown to its full height
            // behind them.
            display::Handle<display::Group> later = shown;
            transition::to(bar, {.alpha = 1.0,
                                 .yScale = kOpenHeight / kStripHeight,
                                 .time = ms,
                                 .onComplete = [later](display::Object&) {
                                     if (auto panelNow = later.lock()) {
                                         panelNow->setVisible(true);
                                         panelNow->toFront();
                                     }
                                 }});
            transition::to(veil, {.alpha = 0.6, .time = ms});
            return true;
        }
        // Closing hides the panel at once, so its texts never stand outside the shrinking strip,
        // and gives modal_mode back without waiting for the tweens.
        self->data()["open"] = false;
        shown->setVisible(false);
        transition::to(veil, {.alpha = 0.0, .time = ms});
        veil->setVisible(false);
        transition::to(bar, {.alpha = 0.6, .yScale = 1.0, .time = ms});
        globalRegistry.modal_mode = false;
        return true;
    }
};

}  // namespace

namespace {

std::shared_ptr<display::Rect> band(display::Group& bar, double top, double height,
                                    display::Color colour) {
    auto rect = display::newRect(&bar, 0, top, gameWidth(), height);
    rect->setFillColor(colour);
    return rect;
}

GroupPtr statsRow(const records::ZooPlayer& player) {
    struct Item {
        const char* label;
        const char* icon;
        std::string value;
        double size;
    };
    const std::array<Item, 4> items = {{
        {"Level", "images/level_icon.png", shown(player.level), 11},
        {"Visitors", "images/visitors_icon.png", grouped(player.visitors), 9},
        {"Animals / Species", "images/animals_icon.png",
         shown(player.animals_count) + "/" + shown(player.species_count), 9},
        {"Cash", "images/cash_icon.png", money(player.cash), 9},
    }};
    auto row = display::newGroup();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Four cells of 80 on a 320-wide layout, centred at 40, 120, 200 and 280. A fifth item
        // would be centred at 360, past the right edge.
        double centre = 40 + 80 * static_cast<double>(i);
        row->insert(centerText(items[i].label, centre, kStripTop + 8, 10, false, cl_infotext));
        auto icon = display::newImage(row.get(), items[i].icon);
        scaleHeightTo(*icon, 14);
        // The icon's x is converted with scale320 here, while the text helpers are given the
        // unconverted layout value.
        icon->setPosition(scale320(centre - 18), kStripTop + 24);
        row->insert(
            leftText(items[i].value, centre - 8, kStripTop + 24, items[i].size, true, cl_infotext));
    }
    return row;
}

// A cursor that writes rows downwards from y 51: a heading moves it by 17, a line by 15. After one
// heading the first two lines stand at 68 and 83.
struct PanelColumn {
    display::Group& panel;
    double x, y = kStripTop + 16;

    void heading(const std::string& text) {
        panel.insert(leftText(text, x, y, 13, true, cl_white));
        y += 17;
    }
    void line(const std::string& label, const std::shared_ptr<display::Text>& value,
              bool boldLabel = false, const ColorTriple& labelColour = cl_white) {
        panel.insert(leftText(label, x, y, 11, boldLabel, labelColour));
        value->setPosition(scale320(x + 100), y);
        panel.insert(value);
        y += 15;
    }
    // Made at 0, 0 because line() places it, 100 to the right of the column's label: at 108 in the
    // left column and 270 in the scorecard.
    std::shared_ptr<display::Text> value(const std::string& text,
                                         const std::optional<ColorTriple>& colour = cl_white) {
        return leftText(text, 0, 0, 11, true, colour);
    }
};

// Zero yields no colour at all, which leaves the choice to leftText.
std::optional<ColorTriple> profitColour(std::int64_t profit) {
    if (profit > 0) {
        return ColorTriple{100, 255, 100};
    }
    if (profit < 0) {
        return cl_badthings;
    }
    return std::nullopt;
}

void leftColumn(display::Group& panel, const records::ZooPlayer& p) {
    PanelColumn column{panel, 8};
    column.heading("Overall");
    column.line("Zoo Reputation:", column.value(grouped(p.acclaim)));
    column.line("Zoo Alliance:", column.value(p.alliance));
    column.heading("Financial");
    column.line("Visitors:", column.value(shown(p.visitors)));
    column.line("Revenue:", column.value(money(p.revenue), ColorTriple{100, 255, 100}));
    // std::abs drops the record's own sign, so the overhead reads as a cost whether it is stored
    // as 500 or as -500.
    column.line("Overhead:", column.value("-" + money(std::abs(p.overhead)), cl_badthings));
    column.line("Profit:", column.value(money(p.profit), profitColour(p.profit)));
    column.line("Cash:", column.value(money(p.cash),
                                      p.cash < 0 ? std::optional(cl_badthings) : std::nullopt));
    column.heading("Animals");
    column.line("Animals / Species:",
                column.value(shown(p.animals_count) + " / " + shown(p.species_count)));
    column.line("Animals Bred / Species:",
                column.value(shown(p.animals_bred_count) + " / " + shown(p.species_bred_count)));
    column.line("Animals Reintroduced:", column.value(shown(p.animals_reintroduced)));
    double now = static_cast<double>(engine::runtime().clock().osTime());
    // The row needs an end time that is present, differs from zeroTime() when both are compared as
    // text, and lies in the future. The presence test must come first, as the others dereference
    // the optional. With now at 1000 and an end of 4600, prettyTimeLong gets 3600.
    if (p.accelerator_end && textForm(numberValue(*p.accelerator_end)) != lib_utils::zeroTime() &&
        *p.accelerator_end > now) {
        column.line("Consultant Term Left:",
                    column.value(prettyTimeLong(*p.accelerator_end - now), cl_noticetitle), true,
                    cl_noticetitle);
    }
}

// One table drives both the scorecard's rows and OverallScore, so an added entry also changes the
// mean. The array size in the type has to change with it.
constexpr std::array<std::pair<const char*, double records::ZooPlayer::*>, 7> kScores = {{
    {"Animal Happiness:", &records::ZooPlayer::animal_score},
    {"Parking score:", &records::ZooPlayer::parking_score},
    {"Restrooms:", &records::ZooPlayer::restroom_score},
    {"Cleanliness:", &records::ZooPlayer::cleaner_score},
    {"Food:", &records::ZooPlayer::food_score},
    {"Shopping:", &records::ZooPlayer::shopping_score},
    {"Ticket Value:", &records::ZooPlayer::ticket_score},
}};

void scorecard(display::Group& panel, const records::ZooPlayer& p) {
    PanelColumn column{panel, 170};
    column.heading("Scorecard");
    for (const auto& [label, score] : kScores) {
        column.line(label, lib_utils::getColoredPercent(p.*score, 11, true));
    }
    // Placed by hand because line() writes at size 11 and this row is 12. After the heading and
    // seven scores the cursor is at 51 + 17 + 7 * 15 = 173.
    panel.insert(leftText("Overall Score:", column.x, column.y, 12, true, cl_white));
    auto overall = lib_utils::getColoredPercent(OverallScore(p), 12, true);
    overall->setPosition(scale320(column.x + 100), column.y);
    panel.insert(overall);
}

}  // namespace

// Every score weighs the same: 70 in one and 0 in the other six gives 10. The divisor comes from
// the table's size, which is fixed and not zero.
double OverallScore(const records::ZooPlayer& player) {
    double sum = 0;
    for (const auto& score : kScores) {
        sum += player.*score.second;
    }
    return sum / static_cast<double>(kScores.size());
}

void KillInfoBar() {
    auto& zoo = globals();
    if (auto bar = zoo.info_bar.lock()) {
        // The open panel held modal_mode: with the bar gone nothing could ever give it back.
        auto tab = bar->ref("pull_group");
        // Cleared only when this tab is open; otherwise modal_mode may belong to another modal and
        // must stay. The datum has to be read before killGroup takes the bar away.
        if (tab && tab->data().value("open", false)) {
            globalRegistry.modal_mode = false;
        }
        killGroup(bar);
    }
    zoo.info_bar.reset();
    zoo.dayTimer.reset();
}

namespace {

void header(display::Group& bar, const records::ZooPlayer& player) {
    band(bar, 70, 2, {30, 70, 25, 255});
    auto part = display::newImage(&bar, "images/zoo-bg-part.png");
    scaleHeightTo(*part, 72);
    part->setAnchor(0, 0);
    part->setPosition(0, 0);
    band(bar, 0, kStripHeight, {20, 25, 20, 200});
    bar.insert(centerText(player.user_name, 160, kStripHeight / 2, 14, false, cl_infotext));
    auto logo = display::newImage(&bar, "images/zoo-logo-small.png");
    logo->setAnchor(0, 0);
    logo->setPosition(0, 0);
    // The right edge is worked out in screen units and converted back for rightText. Leaving 43
    // free keeps both texts clear of the pull tab, which takes the last 30.
    double right = scale320(gameWidth() - 43, true);
    bar.insert(rightText("Zoo Day", right, 8, 10, false, cl_lightpassivetext));
    auto timer = rightText(callHook("user.setDayTimer"), right, 22, 11, true, cl_infotext);
    bar.insert(timer);
    // Registered so that the text can be reached after the bar is built; KillInfoBar drops it
    // again.
    globals().dayTimer = timer;
}

}  // namespace

std::shared_ptr<display::Group> SetInfoBar(bool replace, bool open) {
    // The old bar must go before the new one is built, because header() registers the new day
    // timer and KillInfoBar would wipe it. Without replace, an earlier bar is not destroyed; only
    // its registration is overwritten.
    if (auto standing = globals().info_bar.lock(); replace && standing && standing->parent()) {
        KillInfoBar();
    }
    const records::ZooPlayer player = records::readZooPlayer(userInfo());
    auto bar = display::newGroup();
    header(*bar, player);
    auto strip = band(*bar, kStripTop, kStripHeight, {20, 25, 20, 255});
    strip->setAlpha(0.6);
    // Anchored at its top left so that the yScale tween stretches it downwards only and the header
    // above stays uncovered.
    strip->setAnchor(0, 0);
    strip->setPosition(0, kStripTop);
    auto dim = band(*bar, kStripTop, gameHeight(), {0, 0, 0, 255});
    dim->setAlpha(0);
    dim->setVisible(false);
    auto row = statsRow(player);
    bar->insert(row);
    auto panel = display::newGroup(bar.get());
    leftColumn(*panel, player);
    scorecard(*panel, player);
    panel->setVisible(false);
    auto tab = display::newGroup(bar.get());
    display::newRect(tab.get(), gameWidth() - 30, 0, 30, 35)->setFillColor({0, 0, 0, 100});
    auto icon = display::newImage(tab.get(), "images/scorecard.png");
    scaleWidthTo(*icon, 22);
    icon->setPosition(gameWidth() - 15, 17.5);
    PullTab pull{display::Handle<display::Object>(tab), strip, dim, panel};
    // Tab, row and dim share one toggle, so a tap on the darkened area beside the open panel
    // closes it.
    auto onTap = [pull](const display::TouchEvent& e) {
        return pull.tapped(e.numTaps, kDefaultMs);
    };
    for (display::Object* target :
         {static_cast<display::Object*>(tab.get()), static_cast<display::Object*>(row.get()),
          static_cast<display::Object*>(dim.get())}) {
        target->addEventListener("tap", onTap);
    }
    if (open) {
        // Runs the same path as a real tap, so with a modal already open the bar is still built
        // but its panel stays closed.
        pull.tapped(1, 0);
    }
    bar->setRef("pull_group", tab);
    globals().info_bar = bar;
    return bar;
}

}  // namespace carried::trinkle_utils::GameUtils
