/*
 * Moves the player around the dark map and keeps the page's views in step with it. The position,
 * facing and map live as JSON in ::user::info["darkrakkle"]; functions here read them through a
 * typed copy and write to the JSON itself. A tap on the pad calls darkRakkleMove, which steps or
 * turns, then places the marks and plays the sounds from the newly written place. The views are
 * reached through handles in one shared state and are skipped when they are gone. setDarkRakkle
 * has to run before moves can have an effect.
 */
#include "earlier/user-darkrakkle.hpp"

#include <array>

#include "earlier/dark-map.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/earlier.hpp"

namespace earlier::user {
namespace {

using nlohmann::json;

constexpr double kTile = GameUtils::kMapTile;

// One key of the pad. It sets either `direction` for a step or `turn` for a turn, as
// darkRakkleMove takes them; a key with neither is for show.
struct PadControl {
    // The offsets give the key's centre, not its corner.
    double dx, dy, width, height;
    const char* label;
    std::optional<std::string> direction, turn;
};

// Offsets from the centre of the game area.
const PadControl kPad[] = {
    {0, 0, 40, 40, "Use", std::nullopt, std::nullopt},
    {0, -40, 40, 40, "Forward", "forward", std::nullopt},
    {0, 40, 40, 40, "Backward", "backward", std::nullopt},
    {0, 70, 40, 20, "v", std::nullopt, "backward"},
    {-40, 0, 40, 40, "Left", "left", std::nullopt},
    {-70, 0, 20, 40, "<", std::nullopt, "left"},
    {40, 0, 40, 40, "Right", "right", std::nullopt},
    {70, 0, 20, 40, ">", std::nullopt, "right"},
};

// Turns the centre into the corner the rectangle needs. The "<" key, 20 wide at -70, spans -80 to
// -60 from the middle and so meets the "Left" key, which spans -60 to -20.
void addControl(engine::display::Group& pad, const PadControl& control) {
    namespace display = engine::display;
    const double x = gameWidth() / 2 + control.dx;
    const double y = gameHeight() / 2 + control.dy;
    auto key = display::newRect(&pad, x - control.width / 2, y - control.height / 2, control.width,
                                control.height);
    key->setFillColor({200, 200, 200, 255});
    // Made a std::string so that the text is compared and not the pointers.
    const bool use = std::string(control.label) == "Use";
    auto label =
        display::newText(&pad, control.label, x, y,
                         use ? display::kSystemFontBold : display::kSystemFont, use ? 12 : 10);
    label->setColor({0, 0, 0, 255});
    if (use) {
        return;
    }
    key->addEventListener("tap", [control](const display::TouchEvent&) {
        darkRakkleMove(control.direction, control.turn);
        return true;
    });
}

// The player's place as the player record keeps it, which the moves below write.
json* rakkle() {
    // Tested before the lookup, because operator[] on a JSON object would create a missing
    // "darkrakkle" entry. The result points into the player record, so writes through it are
    // lasting.
    return records::readDarkRakkle(::user::info) ? &::user::info["darkrakkle"] : nullptr;
}

// Reads the record afresh on each call and returns a copy, which keeps its values while the record
// is being changed.
records::DarkRakkle place() {
    return records::readDarkRakkle(::user::info).valueOr();
}

// The pointer leads into `map` and is good only as long as that map lives; null means there is no
// tile under this key.
const records::MapTile* tileOf(const records::DarkMap& map, const std::string& key) {
    auto tile = map.tiles.find(key);
    return tile == map.tiles.end() ? nullptr : &tile->second;
}

std::string groundHere(const records::DarkRakkle& here) {
    const records::MapTile* tile = tileOf(here.map, GameUtils::tile_string(here.x, here.y));
    return tile ? tile->ground : std::string();
}

// Reads the facing and the ground from the record itself, so a move must be written before this is
// called. Without a readable record or a live console it does nothing.
void writeConsole(const std::string& what) {
    const records::Read<records::DarkRakkle> here = records::readDarkRakkle(::user::info);
    auto console =
        darkRakkleState().darkrakkle ? darkRakkleState().darkrakkle->console.lock() : nullptr;
    if (!here || !console) {
        return;
    }
    const std::array<std::string, 3> lines = {what, "Facing " + here->facing,
                                              "Underfoot: " + groundHere(*here)};
    // The console's texts are named from 1, so lines[0] goes to "line1"; a name that is not a text
    // is passed over.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line = std::dynamic_pointer_cast<engine::display::Text>(
            console->ref("line" + std::to_string(i + 1)));
        if (line) {
            line->setText(lines[i]);
        }
    }
}

// Walls to the left and right have sounds of their own, while forward and backward share "wall".
void bump(const std::string& direction) {
    const char* sound = direction == "left"    ? "wall_left"
                        : direction == "right" ? "wall_right"
                                               : "wall";
    playSound(GameUtils::MapSound(sound));
    writeConsole("A wall blocks the way.");
}

void standOn(json& record, const std::string& key, bool on) {
    record["map"]["tiles"][key]["hasUser"] = on;
}

// False when a wall or the edge is in the way.
bool step(json& record, const std::string& direction) {
    // `tile` below points into this copy, so it stays usable while the record is written.
    const records::DarkRakkle here = place();
    // The direction is relative to the facing, so the neighbours are worked out from the facing
    // first. A result with no tile key is treated like a wall.
    const json target =
        field(field(GameUtils::orient_coordinates(here.x, here.y, here.facing), direction), "tile");
    const records::MapTile* tile =
        target.is_string() ? tileOf(here.map, target.get<std::string>()) : nullptr;
    if (!target.is_string() || (tile && tile->ground == "wall")) {
        bump(direction);
        return false;
    }
    // The flag leaves the old tile before it is set on the new one, and the old key has to come
    // from the copy's x and y.
    standOn(record, GameUtils::tile_string(here.x, here.y), false);
    standOn(record, target.get<std::string>(), true);
    record["x"] = tile ? json(tile->x) : json();
    record["y"] = tile ? json(tile->y) : json();
    writeConsole("You step " + direction + ".");
    return true;
}

// Only the facing changes. The new one is the absolute direction that lies on the side `way` as
// seen from the old facing.
void turn(json& record, const std::string& way) {
    const records::DarkRakkle here = place();
    const json sides = GameUtils::orient_coordinates(here.x, here.y, here.facing);
    record["facing"] = field(field(sides, way), "direction");
    writeConsole("You turn " + way + ".");
}

}  // namespace

// One state for the whole program, created on the first call and handed out by reference, so what
// the page stores is what the functions here see.
DarkRakkleState& darkRakkleState() {
    static DarkRakkleState state;
    return state;
}

void setDarkRakkle(json map) {
    // The spot is drawn and its tile marked before the map is moved into the record, since `map`
    // must not be used after that.
    json spot = GameUtils::random_coords(map, GameUtils::MapDraws(), true, true);
    map["tiles"][GameUtils::tile_string(spot["x"], spot["y"])]["hasUser"] = true;
    ::user::info["darkrakkle"] = {
        {"map", std::move(map)}, {"x", spot["x"]}, {"y", spot["y"]}, {"facing", "up"}};
}

void setDarkRakkleBG() {
    auto bg = darkRakkleState().darkrakkle ? darkRakkleState().darkrakkle->bg.lock() : nullptr;
    if (bg) {
        bg->setFillColor({0, 0, 0, 255});
    }
}

void setDarkRakkleConsole() {
    writeConsole("You stand in the dark.");
}

// If both arguments are given, the step wins and the turn is ignored.
void darkRakkleMove(const std::optional<std::string>& direction,
                    const std::optional<std::string>& turnTo) {
    json* record = rakkle();
    if (!record) {
        return;
    }
    if (direction) {
        // A blocked step ends here: the wall's sound and message have been given, and neither
        // marks nor cues of the place follow.
        if (!step(*record, *direction)) {
            return;
        }
    } else if (turnTo) {
        turn(*record, *turnTo);
    } else {
        return;
    }
    placeDarkRakkleMarks();
    // Read again after the move, so the cues belong to the new tile and facing.
    const records::DarkRakkle here = place();
    GameUtils::play_sounds(here.map, here.x, here.y, here.facing);
}

void placeDarkRakkleMarks() {
    const records::Read<records::DarkRakkle> here = records::readDarkRakkle(::user::info);
    if (!here || !darkRakkleState().darkrakkle) {
        return;
    }
    // The centre of the tile: x = 2 gives 2.5 tiles from the left. Facing right then puts the
    // facing mark at 2.75 tiles.
    const double cx = kTile * here->x + kTile / 2;
    const double cy = kTile * here->y + kTile / 2;
    if (auto mark = darkRakkleState().darkrakkle->user.lock()) {
        mark->setPosition(cx, cy);
    }
    const std::string& facing = here->facing;
    // y grows downwards, so "up" is -1. A facing outside the four words leaves both at 0 and the
    // facing mark on the centre.
    const double dx = facing == "left" ? -1 : facing == "right" ? 1 : 0;
    const double dy = facing == "up" ? -1 : facing == "down" ? 1 : 0;
    if (auto mark = darkRakkleState().darkrakkle->user_direction.lock()) {
        mark->setPosition(cx + dx * kTile / 4, cy + dy * kTile / 4);
    }
}

}  // namespace earlier::user

namespace earlier::GameUtils {

// The keys are placed by game area coordinates inside the group, so the group has to stay at the
// origin for the pad to be centred.
std::shared_ptr<engine::display::Group> GetMovementControls() {
    auto pad = engine::display::newGroup();
    for (const user::PadControl& control : user::kPad) {
        user::addControl(*pad, control);
    }
    return pad;
}

}  // namespace earlier::GameUtils
