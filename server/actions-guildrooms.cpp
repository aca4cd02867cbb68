// The guild's rooms as their screens read them: the warehouse (its slots, trinkles moving in from
// a member's bag and out to an officer's) and the activity log.
#include "server/actions.hpp"
#include "server/guilds.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace devserver {
namespace {

using nlohmann::json;

int idOf(const json& player) {
    return player.at("user_data").value("id", 0);
}

std::string nameOf(const json& player) {
    return player.at("user_data").value("user_name", "");
}

// A whole number of 0 or more as typed, or the fallback.
std::size_t countParam(const std::string& text, std::size_t fallback) {
    // The whole text has to be a number: from_chars must succeed and stop at the very end. So "12"
    // gives 12, while "", "-1", "12x" and a value too large for size_t give the fallback.
    std::size_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

json warehouseGet(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json* guild = guilds::find(call.world, call.param("guildid"));
    if (guild == nullptr) {
        return refusal("Guild not found");
    }
    // Notes and donors are the members' own.
    bool member = !guilds::roleIn(*guild, idOf(*player)).empty();
    // Every key starts with an empty value, so the answer has the same shape for a guild without a
    // master, officers or slots.
    json result = {
        {"guild",
         {{"name", guild->value("name", "")}, {"shortname", guild->value("shortname", "")}}},
        {"master", {{"user_name", ""}}},
        {"officers", json::array()},
        {"slots", json::array()},
        {"trinklehash", json::object()}};
    for (const auto& entry : guilds::listOf(*guild, "members")) {
        json row = {{"id", entry.value("id", 0)},
                    {"user_name", guilds::nameOf(call.world, entry.value("id", 0))}};
        if (entry.value("role", "") == "master") {
            result["master"] = {{"user_name", row["user_name"]}};
        } else if (entry.value("role", "") == "officer") {
            result["officers"].push_back(row);
        }
    }
    // Each slot is taken by value because fields are erased from it below; a reference would strip
    // the world's own warehouse. A trinkle moves from its slot into trinklehash under its id as
    // text, so a slot with trinkleid 42 keeps that number and its trinkle is found under "42".
    for (json slot : guilds::listOf(*guild, "warehouse")) {
        if (slot.contains("trinkle")) {
            result["trinklehash"][std::to_string(slot.value("trinkleid", 0))] = slot["trinkle"];
            slot.erase("trinkle");
        }
        if (!member) {
            slot.erase("note");
            slot.erase("created_by");
        }
        result["slots"].push_back(slot);
    }
    return ok(result);
}

// The guild's first empty slot, or a new one at the end.
json& freeSlot(World& world, json& guild) {
    // A slot counts as empty when it has no trinkleid, which is the state warehouseRemove leaves
    // behind. The returned reference points into the warehouse array, and a later push_back can
    // move that array's elements, so fill the slot before asking for another.
    json& slots = guilds::listOf(guild, "warehouse");
    for (auto& slot : slots) {
        if (!slot.contains("trinkleid")) {
            return slot;
        }
    }
    slots.push_back({{"id", guilds::nextId(world, "warehouse")}});
    return slots.back();
}

std::string warehouseAdd(Call& call, json& player) {
    json* guild = guilds::of(call.world, player);
    if (guild == nullptr) {
        return "You are not in a guild";
    }
    auto ids = moor::idList(call.param("trinkleids"));
    if (ids.empty()) {
        return "Choose the trinkles to move";
    }
    // All ids are checked before the first one moves, so a single unknown id refuses the whole
    // request and leaves bag and warehouse as they were.
    for (const auto& id : ids) {
        if (!moor::equipped(player).contains(id) && !moor::stashed(player).contains(id)) {
            return "You don't have that trinkle";
        }
    }
    for (const auto& id : ids) {
        json& from =
            moor::equipped(player).contains(id) ? moor::equipped(player) : moor::stashed(player);
        // The trinkle is copied out before the erase, which would destroy the original. A trinkle
        // found among the equipped ones is taken from there, otherwise from the stash.
        json trinkle = from[id];
        from.erase(id);
        trinkle["location"] = "warehouse";
        json& slot = freeSlot(call.world, *guild);
        slot.update({{"trinkleid", trinkle.value("id", 0)},
                     {"for_sale", 0},
                     {"sale_price", 0},
                     {"note", ""},
                     {"created_by", nameOf(player)},
                     {"trinkle", trinkle}});
        guilds::note(*guild, call.now, "warehouseadd",
                     nameOf(player) + " added " + trinkle.value("name", "a trinkle"));
    }
    return "";
}

// Compares ids as text, because the request gives strings while slots hold numbers. The contains
// test matters: without it an empty slot would read as trinkle 0 and match the id "0".
json* slotHolding(json& guild, const std::string& trinkleId) {
    for (auto& slot : guilds::listOf(guild, "warehouse")) {
        if (slot.contains("trinkleid") && std::to_string(slot.value("trinkleid", 0)) == trinkleId) {
            return &slot;
        }
    }
    return nullptr;
}

std::string warehouseRemove(Call& call, json& player) {
    json* guild = guilds::of(call.world, player);
    if (guild == nullptr || !guilds::leads(*guild, idOf(player))) {
        return "Only the guild master and officers can take trinkles out";
    }
    auto ids = moor::idList(call.param("trinkleids"));
    if (ids.empty()) {
        return "Choose the trinkles to take out";
    }
    for (const auto& id : ids) {
        if (slotHolding(*guild, id) == nullptr) {
            return "That trinkle is not in your guild's warehouse";
        }
    }
    // The guild's slots change in place, the bag only with the answer: the room comes first.
    json trial = player;
    // The whole batch goes into the copy before the room is judged, so three trinkles that would
    // fit singly but not together are refused together, with nothing yet taken from the warehouse.
    for (const auto& id : ids) {
        moor::stashed(trial)[id] = slotHolding(*guild, id)->value("trinkle", json::object());
    }
    if (auto problem = moor::roomProblem(trial); !problem.empty()) {
        return problem;
    }
    for (const auto& id : ids) {
        json* slot = slotHolding(*guild, id);
        // The copy must come before the slot is overwritten, since that assignment discards the
        // stored trinkle. The slot keeps its id but loses its trinkleid, which makes it free for
        // freeSlot. Donating left ownerid alone, so it is set here to whoever takes the trinkle
        // out.
        json trinkle = slot->value("trinkle", json::object());
        trinkle["location"] = "stash";
        trinkle["ownerid"] = idOf(player);
        moor::stashed(player)[id] = trinkle;
        *slot = {{"id", slot->value("id", 0)}, {"note", ""}};
        guilds::note(*guild, call.now, "warehouseremove",
                     nameOf(player) + " took out " + trinkle.value("name", "a trinkle"));
    }
    return "";
}

json registerGet(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json* guild = guilds::find(call.world, call.param("ownerid"));
    if (call.param("ownertype") != "guild" || guild == nullptr ||
        guilds::roleIn(*guild, idOf(*player)).empty()) {
        return refusal("Only the guild's members can read its activity log");
    }
    std::string type = call.param("notetype");
    std::vector<json> notes;
    for (const auto& entry : guilds::listOf(*guild, "register")) {
        if (type.empty() || entry.value("notetype", "") == type) {
            notes.push_back(entry);
        }
    }
    // Pages count from the entry stored last, so start 0 shows the end of the register. The total
    // sent back counts only the notes that passed the type filter.
    std::reverse(notes.begin(), notes.end());
    std::size_t start = countParam(call.param("start"), 0);
    std::size_t most = countParam(call.param("max"), 30);
    json shown = json::array();
    // With 45 matching notes, start 30 and the default max of 30, this gives entries 30 to 44.
    // Testing the size of the page, not start plus max, keeps huge parameters from overflowing; a
    // start past the end gives an empty page.
    for (std::size_t i = start; i < notes.size() && shown.size() < most; ++i) {
        shown.push_back(notes[i]);
    }
    return ok({{"notes", shown}, {"num_total_notes", notes.size()}});
}

}  // namespace

void addGuildRoomsActions(ActionTable& table) {
    // Reads are registered as they are and look up their own caller. The two changes go through
    // moor::changing, which supplies the player and takes their returned text, empty when the
    // change succeeded.
    table["api/warehouse_get"] = warehouseGet;
    table["api/warehouse_add"] = moor::changing(warehouseAdd);
    table["api/warehouse_remove"] = moor::changing(warehouseRemove);
    table["api/register_get"] = registerGet;
}

}  // namespace devserver
