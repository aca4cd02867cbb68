#include "runtime/record.hpp"

#include "runtime/loose-record.hpp"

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
    return num(field(data(), "mode")) == 0;
}

bool isFullMode() {
    const nlohmann::json& mode = field(data(), "mode");
    return !mode.is_null() && num(mode) > 0;
}

bool isReadyToLeaveBeginnerMode() {
    const nlohmann::json& summary = field(info, "summary");
    if (!isBeginnerMode() || summary.is_null()) {
        return false;
    }
    return num(field(summary, "num_total")) >=
               num(field(GameContent::info, "beginner_mode_trophies")) &&
           num(field(summary, "num_sets")) >= num(field(GameContent::info, "beginner_mode_sets"));
}

}  // namespace user

namespace GameContent {

nlohmann::json info;

}  // namespace GameContent
