#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The store's offers, the achievements and the tutorial steps, and the small face of the content
// record that the home, store, achievements, menu and tutorial screens read.
namespace records {

// One store offer.
struct BuyableRecord {
    Id id = 0;  // the trinkle type the offer buys
    std::string name;
    std::string quote;
    std::string type;
    std::int64_t cost = 0;          // gold
    std::int64_t cost_premium = 0;  // premium cash
    int rarity = 0;
};
// Incomplete without an id: an offer that names no type cannot be bought.
Read<BuyableRecord> readBuyable(const nlohmann::json& record);
Read<std::vector<BuyableRecord>> readBuyables(const nlohmann::json& list);
// Any offer as a row can show it: id 0 when it names no type.
BuyableRecord buyableAsShown(const nlohmann::json& record);
// The content record's `buyables` that name a type; none when it holds no list.
std::vector<BuyableRecord> readContentBuyables(const nlohmann::json& content);
// The offers the player record holds from the last fetch; none when it holds none. Offers of the
// wrong kind read as no offers, so the store does not fetch them again and again.
std::optional<std::vector<BuyableRecord>> readHeldBuyables(const nlohmann::json& info);
// The held offers as the server sent them, for the kit's offer rows, each beside its record;
// offers without an id are left out.
std::vector<std::pair<nlohmann::json, BuyableRecord>> heldBuyableRows(const nlohmann::json& info);

struct AchievementEntry {
    std::string id;  // compared as text with the player's achievements; "" matches none
    std::string name;
    std::string quote;
};
// Never incomplete: an entry without an id is still listed, just never earned.
Read<AchievementEntry> readAchievement(const nlohmann::json& record);
// The ids of the achievements the player earned: the text entries of the list in the player's
// stats (`data.achievements`); an id sent as a number earns nothing. Unlike the stats' own
// reading, a text of ids joined by "," is no list here and earns nothing, as the achievement
// screens have always had it.
std::vector<std::string> readEarnedAchievements(const nlohmann::json& info);
// Whether the player's achievements hold the entry's id.
bool isAchievementEarned(const AchievementEntry& entry, const std::vector<std::string>& earned);

// One step of the content record's tutorial list.
struct TutorialStep {
    std::optional<std::string> page_name;  // none: any page
    std::optional<std::string> trigger;    // none: no condition
    std::optional<double> threshold;
    std::string text;
    std::optional<double> pointer_x;  // negative: back from the right edge
    std::optional<double> pointer_y;  // negative: back from the bottom edge
    std::optional<double> scroll;
    double scroll_time = 1000;  // milliseconds
};
// Every entry is a step, so the steps keep their places: what is odd reads as absent.
TutorialStep readTutorialStep(const nlohmann::json& record);

// The tutorial's view of the player record: the progress kept on the device and the counts the
// steps' triggers compare, each none when missing (a missing count never reaches a threshold).
struct TutorialProgress {
    bool tutorial_done = false;  // the server's `tutorial` flag is 1
    std::optional<double> tutorials_complete;
    std::optional<double> rakkle;
    std::optional<double> level;
    std::optional<double> mode;
    std::optional<double> num_total;
    std::optional<double> num_sets;
};
TutorialProgress readTutorialProgress(const nlohmann::json& info);

// What start-up and the sign-up page read of the player record.
struct PlayerArrival {
    bool known = false;                    // the record is there and carries an id
    std::optional<std::string> user_name;  // none when the record has no name at all
    std::string username;                  // the name the sign-up field starts with
};
PlayerArrival readPlayerArrival(const nlohmann::json& info);

// The device-only chat settings of the player record: on unless turned off (absent reads as on,
// and so does a value that is no number; only 1 is on among numbers).
struct ChatSettings {
    bool chat_bar_enabled = true;
    bool chat_splitscreen_enabled = true;
};
ChatSettings readChatSettings(const nlohmann::json& info);

// True when the player record holds a Facebook access token (a text that is not empty): the
// menus offer the friends list rather than the link.
bool readFacebookLinked(const nlohmann::json& info);

}  // namespace records
