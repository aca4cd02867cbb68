/*
 * Draws two kinds of panel: the round list of a past fight and a beginner's progress bars. Both
 * fight entry points share one path: json is read into a FightRecord, layRounds walks the rounds
 * of its note, and RoundsLayout turns every line into a text object while moving its own y down.
 * They differ in where the collected objects go, either into the caller's group or, with two
 * buttons added, into a modal. The layout's final y gives the height, so it has to be read after
 * the last round. Player data is taken from user::face() at the moment of drawing.
 */
#include "kit/fight-details.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "kit/buttons.hpp"
#include "lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/fights.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/util.hpp"

namespace GameUtils {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kModalY = 100;
constexpr double kRoundsTop = 35;
constexpr double kInset = 15;
constexpr double kHeaderPitch = 16;
constexpr double kLinePitch = 14;
constexpr double kRoundGap = 6;
constexpr double kButtonGap = 5;
constexpr double kButtonWidth = 70;
constexpr double kButtonHeight = 25;
constexpr double kFrameRoom = 70;
constexpr double kNoteWrap = 50;

constexpr double kBarWidth = 160;
constexpr double kBarLeft = 152;
constexpr double kBarHeight = 16;
constexpr double kBarRise = 1.25;

// Lays the rounds out one line under the other from a top edge, in content units.
class RoundsLayout {
  public:
    // The left edge arrives in content units but leftText takes its x in design units, so it is
    // converted back here; y is passed on unconverted.
    RoundsLayout(double left, double top) : x_(scale320(left, true)), y_(top) {}

    void line(const std::string& text, double size, bool bold, const ColorTriple& colour,
              double pitch) {
        objects_.push_back(leftText(text, x_, y_, size, bold, colour));
        y_ += pitch;
    }
    void gap(double room) { y_ += room; }
    double y() const { return y_; }
    std::vector<display::ObjectPtr>& objects() { return objects_; }

  private:
    double x_, y_;
    // Kept outside any group so that the caller decides where the texts go. ShowFightDetails moves
    // this vector out, after which objects() must not be relied on.
    std::vector<display::ObjectPtr> objects_;
};

// A kill ends the round's list at once. Otherwise extra, points, bonus and broken are tested
// independently, so a round can show several of them, one line each, or none.
void layRound(RoundsLayout& layout, const records::FightRound& round, int number,
              std::optional<records::Id> playerId) {
    layout.line("Round " + std::to_string(number) + ":", 12, true, cl_infotextdark, kHeaderPitch);
    // wrap puts line breaks into the note and explode cuts at them, so each piece passes through
    // line() and y counts the real number of lines.
    std::string note = util::wrap(round.note, kNoteWrap);
    for (const std::string& piece : explode('\n', note)) {
        layout.line(piece, 11, false, cl_infotextdark, kLinePitch);
    }
    // The first test keeps a round without an attacker from matching a player whose own id is
    // empty too.
    const bool playerAttacked = round.attacker && round.attacker == playerId;
    const ColorTriple& colour = playerAttacked ? cl_goodthingsdark : cl_badthingsdark;
    auto outcome = [&](const std::string& text, const ColorTriple& c) {
        layout.line(text, 11, true, c, kLinePitch);
    };
    if (round.kill) {
        outcome("Instant kill shot!", colour);
        return;
    }
    if (round.extra) {
        outcome(*round.extra, colour);
    }
    if (round.points > 0) {
        outcome("Scores: +" + textForm(numberValue(round.points)), colour);
    }
    if (round.bonus) {
        outcome("Bonus: " + *round.bonus, colour);
    }
    if (round.broken) {
        outcome(*round.broken, cl_orange);
    }
}

std::shared_ptr<display::Group> fightButton(const std::string& label, const std::string& color,
                                            double left, double top, std::function<void()> action) {
    auto button = GetButton(label, kButtonWidth, kButtonHeight, {.color = color});
    button->setPosition(left, top);
    button->addEventListener("tap", [action = std::move(action)](const display::TouchEvent&) {
        action();
        return true;
    });
    return button;
}

// Counts below 0 mean nothing has been trophied yet.
double countOf(std::int64_t count) {
    return static_cast<double>(std::max<std::int64_t>(count, 0));
}

// A target of 0 (or none below it) is met from the start.
double filled(double count, double target) {
    // Tested before dividing: 0 of 0 would be NaN, which std::min would pass on as the bar's
    // width. 5 of 20 gives 0.25, and 30 of 20 is capped at 1, although the label still says 30.
    return target <= 0 ? 1.0 : std::min(count / target, 1.0);
}

void progressRow(display::Group& panel, const std::string& label, double count, const json& target,
                 double y, const ColorTriple& colour) {
    panel.insert(leftText(label + textForm(numberValue(count)) + " of " + number_format(target), 10,
                          y, 14, false, colour, kBarLeft - 14, {.font = "Miso"}));
    double left = scale320(kBarLeft);
    auto back = display::newImage(&panel, "images/menu_pages/progressbar_bg.png");
    scaleWidthTo(*back, scale320(kBarWidth) + 2);
    // Multiplies the scale that scaleWidthTo has just set, so it has to come after it. The
    // background is 2 units wider than a full bar, which starts 1 unit further right and so keeps
    // a rim on both sides.
    back->setYScale(back->yScale() * kBarRise);
    back->setAnchor(0, 0.5);
    back->setPosition(left, y);
    auto bar = display::newImage(&panel, "images/menu_pages/progressbar.png");
    scaleTo(*bar, scale320(kBarWidth) * filled(count, num(target)), kBarHeight);
    bar->setAnchor(0, 0.5);
    bar->setPosition(left + 1, y);
}

// Numbers the rounds from 1 in the order of the note. The gap also follows the last round and is
// therefore part of the height both callers work out.
void layRounds(RoundsLayout& layout, const records::FightRecord& fight) {
    const std::optional<records::Id> playerId = user::face().stats.id;
    int number = 0;
    for (const records::FightRound& round : fight.note.rounds) {
        layRound(layout, round, ++number, playerId);
        layout.gap(kRoundGap);
    }
}

}  // namespace

double DrawFightDetails(const json& fight, display::Group& group, double offset) {
    return DrawFightDetails(records::readFight(fight).valueOr(), group, offset);
}

// Measures from offset itself, so the gap above the first round counts as well. One round with a
// one-line note and an instant kill returns 6 + 16 + 14 + 14 + 6 = 56.
double DrawFightDetails(const records::FightRecord& fight, display::Group& group, double offset) {
    RoundsLayout layout(kInset, offset + kRoundGap);
    layRounds(layout, fight);
    for (const auto& object : layout.objects()) {
        group.insert(object);
    }
    return layout.y() - offset;
}

void ShowFightDetails(const json& fight, const json& opponent) {
    ShowFightDetails(records::readFight(fight).valueOr(), opponent);
}

void ShowFightDetails(const records::FightRecord& fight, const json& opponent) {
    const double width = gameWidth() / 1.1;
    // The content is placed in absolute coordinates, so left and top have to agree with the width
    // and modal_y given to InitModal below.
    const double left = (gameWidth() - width) / 2;
    const double top = scale320(kModalY);
    RoundsLayout layout(left + kInset, top + kRoundsTop);
    layRounds(layout, fight);
    // Leaves out the room above and below the rounds, which kFrameRoom adds. At a scale of 1 that
    // room holds 35 above, a gap of 5 and a button of 25, with 5 of the 70 left over; a change to
    // one of these needs a matching change there.
    const double roundsHeight = layout.y() - (top + kRoundsTop);
    const double buttonsTop = layout.y() + kButtonGap;
    const double middle = gameWidth() / 2;
    auto& content = layout.objects();
    // Both lambdas copy opponent because a tap comes after this function has returned, when a
    // reference would dangle. At a game width of 320 and a scale of 1, Scout spans 80 to 150 and
    // Attack 170 to 240.
    content.push_back(
        fightButton("Scout", "cool", middle - scale320(kButtonWidth) - 10, buttonsTop, [opponent] {
            KillModal();
            GamePages::ChangePage(
                "opponent_detail",
                std::make_shared<json>(json{{"mode", "scouting"}, {"opponent", opponent}}));
        }));
    content.push_back(fightButton("Attack", "bad", middle + 10, buttonsTop, [opponent] {
        KillModal();
        user::fight(opponent);
    }));
    InitModal(width, roundsHeight + scale320(kFrameRoom),
              {.title = "Fight Details",
               .modal_y = kModalY,
               .scrollable = true,
               .content = std::move(content)});
}

std::shared_ptr<display::Group> ShowBeginnerModeProgress(const BeginnerProgressOptions& options) {
    const records::TrophySummary summary = user::face().summary;
    const json& content = GameContent::info;
    auto panel = display::newGroup();
    const json& room = field(content, "beginner_mode_roomname");
    panel->insert(centerText(shownText(room) + " Progress", 160, 0, 16, true,
                             options.title_color.value_or(cl_white), std::nullopt,
                             {.font = "Miso"}));
    // Each colour falls back on its own, so a caller may set just one of them. The rows below sit
    // at 25 and 50 from the panel's own origin and move with it.
    const ColorTriple colour = options.text_color.value_or(cl_infotext);
    progressRow(*panel, "Trinkle Trophied: ", countOf(summary.num_total),
                field(content, "beginner_mode_trophies"), 25, colour);
    progressRow(*panel, "Sets Trophied: ", countOf(summary.num_sets),
                field(content, "beginner_mode_sets"), 50, colour);
    return panel;
}

}  // namespace GameUtils
