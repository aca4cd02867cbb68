#pragma once

#include "model-user.hpp"
#include "models/model-user/actions.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The player's side of guilds (the list, applying, inviting, leaving, founding, the bank, the
// guild jobs), the leaderboards, the trophy lists, the player search and the tutorial flag.
namespace user {

// The orders the guild list offers; the last is the default.
inline constexpr std::array<std::string_view, 4> kGuildOrders = {
    "shortname asc", "name asc", "num_members desc", "num_achievements desc"};
inline constexpr std::string_view kDefaultGuildOrder = kGuildOrders.back();

// The order as it goes out: an offered one as given, anything else the default.
std::string guildOrder(const nlohmann::json& order);

// One page of the guild list; a failure lands on home with the error.
void getGuilds(const nlohmann::json& order, int size, int start, int page);
void guildApply(const nlohmann::json& guildId);
void guildInvite(const nlohmann::json& playerId);
// Closes the confirmation when the reply comes.
void guildRemoveSelf();

// The guild dialogs: each sends its fields as typed (an absent one is left out) and writes a
// refusal into the form's `error`, leaving the dialog open.
void createGuild(const std::optional<std::string>& name, const std::optional<std::string>& tag);
// Nothing without a dialog form; deposits the money to the form's `guild_id`.
void giveGuildGold(const std::optional<std::string>& money, ActionOptions options = {});
void takeGuildGold(const std::optional<std::string>& money, ActionOptions options = {});

// Guild jobs; without an onComplete the job screens open.
void summonMonster(const nlohmann::json& jobTypeId, const nlohmann::json& trinkleIds,
                   ActionOptions options = {});
void attackMonster(const nlohmann::json& jobId, const nlohmann::json& trinkleIds,
                   ActionOptions options = {});

// Leaderboards and trophy lists; a null rarity means every rarity. Each cache is registered for
// the clean-up of temporary data; a failure lands on home with the error. The leaderboards keep
// what they asked beside their list (`leaders_asked`, `strength_leaders_asked`), and a reply
// without its `leaders` raises BadReply.
void getLeaders(const nlohmann::json& rarity, const std::string& type);
void getStrengthLeaders(const nlohmann::json& rarity = nullptr);
void getTrophies(const nlohmann::json& rarity = nullptr);
// Null: the player's own. A failure only shows the error.
void getFeaturedTrophies(const nlohmann::json& playerId = nullptr);

// Records that the tutorial is done (true or 1) or not (false, 0, absent), without the
// indicator; a refusal changes nothing. A call while one is under way sends nothing. A success
// merges the reply and reopens the page on show, unless a modal is open.
void setTutorial(const nlohmann::json& value = nullptr);

}  // namespace user

namespace UserUtils {

// The "Find User" dialog's search: one match opens its scouting report, none or several the
// player list. On any failure the dialog's search field shows again, with the error text in the
// form's `response`.
void SearchUsers(const std::string& name);

}  // namespace UserUtils
