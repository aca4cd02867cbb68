/*
 * Copies the content record into one plain struct on each call, so that screens work with typed
 * values instead of JSON. A single function goes through the record member by member and has no
 * incomplete result: a member of the wrong kind costs only itself or its bad entries. Nothing is
 * kept between calls.
 */
#include "runtime/records/content.hpp"

#include "runtime/loose-record.hpp"
#include "runtime/records/player.hpp"

namespace records {

namespace {

// The key serves twice, to find the list and to name it to readList. Taking valueOr drops the
// reason of a failed read, so a caller cannot tell why achievements are lacking.
std::vector<AchievementEntry> achievementList(const nlohmann::json& info, std::string_view key) {
    return readList<AchievementEntry>(field(info, key), readAchievement, key).valueOr();
}

// The texts of a list; entries that are no text are left out.
std::vector<std::string> onlyTexts(const nlohmann::json& list) {
    std::vector<std::string> texts;
    if (list.is_array()) {
        for (const nlohmann::json& entry : list) {
            if (entry.is_string()) {
                texts.push_back(entry.get<std::string>());
            }
        }
    }
    return texts;
}

}  // namespace

ContentFace readContentFace(const nlohmann::json& info) {
    ContentFace face;
    face.achievements = achievementList(info, "achievements");
    face.achievements_guild = achievementList(info, "achievements_guild");
    const nlohmann::json& steps = field(info, "tutorial");
    if (steps.is_array()) {
        // Filled aside and then moved in, so the optional is set even for an empty list: [] gives
        // a list of no steps, while a missing or odd member leaves it none.
        std::vector<TutorialStep> read;
        for (const nlohmann::json& step : steps) {
            read.push_back(readTutorialStep(step));
        }
        face.tutorial = std::move(read);
    }
    face.beginner_mode_trophies = member::optionalNumber(info, "beginner_mode_trophies");
    face.beginner_mode_sets = member::optionalNumber(info, "beginner_mode_sets");
    face.buyables = readBuyables(field(info, "buyables")).valueOr();
    face.life_per_quality = member::optionalNumber(info, "life_per_quality");
    face.total_rarity = readCountsByRarity(field(info, "total_rarity"));
    face.show_rate = field(info, "show_rate") == true;
    const nlohmann::json& notes = field(info, "register_notetypes");
    if (notes.is_array()) {
        for (const nlohmann::json& note : notes) {
            // Numbers are taken too, as their text, unlike in the message lists below, which keep
            // strings alone.
            if (note.is_string() || note.is_number()) {
                face.register_notetypes.push_back(textForm(note));
            }
        }
    }
    face.guild_create_cost =
        member::optionalWhole(info, "guild_create_cost", -kLargestAmount, kLargestAmount);
    face.message_types = onlyTexts(field(info, "message_types"));
    face.message_methods = onlyTexts(field(info, "message_methods"));
    for (const auto& [type, text] : member::object(info, "message_type_descriptions").items()) {
        // A description that is no text adds no key, so a message type may have none in the map.
        if (text.is_string()) {
            face.message_type_descriptions[type] = text.get<std::string>();
        }
    }
    return face;
}

}  // namespace records
