#include "models/model-guild/request.hpp"

#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"

#include <utility>

namespace GameGuild {

using nlohmann::json;

void send(const std::string& action, const json& params, ReplyStep onSuccess, ErrorStep onFailure) {
    user::runAction(action, params,
                    {.onSuccess = std::move(onSuccess),
                     .onFailure = [onFailure = std::move(onFailure)](const json& reply) {
                         if (user::hasErrorText(reply)) {
                             onFailure(reply["error"].get<std::string>());
                         }
                     }});
}

void showError(const std::string& error) {
    GameUtils::ShowError(error);
}

void intoFormError(const std::string& error) {
    GameUtils::SetFormText(DialogFormKeys::error, error);
}

ErrorStep toPage(const std::string& page) {
    return [page](const std::string& error) {
        user::openPage(page, json::object());
        GameUtils::ShowError(error);
    };
}

void toGuildList(const std::string& error) {
    toPage("guild_list")(error);
}

void backThenShowError(const std::string& page, const json& fresh, const std::string& error) {
    if (const BacktrackEntry* below = GamePages::PageBelow(); below && below->page_name == page) {
        GamePages::GoBack(below->page_name, below->params);
    } else {
        user::openPage(page, fresh);
    }
    GameUtils::ShowError(error);
}

json ownGuildId() {
    return field(user::data(), "guildid");
}

void openOwnHall() {
    user::openPage("guild_detail", {{"guild_id", ownGuildId()}});
}

}  // namespace GameGuild
