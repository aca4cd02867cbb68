// The content record, single trinkle types, and a trinkle's ownership history.
#include "server/actions.hpp"

#include <sstream>
#include <vector>

namespace devserver {
namespace {

using nlohmann::json;

nlohmann::json getContent(Call& call) {
    // A copy, so that the time stamp goes into the reply and not into the world's own record.
    json content = call.world.part("content");
    content["server_time"] = call.now;
    return ok(std::move(content));
}

// An id as the world writes it: the number's text, or the text itself.
std::string idOf(const json& value) {
    if (value.is_number_integer()) {
        return std::to_string(value.get<std::int64_t>());
    }
    // Any other type, a fractional number included, gives empty text, which findTrinkletype
    // matches with no id.
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The result points into the world's content, so callers copy the type into their reply. Null
// means not found.
const json* findTrinkletype(World& world, const std::string& id) {
    const json& content = world.part("content");
    auto types = content.find("trinkle_types");
    // An empty id has to stop here: a type without a usable id also reads as empty text and would
    // match it.
    if (id.empty() || types == content.end()) {
        return nullptr;
    }
    for (const json& type : *types) {
        if (type.is_object() && idOf(type.value("id", json())) == id) {
            return &type;
        }
    }
    return nullptr;
}

std::vector<std::string> idList(const std::string& text) {
    std::vector<std::string> ids;
    std::stringstream in(text);
    for (std::string id; std::getline(in, id, ',');) {
        // "3,,7," gives "3" and "7". Spaces are kept, so " 7" would not match the id 7.
        if (!id.empty()) {
            ids.push_back(id);
        }
    }
    return ids;
}

// One type by `trinkletype_id`, or the known ones of `trinkletype_idlist` in the list's order.
nlohmann::json getTrinkletype(Call& call) {
    // A list takes precedence over a single id. Unknown ids are skipped and repeated ones are
    // answered repeatedly, so a list of nothing but unknown ids gives an empty list and not a
    // refusal.
    if (auto list = call.param("trinkletype_idlist"); !list.empty()) {
        json found = json::array();
        for (const std::string& id : idList(list)) {
            if (const json* type = findTrinkletype(call.world, id)) {
                found.push_back(*type);
            }
        }
        return ok({{"trinkletype_list", std::move(found)}});
    }
    const json* type = findTrinkletype(call.world, call.param("trinkletype_id"));
    if (type == nullptr) {
        return refusal("Unknown trinkle type");
    }
    return ok({{"trinkletype", *type}});
}

// Both places map trinkle ids to trinkles, so a key lookup is enough. The scan covers all players,
// not just the caller.
bool heldByAPlayer(World& world, const std::string& trinkleId) {
    for (const auto& [id, player] : world.part("users").items()) {
        for (const char* place : {"user_items_equipped", "user_items_stashed"}) {
            // value() returns a temporary, which the const reference keeps alive for this pass of
            // the loop.
            const json& items = player.value(place, json::object());
            if (items.is_object() && items.contains(trinkleId)) {
                return true;
            }
        }
    }
    return false;
}

// A trinkle without recorded entries has an empty history; an unknown trinkle has none.
nlohmann::json trinkleHistory(Call& call) {
    auto trinkleId = call.param("trinkle_id");
    const json& histories = call.world.part("trinkle_history");
    if (auto it = histories.find(trinkleId); it != histories.end()) {
        return ok({{"history", *it}});
    }
    // Reached when nothing is recorded under the id; holding the trinkle is then what proves that
    // it exists.
    if (!trinkleId.empty() && heldByAPlayer(call.world, trinkleId)) {
        return ok({{"history", json::array()}});
    }
    return refusal("Unknown trinkle");
}

}  // namespace

// The table's keys are the action paths under which these functions are found.
void addContentActions(ActionTable& table) {
    table["api/get_content"] = getContent;
    table["api/get_trinkletype"] = getTrinkletype;
    table["api/trinkle_history"] = trinkleHistory;
}

}  // namespace devserver
