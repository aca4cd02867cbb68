#include "model-guild.hpp"

#include "lib-game-utils.hpp"
#include "lib-game-utils/dialogs.hpp"
#include "lib/loose-record.hpp"
#include "lib/pages.hpp"
#include "model-user.hpp"

#include <memory>
#include <optional>
#include <utility>

namespace GameGuild {
namespace {

using nlohmann::json;

// The reply's error text, when it carries one worth showing.
std::optional<std::string> errorText(const json& reply) {
    const json& error = field(reply, "error");
    if (error.is_string() && !error.get_ref<const std::string&>().empty()) {
        return error.get<std::string>();
    }
    return std::nullopt;
}

using ReplyStep = std::function<void(const json& reply)>;
using ErrorStep = std::function<void(const std::string& error)>;

// The pattern of every guild operation: indicator, one request, and on its reply either the
// success step or, when the refusal carries a text, the failure step.
void send(const std::string& action, const json& params, ReplyStep onSuccess, ErrorStep onFailure) {
    user::runAction(action, params,
                    {.onSuccess = std::move(onSuccess),
                     .onFailure = [onFailure = std::move(onFailure)](const json& reply) {
                         if (auto error = errorText(reply)) {
                             onFailure(*error);
                         }
                     }});
}

void openPage(const std::string& name, json params = nullptr) {
    GamePages::ChangePage(name,
                          params.is_null() ? nullptr : std::make_shared<json>(std::move(params)));
}

void intoFormError(const std::string& error) {
    GameUtils::SetFormText("error", error);
}

json ownGuildId() {
    return field(field(user::info, "data"), "guildid");
}

}  // namespace

void SearchTrinkleForSale(const std::string& name) {
    send(
        "api/find_for_sale", {{"trinklename", name}},
        [](const json& reply) {
            GameUtils::KillModal();
            openPage("trinkleforsale", {{"results", field(reply, "data")}});
        },
        [](const std::string& error) {
            if (auto input = GameUtils::FormInput("trinklename")) {
                input->setVisible(true);
            }
            GameUtils::SetFormText("response", error);
        });
}

void GuildEditInfo(const std::string& desc) {
    send(
        "api/guild_edit_info", {{"desc", desc}},
        [](const json&) {
            GameUtils::KillModal();
            openPage("guild_detail", {{"guild_id", ownGuildId()}});
        },
        [](const std::string& error) { GameUtils::ShowError(error); });
}

bool WarehouseEdit(const WarehouseEditOptions& options) {
    json price = 0;
    if (options.for_sale) {
        std::string typed = GameUtils::FormText("sale_price").value_or("");
        price = typed.empty() ? json(0) : json(typed);
    }
    json params = {
        {"slotid", options.slot_id}, {"for_sale", options.for_sale ? 1 : 0}, {"sale_price", price}};
    send(
        "api/warehouse_edit", params,
        [onComplete = options.onComplete](const json& reply) {
            user::overwriteUser(field(reply, "data"));
            if (onComplete) {
                onComplete();
            }
        },
        intoFormError);
    return true;
}

bool ForumTopicNew() {
    json params = {{"subject", GameUtils::FormText("subject_content").value_or("")},
                   {"body", GameUtils::FormText("body_content").value_or("")}};
    send(
        "api/guild_forum_topic_new", params,
        [](const json&) {
            GameUtils::KillModal();
            openPage("guild_forum");
        },
        intoFormError);
    return true;
}

bool ForumTopicPost(const json& threadid, const json& pagesize) {
    json params = {{"threadid", threadid},
                   {"pagesize", pagesize},
                   {"body", GameUtils::FormText("post_content").value_or("")}};
    send(
        "api/guild_forum_topic_post", params,
        [](const json& reply) {
            const json& data = field(reply, "data");
            GameUtils::KillModal();
            openPage("guild_thread", {{"thread_id", field(field(data, "thread"), "id")},
                                      {"page", field(data, "page")}});
        },
        intoFormError);
    return true;
}

}  // namespace GameGuild
