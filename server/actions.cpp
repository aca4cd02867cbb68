/*
 * Gathers the handlers of every group into one table keyed by path, and builds the payloads they
 * answer with: success 1 with data, or success 0 with an error text, to which accountUnknown adds
 * a flag.
 */
#include "server/actions.hpp"

#include "protocol/reply.hpp"

namespace devserver {

std::string Call::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

const ActionTable& actions() {
    // A local static is initialized once even when several threads arrive together, and being
    // const it can then be read without a lock.
    static const ActionTable table = [] {
        ActionTable t;
        addUserActions(t);
        addContentActions(t);
        addReportActions(t);
        addAdActions(t);
        addTrinkleActions(t);
        addRakkleActions(t);
        addFightActions(t);
        addProfileActions(t);
        addGuildsActions(t);
        addSocialActions(t);
        addGuildHallActions(t);
        addGuildMembersActions(t);
        addGuildRoomsActions(t);
        addGuildJobsActions(t);
        return t;
    }();
    return table;
}

nlohmann::json ok(nlohmann::json data) {
    return {{"success", 1}, {"data", std::move(data)}};
}

nlohmann::json refusal(const std::string& error) {
    return {{"success", 0}, {"error", error}};
}

nlohmann::json accountUnknown(const std::string& error) {
    nlohmann::json payload = refusal(error);
    payload[std::string(protocol::kAccountUnknown)] = true;
    return payload;
}

}  // namespace devserver
