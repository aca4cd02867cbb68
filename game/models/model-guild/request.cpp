/*
 * Wraps the player model's runAction so that guild operations share one way of handling success
 * and refusal. Callers pass send a success step and one of the error steps; the remaining helpers
 * find the player's own guild and open its hall.
 */
#include "models/model-guild/request.hpp"

#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/record.hpp"

#include <utility>

namespace GameGuild {

using nlohmann::json;

void send(const std::string& action, const json& params, ReplyStep onSuccess, ErrorStep onFailure) {
    user::runAction(action, params,
                    {.onSuccess = std::move(onSuccess),
                     .onFailure = [onFailure = std::move(onFailure)](const json& reply) {
                         // This test guards the read of the error text: a refusal without one ends
                         // here, and the failure step does not run.
                         if (user::hasErrorText(reply)) {
                             onFailure(reply["error"].get<std::string>());
                         }
                     }});
}

void showError(const std::string& error) {
    GameUtils::ShowError(error);
}

void intoFormError(const std::string& error) {
    GameUtils::ShowFormError(DialogFormKeys::error, error);
}

json ownGuildId() {
    return field(user::data(), "guildid");
}

void openOwnHall() {
    user::openPage("guild_detail", {{"guild_id", ownGuildId()}});
}

}  // namespace GameGuild
