// Sign-up, log-in and the player fetch.
#include "server/actions.hpp"
#include "server/encoding.hpp"
#include "server/players.hpp"

namespace devserver {
namespace {

// The stored id must belong to an account signed in on this device; without an id the device's
// own account is fetched. Anything else is refused, which signs the client out.
nlohmann::json getUser(Call& call) {
    auto deviceId = call.param("device_id");
    auto userId = call.param("user_id");
    nlohmann::json* player = userId.empty() ? players::findByDevice(call.world, deviceId)
                                            : players::find(call.world, userId);
    if (player == nullptr) {
        return refusal("Unknown user");
    }
    if (!players::signedInOn(*player, deviceId)) {
        return refusal("This device is not signed in to that account");
    }
    auto payload = ok(players::fullUserResult(*player));
    payload["server_time"] = call.now;
    return payload;
}

nlohmann::json createUser(Call& call) {
    auto name = call.param("user_name");
    auto deviceId = call.param("device_id");
    if (auto problem = players::nameProblem(name); !problem.empty()) {
        return refusal(problem);
    }
    if (deviceId.empty()) {
        return refusal("No device id");
    }
    if (players::findByName(call.world, name) != nullptr) {
        return refusal("That name is already taken. Try another");
    }
    return ok(players::fullUserResult(players::create(call.world, name, deviceId)));
}

// The password arrives in URL-safe base64. One text for an unknown name and a wrong password,
// so that names cannot be probed.
nlohmann::json login(Call& call) {
    auto password = decodeBase64Url(call.param("password"));
    auto deviceId = call.param("device_id");
    nlohmann::json* player = players::findByName(call.world, call.param("user_name"));
    if (player == nullptr || !password || !players::passwordMatches(*player, *password)) {
        return refusal("Wrong user name or password");
    }
    if (!deviceId.empty()) {
        players::signIn(*player, deviceId);
        call.world.touch();
    }
    return ok(players::fullUserResult(*player));
}

}  // namespace

void addUserActions(ActionTable& table) {
    table["api/get_user"] = getUser;
    table["api/create_user"] = createUser;
    table["api/login"] = login;
}

}  // namespace devserver
