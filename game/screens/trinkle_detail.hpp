#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"

// The trinkle detail page: a trinkle against its type (stats, bonus, research and quality life)
// with the owner's workbench, trophy-case, use and feature actions, and the way to its history.
// The type comes from the content database; a missing one is fetched first.
namespace GamePages {

// The trinkle the params name: `item_id` (looked up among the equipped, then the stashed
// trinkles), else `item`; null when there is none.
nlohmann::json DetailTrinkle(const nlohmann::json& params, const nlohmann::json& record);

// The trinkle's value over the type's: "+4", "-3" or "0", with thousands separators.
std::string DetailBonus(const nlohmann::json& value, const nlohmann::json& typeValue);
// The quote's size: 13, 12 beyond 45 characters, 11 beyond 50.
double DetailQuoteSize(const std::string& quote);
// The share of the life bar filled: life over the content's life per quality (10 without one),
// raised to the life when that is larger; never beyond the bar nor below it.
double DetailLifeFill(const nlohmann::json& life, const nlohmann::json& lifePerQuality);
// "Research Progress: 40%", or "Research: 40%" in the trophy case.
std::string DetailResearchText(const nlohmann::json& trinkle);

// The owner's controls of the trinkle.
enum class DetailActions { None, Use, Workbench, Feature };
DetailActions DetailActionsFor(const nlohmann::json& trinkle, const nlohmann::json& playerId,
                               bool special, bool usable);
// The use button's image: "energydrink" for an energy drink, else "Use_It".
std::string DetailUseImage(const nlohmann::json& trinkle);
// "Repair Item" at quality 0, else "Upgrade Item".
std::string DetailUpgradeLabel(const nlohmann::json& trinkle);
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
std::optional<Refusal> UpgradeRefusal(const nlohmann::json& trinkle,
                                      const nlohmann::json& repairKit,
                                      DetailScreen screen = DetailScreen::Live);
std::optional<Refusal> ResearchRefusal(const nlohmann::json& trinkle,
                                       const nlohmann::json& researchPotion);
// What a tap on "add to trophy case" does.
enum class TrophyStep { Refuse, Confirm, Put };
TrophyStep DetailTrophyStep(const nlohmann::json& trinkle);
// The question before a fine trinkle goes into the trophy case; "Yes" puts it there.
void ConfirmTrophy(const nlohmann::json& id);
// True when the trinkle's id is among the featured trophy ids (as numbers).
bool DetailFeatured(const nlohmann::json& trinkle, const nlohmann::json& featuredIds);

// The trinkle the params name and its type, when the page can show them. Otherwise the page has
// gone home with the error, or the type's fetch has started, whose reply reopens the page with
// `api_call` (`fetching` set).
struct DetailOpening {
    nlohmann::json trinkle;
    nlohmann::json type;
    bool fetching = false;
    bool shown() const { return !type.is_null(); }
};
DetailOpening OpenDetail(const PageParams& params);

PageGroup trinkle_detail(const PageParams& params);

}  // namespace GamePages
