#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/request.hpp"
#include "server/world.hpp"

namespace devserver {

// One signed request of an action, as its handler sees it.
struct Call {
    World& world;
    const protocol::Params& params;
    std::int64_t now;                              // the server clock, whole seconds
    std::string origin = "http://127.0.0.1:9601";  // the server's own address, no "/" after it
    std::string receiptKey;                        // the key the store signs its receipts with

    // The parameter's text; "" when the request does not carry it.
    std::string param(const std::string& name) const;
};

// A handler answers with the reply's payload. A change to the world is marked with
// world.touch(), so that a kept world is saved.
using Action = std::function<nlohmann::json(Call&)>;
using ActionTable = std::map<std::string, Action>;

// Every action the server answers, by path ("api/get_user").
const ActionTable& actions();

// Payloads: the action performed, with its data; or refused, with a text for the player.
nlohmann::json ok(nlohmann::json data);
nlohmann::json refusal(const std::string& error);
// A refusal that says the account of the request is not known on its device: the client signs
// out on it.
nlohmann::json accountUnknown(const std::string& error);

// The groups of actions, one source file each (actions-<group>.cpp).
void addUserActions(ActionTable& table);
void addContentActions(ActionTable& table);
void addReportActions(ActionTable& table);
void addAdActions(ActionTable& table);
void addTrinkleActions(ActionTable& table);
void addRakkleActions(ActionTable& table);
void addFightActions(ActionTable& table);
void addProfileActions(ActionTable& table);
// The player side of guilds, and the guild hall (search for sale, description, warehouse, lounge).
void addGuildsActions(ActionTable& table);
void addGuildHallActions(ActionTable& table);
// The guild's record and members, admissions; the warehouse, activity log and jobs' records.
void addGuildMembersActions(ActionTable& table);
void addGuildRoomsActions(ActionTable& table);
void addGuildJobsActions(ActionTable& table);
void addSocialActions(ActionTable& table);

}  // namespace devserver
