#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "kit/item-rows.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/opponent.hpp"

// The opponent page ("Scouting Report"): another player's name, strength and equipped trinkles
// with what the player can do to them (attack, trade, message, favourite, guild invite, trophy
// case), in the modes "scouting", "mingling", "leaderboard" and "trade"; after a fight its outcome
// with the loser's trinkles to take or trash; and the hostile met while rakkling, fought or fled.
namespace GamePages {

// The record a build shows: the hostile of the player record (with an empty `user_data`) for type
// "hostile"; else the arena's entry of `opponent_id` (the last of several), or `opponent`. None
// when there is none or its id is no player's. Equipped entries without fields are left out.
std::optional<records::OpponentRecord> OpponentRecordFor(const nlohmann::json& params,
                                                         const nlohmann::json& record);

// "[<tag>] <name>", "????" for a player without a name; a hostile's name alone.
std::string OpponentName(const records::OpponentRecord& opponent, bool hostile);
// True while `protect_timeout` (0 when absent or no number) lies after now, the device clock in
// seconds.
bool OpponentProtected(const records::OpponentRecord& opponent, std::int64_t now);
bool OpponentProtected(const nlohmann::json& opponent, std::int64_t now);
// True when the id is one of the favourites (sent as one comma-separated text).
bool IsFavorite(std::optional<records::Id> id, const std::vector<records::Id>& favs);
bool IsFavorite(const nlohmann::json& id, const nlohmann::json& favs);

// What a build is showing, as the decisions read it.
struct OpponentView {
    std::string mode = "scouting";
    bool hostile = false;
    std::string outcome;  // "win", "loss" or "" before a fight
    bool own = false;     // the player's own record
    bool fullMode = false;
    bool isProtected = false;
    bool trading = false;  // the outbox holds a trade to this player
    bool favorite = false;
    bool guildOfficer = false;  // the player is master or officer of a guild
    bool summary = false;       // the record has a trophy summary
};
// From the params, the record shown and the player's face (the outbox through
// user::isTradingWith), at the device time now.
OpponentView OpponentViewFor(const nlohmann::json& params, const records::OpponentRecord& opponent,
                             std::int64_t now);

struct OpponentControls {
    bool nameAttack = false;  // the "hostile_fight" button with "Attack" beside the name
    enum class Trade { None, Propose, Cancel };
    Trade nameTrade = Trade::None;  // "Propose Trade" or "Cancel Trade" beside the name
    bool rowAttack = false;         // "Attack" in the control row
    bool rowPropose = false;        // "Propose Trade" in the control row
    bool message = false;           // "Message" and the favourite toggle
    bool fightFlee = false;         // the hostile's fight and flee buttons
    bool trophyCase = false;        // the trophy case and "View Featured Trophy Trinkle"
    bool guildInvite = false;
    enum class Action { None, Trade, TakeOrTrash, Take, TrophyButton };
    Action action = Action::None;
    // A tap on one of the shown trinkles: nothing, toggles it (a trade) or makes it the one
    // choice (a won fight).
    enum class Pick { None, Several, One };
    Pick pick = Pick::None;
    bool ownTrinkles = false;  // the player's own rows to choose from
    bool masked = false;       // the hostile's trinkles as "?"
    bool fadeHome = false;     // a lost hostile fight fades to home
    bool operator==(const OpponentControls&) const = default;
};
// The live screen offers attacks and trades in full mode only (fullModeOnly); the earlier one in
// every mode.
OpponentControls OpponentControlsFor(const OpponentView& view, bool fullModeOnly = true);

// What a tap that chooses does to a row of the shown player's trinkles, or nothing.
std::function<void(GameUtils::ItemRow&)> OpponentPick(const OpponentControls& controls,
                                                      const nlohmann::json& id);
// The same on one of the player's own: toggled in a trade, else the one choice, cleared again.
std::function<void(GameUtils::ItemRow&)> OwnPick(bool trading, const nlohmann::json& id);
// The player's own rows to choose from: a trade's equipped and bag trinkles, after a win the
// equipped ones, in display order, then empty slots (null) up to `numslots`.
std::vector<nlohmann::json> OwnTrinkleRows(bool trading);
// The one-field dialog of a trade's gold, side "requested" or "offered".
void ShowTradeGoldDialog(const std::string& side);
// The page variables of the mode's choices, as a build starts.
void EnterOpponentSelections(const nlohmann::json& mode);
// No record to show: fetches `opponent_id` into a reopening that carries the record fetched,
// and leaves that reopen for home when it is no record; without an id opens "arena" with
// "Opponent not found" ("Trinkler not found" in mode "trade").
PageGroup ShowWithoutOpponent(const nlohmann::json& params);

// The outcome banner's title and line, the line of a loss picked from the taunts; none before a
// fight.
struct OpponentBanner {
    std::string title;
    std::string line;
};
const std::vector<std::string>& OpponentTaunts();
std::optional<OpponentBanner> OpponentBannerFor(const OpponentView& view, std::size_t taunt);

PageGroup opponent_detail(const PageParams& params);

}  // namespace GamePages
