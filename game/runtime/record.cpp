/*
 * Holds the player and content records as raw JSON and answers questions about them by running the
 * typed readers again at each call, so a write to either record shows in the next answer.
 */
#include "runtime/record.hpp"

#include "runtime/loose-record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"

namespace user {

nlohmann::json info;

const nlohmann::json& data() {
    return field(info, "data");
}

records::PlayerFace face() {
    return records::readPlayerFace(info);
}

std::vector<records::TrinkleRecord> equipped() {
    return records::readTrinkleMap(field(info, "items_equipped")).valueOr();
}

std::vector<records::TrinkleRecord> stashed() {
    return records::readTrinkleMap(field(info, "items_stashed")).valueOr();
}

bool isBeginnerMode() {
    return face().stats.mode == 0;
}

bool isFullMode() {
    return face().stats.mode > 0;
}

// Both thresholds must be met: if the content asks for 10 trophies and 2 sets, a beginner with 10
// and 2 is ready, one with 10 and 1 is not. A threshold the content record lacks counts as 0 and
// holds nobody back.
bool isReadyToLeaveBeginnerMode() {
    // A player record without a summary has not been counted yet.
    if (!isBeginnerMode() || field(info, "summary").is_null()) {
        return false;
    }
    const records::TrophySummary summary = face().summary;
    const records::ContentFace content = records::readContentFace(GameContent::info);
    return static_cast<double>(summary.num_total) >= content.beginner_mode_trophies.value_or(0) &&
           static_cast<double>(summary.num_sets) >= content.beginner_mode_sets.value_or(0);
}

}  // namespace user

namespace GameContent {

nlohmann::json info;

}  // namespace GameContent
