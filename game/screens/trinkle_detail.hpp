#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/catalogue.hpp"
#include "runtime/records/trinkle.hpp"

// The trinkle detail page: a trinkle against its type (stats, bonus, research and quality life)
// with the owner's workbench, trophy-case, use and feature actions, and the way to its history.
// The type comes from the content database; a missing one is fetched first.
namespace GamePages {

// The trinkle the params name: `item_id` (looked up among the player's equipped, then stashed
// trinkles), else `item`; none when there is none or it has no id.
std::optional<records::TrinkleRecord> DetailTrinkle(const nlohmann::json& params);

// The trinkle's value over the type's: "+4", "-3" or "0", with thousands separators.
std::string DetailBonus(double value, double typeValue);
// The quote's size: 13, 12 beyond 45 characters (UTF-8 code points), 11 beyond 50.
double DetailQuoteSize(const std::string& quote);
// The share of the life bar filled: life over the content's life per quality (10 without one),
// raised to the life when that is larger; never beyond the bar nor below it.
double DetailLifeFill(double life, std::optional<double> lifePerQuality);
// "Research Progress: 40%", or "Research: 40%" in the trophy case.
std::string DetailResearchText(const records::TrinkleRecord& trinkle);

// The owner's controls of the trinkle.
enum class DetailActions { None, Use, Workbench, Feature };
DetailActions DetailActionsFor(const records::TrinkleRecord& trinkle,
                               std::optional<records::Id> playerId, bool special, bool usable);
// The use button's image: "energydrink" for an energy drink, else "Use_It".
std::string DetailUseImage(const records::TrinkleRecord& trinkle);
// "Repair Item" at quality 0, else "Upgrade Item".
std::string DetailUpgradeLabel(const records::TrinkleRecord& trinkle);
// Why the repair kit (or the research potion) cannot be used on the trinkle: the first failing
// test's text and the name of the deferred tap that shows it; nothing when it can be used. The
// button looks disabled from the start when there is a reason. The earlier screen still upgrades
// at quality 5.
enum class DetailScreen { Live, Earlier };
struct Refusal {
    std::string timer;
    std::string text;
    bool operator==(const Refusal&) const = default;
};
std::optional<Refusal> UpgradeRefusal(const records::TrinkleRecord& trinkle,
                                      const nlohmann::json& repairKit,
                                      DetailScreen screen = DetailScreen::Live);
std::optional<Refusal> ResearchRefusal(const records::TrinkleRecord& trinkle,
                                       const nlohmann::json& researchPotion);
// What a tap on "add to trophy case" does.
enum class TrophyStep { Refuse, Confirm, Put };
TrophyStep DetailTrophyStep(const records::TrinkleRecord& trinkle);
// The question before a fine trinkle goes into the trophy case; "Yes" puts it there.
void ConfirmTrophy(records::Id id);
// True when the trinkle's id is among the featured trophy ids.
bool DetailFeatured(const records::TrinkleRecord& trinkle,
                    const std::vector<records::Id>& featuredIds);

// The trinkle the params name and its type, when the page can show them. Otherwise the page has
// gone home with the error, or the type's fetch has started, whose reply reopens the page with
// `api_call` (`fetching` set).
struct DetailOpening {
    records::TrinkleRecord trinkle;
    std::optional<records::TrinkleTypeRow> type;
    bool fetching = false;
    bool shown() const { return type.has_value(); }
};
DetailOpening OpenDetail(const PageParams& params);

PageGroup trinkle_detail(const PageParams& params);

}  // namespace GamePages
