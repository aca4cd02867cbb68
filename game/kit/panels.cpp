/*
 * Builds the trophy case, the guild's achievement list, plain text rows and a paginator as display
 * groups. The JSON overloads read their input into records and pass it on to the record overloads,
 * so both give the same result. Content totals and achievements come from GameContent::info while
 * a group is being built, and a finished group does not follow later changes. Frames and plates go
 * in before the texts, because later children draw on top. Tap handlers copy what they need, since
 * they run long after the builder has returned.
 */
#include "kit/panels.hpp"

#include "kit/buttons.hpp"
#include "kit/menu-rows.hpp"
#include "kit/player-rows.hpp"
#include "kit/rarity.hpp"
#include "models/model-content.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"
#include "runtime/util.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace GameUtils {

namespace display = engine::display;
using nlohmann::json;

namespace {

const TextOptions kMiso{.font = "Miso"};
const TextOptions kMisoBold{.font = "Miso-Bold"};

// Returns the inserted text so that a caller can still measure and move it, as the subtitle code
// does.
std::shared_ptr<display::Text> put(display::Group& group, std::shared_ptr<display::Text> text) {
    group.insert(text);
    return text;
}

// Anchored by the middle of its right edge, so the arrow ends 20 units from the screen's edge
// whatever the image's width.
std::shared_ptr<display::Image> forwardArrow(display::Group& row, double middle) {
    auto arrow = display::newImage(&row, "images/forward.png");
    arrow->setAnchor(1, 0.5);
    arrow->setPosition(gameWidth() - 20, middle);
    return arrow;
}

}  // namespace

// Tiers 11 to 13 are absent, so counts a summary holds for them do not show. The list's size also
// sets the height of the dark plate in GetTrophySummary.
const std::vector<int> kTrophyTiers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15};

// The three lookups are independent, and each miss has its own placeholder. A tier with count 4,
// total 50 and no quality gives "4", "50" and "-"; a tier without a count gives "0".
TrophyLine GetTrophyLine(const records::TrophySummary& summary,
                         const std::map<int, std::int64_t>& totals, int tier) {
    const auto count = summary.num_rarity.find(tier);
    const auto total = totals.find(tier);
    const auto quality = summary.ave_quality.find(tier);
    return {count == summary.num_rarity.end() ? "0" : std::to_string(count->second),
            tier == 14 || total == totals.end() ? "--" : std::to_string(total->second),
            quality == summary.ave_quality.end() ? "-" : textForm(numberValue(quality->second))};
}

// Reads the whole summary and content record for a single line; a loop over tiers does better to
// read both once and call the overload above, as GetTrophySummary does.
TrophyLine GetTrophyLine(const json& summary, int tier) {
    return GetTrophyLine(records::readTrophySummary(summary),
                         records::readContentFace(GameContent::info).total_rarity, tier);
}

std::shared_ptr<display::Group> GetTrophySummary(const json& summary,
                                                 const TrophySummaryOptions& options) {
    return GetTrophySummary(records::readTrophySummary(summary), options);
}

std::shared_ptr<display::Group> GetTrophySummary(const records::TrophySummary& summary,
                                                 const TrophySummaryOptions& options) {
    auto panel = display::newGroup();
    // The frame's height is fixed while the plate grows by 15 per tier. With 12 tiers the plate
    // ends at 20 + 205 = 225, inside the frame's 240; a 13th would just reach the edge and a 14th
    // would pass it.
    GetRowFrame(*panel, 12 * 20, true);
    put(*panel, centerText("Trophy Case", scale320(gameWidth() / 2, true), 10, 16, false, {}, {},
                           kMisoBold));
    const double headings = 30;
    // The rarity colours are the game's own; on the panel's brown most of them fade, and so do
    // the small headings.
    const double rows = 15 * static_cast<double>(kTrophyTiers.size());
    NewPlate(*panel, 14, headings - 10, gameWidth() - 28, rows + 25, Plate::dark);
    put(*panel, leftText("Rarity", 20, headings, 13, false, cl_infotext, {}, kMisoBold));
    put(*panel, centerText("Quantity", 150, headings, 13, false, cl_infotext, {}, kMisoBold));
    put(*panel, centerText("Avg. Quality", 250, headings, 13, false, cl_infotext, {}, kMisoBold));
    double y = headings + 19;
    const auto totals = records::readContentFace(GameContent::info).total_rarity;
    for (int tier : kTrophyTiers) {
        const TrophyLine line = GetTrophyLine(summary, totals, tier);
        put(*panel,
            leftText(GetRarityName(tier), 20, y, 15, false, GetRarityColor(tier), {}, kMiso));
        // The count ends at 150 and the total starts there, so the slashes line up in every row
        // however long the numbers are.
        put(*panel, rightText(line.count, 150, y, 15, false, cl_infotext, {}, kMiso));
        put(*panel, leftText(" / " + line.total, 150, y, 15, false, cl_infotext, {}, kMiso));
        put(*panel, centerText(line.quality, 250, y, 15, false, cl_infotext, {}, kMiso));
        if (!options.tap_destination.empty()) {
            // The area is centred on the line's y and as tall as the line step, so neighbours meet
            // without overlapping: the first line at 49 takes 41.5 to 56.5, and the next starts at
            // 56.5.
            auto area = GetTapArea(*panel, scale320(20), y - 7.5, scale320(100), 15);
            area->addEventListener(
                "tap", [page = options.tap_destination, tier](const display::TouchEvent&) {
                    GamePages::ChangePage(page, std::make_shared<json>(json{{"rarity", tier}}));
                    return true;
                });
        }
        y += 15;
    }
    return panel;
}

// An id without a text form is refused before the search, as it would otherwise match a completed
// entry that has none either. When completedIds is an object, its values are compared and not its
// keys.
bool IsAchievementComplete(const json& id, const json& completedIds) {
    const std::string wanted = idText(id);
    if (wanted.empty() || (!completedIds.is_array() && !completedIds.is_object())) {
        return false;
    }
    return std::any_of(completedIds.begin(), completedIds.end(),
                       [&wanted](const json& done) { return idText(done) == wanted; });
}

std::shared_ptr<display::Group> GetGuildAchievements(const json& completedIds) {
    auto group = display::newGroup();
    put(*group, leftText("Achievements", 0, 0, 18, false, cl_infotext, {},
                         TextOptions{.font = "Miso-Bold"}));
    const json& achievements = field(GameContent::info, "achievements_guild");
    const double rowHeight = num(game_config["nug_height_small"]);
    const double count = achievements.is_array() ? static_cast<double>(achievements.size()) : 0;
    // Rows start 5 units below the box's top, and the box ends 10 below the last row step. With a
    // row height of 30 and three entries the box is 105 high and the rows stand at 20, 50 and 80.
    // Without a list only the heading and a box 15 high remain.
    auto box = display::newRect(group.get(), 0, 15, scale320(300), rowHeight * count + 15);
    box->setFillColor({0, 0, 0, 0});
    box->setStrokeColor(cl_rowstroke.color());
    box->setStrokeWidth(1);
    double y = 15 + 5;
    for (const json& entry : achievements.is_array() ? achievements : json::array()) {
        ActionNugSmallOptions options;
        if (IsAchievementComplete(field(entry, "id"), completedIds)) {
            options.bg_color = cl_green;
            options.complete_achievement = true;
        }
        auto row = GetActionNugSmall(field(entry, "name"), field(entry, "quote"), options);
        row->setPosition(0, y);
        group->insert(row);
        y += rowHeight;
    }
    return group;
}

// Of the options, only height and stroke count here.
std::shared_ptr<display::Group> GetEmptyRow(const TextRowOptions& options) {
    auto row = display::newGroup();
    GetRowFrame(*row, options.height, options.stroke);
    put(*row, centerText(" - Empty Slot - ", scale320(gameWidth() / 2, true),
                         options.height / 2 - 1, 14, false, cl_passivetext));
    return row;
}

// The frame is one unit shorter than options.height, so rows stacked at that height keep a thin
// gap between them.
std::shared_ptr<display::Group> GetTextItemRow(const json& label, const TextRowOptions& options) {
    auto row = display::newGroup();
    GetRowFrame(*row, options.height - 1, options.stroke);
    const double middle = options.height / 2 - 1;
    const bool hasSubtitle = !options.subtitle.empty();
    put(*row, leftText(label, 40, hasSubtitle ? middle - 6 : middle, 14, false, cl_infotext, 300));
    if (hasSubtitle) {
        auto subtitle = put(*row, leftText(options.subtitle, 43, 0, 10, false,
                                           options.subtitle_color.value_or(cl_infotext), 300));
        // The subtitle's height is known only once it is built, so it is created at 0 and then
        // moved. In a row 40 high, a subtitle 12 high is centred at 40 - 5 - 6 = 29.
        subtitle->setY(options.height - 5 - subtitle->contentHeight() / 2);
    }
    if (!options.hide_button) {
        forwardArrow(*row, middle);
    }
    row->data()["_is_tapable"] = true;
    return row;
}

// The wrapped words are built first because their height sets the box's, but inserted after the
// frame so that its fill lies beneath them. options.height is not used.
std::shared_ptr<display::Group> GetStretchyTextItemRow(const json& text,
                                                       const TextRowOptions& options) {
    auto row = display::newGroup();
    const bool hasSubtitle = !options.subtitle.empty();
    auto words =
        util::wrappedText(shownText(text), 45, 13, std::nullopt, cl_infotext, scale320(18));
    const double wordsHeight = words->contentHeight();
    const double boxHeight = wordsHeight + (hasSubtitle ? 20 : 0);
    auto box = GetRowFrame(*row, boxHeight, options.stroke);
    // Replaces the invisible fill that GetRowFrame sets.
    box->setFillColor(cl_contentbg.color(50));
    row->insert(words);
    words->setY(5);
    if (hasSubtitle) {
        auto subtitle = put(*row, leftText(options.subtitle, 18, 0, 10, false,
                                           options.subtitle_color.value_or(cl_infotext), 300));
        subtitle->setY(3 + subtitle->contentHeight() / 2);
    }
    row->data()["box_height"] = boxHeight;
    return row;
}

int GetPageCount(double total, double perPage) {
    // A page size of 0 would divide by zero; no total leaves one empty page.
    const double size = std::max(1.0, perPage);
    // A started page counts as a whole one: 21 entries at 10 per page give 3 pages. A total of 0
    // gives 0 and is raised to 1.
    return wholeWithin(std::ceil(total / size), 1, std::numeric_limits<int>::max());
}

// The page index starts at 0 and the label shows it plus one. With 25 entries at 10 per page, page
// 2 reads "3", ">" is off and "<" calls onPage(1). The paginator does not update itself after a
// tap.
std::shared_ptr<display::Group> GetPaginator(double total, double perPage, int page,
                                             std::function<void(int)> onPage) {
    auto paginator = display::newGroup();
    const int pages = GetPageCount(total, perPage);
    const auto button = [&](const std::string& label, bool works, int target, double left) {
        auto b =
            GetButton(label, 30, 28, {.color = works ? "good" : "inactive", .shiny_mode = false});
        paginator->insert(b);
        b->setX(scale320(left));
        // The plate goes in at the label's place inside the button, so the label is no longer
        // child 1 afterwards.
        if (!works) {
            // White on the inactive grey is too faint to read.
            PlateBehind(b->child(1), Plate::dark);
        }
        if (works) {
            b->addEventListener("tap", [onPage, target](const display::TouchEvent&) {
                if (onPage) {
                    onPage(target);
                }
                return true;
            });
        }
        return b;
    };
    button("<", page > 0, page - 1, 0);
    // The page number is passed as not working, which gives it the inactive look and no tap
    // listener.
    button(std::to_string(page + 1), false, page, 30);
    button(">", page + 1 < pages, page + 1, 60);
    return paginator;
}

}  // namespace GameUtils
