#pragma once

#include "engine/display.hpp"
#include "models/model-user/fights.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/records/opponent.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Rows of players, guilds and guild data. Every builder returns a group that the caller
// positions, inserts and, where it wants, makes tappable.
namespace GameUtils {

// The plain rows' frame: a box inset (content units) from either side, invisible fill, a 1-unit
// cl_rowstroke outline with stroke.
std::shared_ptr<engine::display::Rect> GetRowFrame(engine::display::Group& row, double height,
                                                   bool stroke, double inset = 10);

// A transparent hit area, red while debug_taplisteners is on.
std::shared_ptr<engine::display::Rect> GetTapArea(engine::display::Group& parent, double left,
                                                  double top, double width, double height);

// The arena's difficulty icon of an opponent for the player.
std::string GetDifficultyIcon(const user::FightSums& opponent, const user::FightSums& player);

// The name a player row shows: the user name, or a neutral placeholder (never an e-mail
// address), after "[tag] " when the player is in a guild.
std::string GetUserRowName(const records::OpponentRecord& opponent);
std::string GetUserRowName(const nlohmann::json& opponent);

struct UserRowOptions {
    nlohmann::json rank;  // null: none
    std::function<void(const engine::display::TouchEvent&)> tap;
    std::string button;
    bool hide_button = false;
    std::function<bool(const engine::display::TouchEvent&)> row_tap;
    // Under the name, each when given; the name moves up to make room.
    std::string tag_line, tag_line2;
    std::optional<ColorTriple> name_color;  // absent: green for the player, else cl_infotext
};

std::shared_ptr<engine::display::Group> GetUserRow(const records::OpponentRecord& opponent,
                                                   const UserRowOptions& options = {});
std::shared_ptr<engine::display::Group> GetUserRow(const nlohmann::json& opponent,
                                                   const UserRowOptions& options = {});

struct RowOptions {
    bool stroke = false;
    double height = 30;
    double inset = 10;  // the frame's distance from either side, content units
};

// The guild list's header, its labels fitted inside its frame; a tap on a label reopens
// "guild_list" in that label's order.
std::shared_ptr<engine::display::Group> GetGuildHeaderRow(const RowOptions& options = {});

struct GuildRowOptions {
    bool stroke = false;
    double height = 30;
    nlohmann::json rank;  // null: none
    bool show_button = false;
    double inset = 10;  // the frame's distance from either side, content units
};

std::shared_ptr<engine::display::Group> GetGuildRow(const nlohmann::json& guild,
                                                    const GuildRowOptions& options = {});

std::shared_ptr<engine::display::Group> GetRegistryNoteRow(const nlohmann::json& note,
                                                           const RowOptions& options = {});

struct MonsterRowOptions {
    bool stroke = false;
    double height = 40;
    bool active_job = false;
    double deadline = 0;
    std::optional<ColorTriple> req_color;  // absent: cl_infotext
    bool hide_button = false;
    // The summon's trinkle types keyed by id as text (GetByIdlistHash of GameTrinkletype);
    // absent: the row looks them up in the content database.
    std::optional<nlohmann::json> trinkle_types;
};

// "Deadline: <time left>", or "Deadline: passed" once it is over.
std::string GetDeadlineText(double deadline);

// "Requires: " and one "<name> (<count>)" per summon entry, in the summon's order; a type
// missing from trinkleTypes reads "????".
std::string GetRequirementsText(const nlohmann::json& summon, const nlohmann::json& trinkleTypes);

std::shared_ptr<engine::display::Group> GetMonsterRow(const nlohmann::json& jobType,
                                                      const MonsterRowOptions& options = {});

}  // namespace GameUtils
