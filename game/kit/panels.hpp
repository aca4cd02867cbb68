#pragma once

#include "engine/display.hpp"
#include "kit/plates.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/records/player.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Summary panels and plain text rows. Every builder returns a group that the caller positions
// and inserts.
namespace GameUtils {

// The tiers of the trophy case, in the order it lists them.
extern const std::vector<int> kTrophyTiers;

// One line of the trophy case: the count, " / " with the tier's total ("--" for tier 14 and for
// a total the content lacks), and the average quality ("-" when the summary has none).
struct TrophyLine {
    std::string count;
    std::string total;
    std::string quality;
};
// totals: the content record's trinkle types by rarity tier.
TrophyLine GetTrophyLine(const records::TrophySummary& summary,
                         const std::map<int, std::int64_t>& totals, int tier);
TrophyLine GetTrophyLine(const nlohmann::json& summary, int tier);

struct TrophySummaryOptions {
    std::string tap_destination;  // "": the tier names are not tappable
};

std::shared_ptr<engine::display::Group> GetTrophySummary(const records::TrophySummary& summary,
                                                         const TrophySummaryOptions& options = {});
std::shared_ptr<engine::display::Group> GetTrophySummary(const nlohmann::json& summary,
                                                         const TrophySummaryOptions& options = {});

// True when the achievement's id as text is among the completed ids.
bool IsAchievementComplete(const nlohmann::json& id, const nlohmann::json& completedIds);

// The guild's achievements of the content record, one small menu row each, completed ones green.
std::shared_ptr<engine::display::Group> GetGuildAchievements(const nlohmann::json& completedIds);

struct TextRowOptions {
    bool stroke = false;
    double height = 10;
    std::string subtitle;
    std::optional<ColorTriple> subtitle_color;  // absent: cl_infotext
    bool hide_button = false;
};

std::shared_ptr<engine::display::Group> GetEmptyRow(const TextRowOptions& options = {});
std::shared_ptr<engine::display::Group> GetTextItemRow(const nlohmann::json& label,
                                                       const TextRowOptions& options = {});
// A forum post whose box grows with its text; the group's data carries `box_height`.
std::shared_ptr<engine::display::Group> GetStretchyTextItemRow(const nlohmann::json& text,
                                                               const TextRowOptions& options = {});

// At least one page, so an empty list still reads "1" with nothing after it.
int GetPageCount(double total, double perPage);

// "<", the page number and ">"; a working arrow calls onPage with the new page index.
std::shared_ptr<engine::display::Group> GetPaginator(double total, double perPage, int page,
                                                     std::function<void(int)> onPage);

}  // namespace GameUtils
