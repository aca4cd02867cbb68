/*
 * Turns guild screens' input into server requests and routes the replies back to the screen. Each
 * operation gathers its parameters, often from the open form, and passes them to send with a
 * success step and an error step. Success opens a page or merges the reply into the player's data;
 * an error text goes to a form field or an error display. The steps run when the reply is handled,
 * so they capture what they need by value.
 */
#include "model-guild.hpp"

#include "lib-game-utils.hpp"
#include "lib-game-utils/dialogs.hpp"
#include "lib/loose-record.hpp"
#include "model-user/actions.hpp"
#include "model-user/record.hpp"

#include <utility>

namespace GameGuild {
namespace {

using nlohmann::json;

using ReplyStep = std::function<void(const json& reply)>;
using ErrorStep = std::function<void(const std::string& error)>;

// The pattern of every guild operation: indicator, one request, and on its reply either the
// success step or, when the refusal carries a text, the failure step.
void send(const std::string& action, const json& params, ReplyStep onSuccess, ErrorStep onFailure) {
    user::runAction(action, params,
                    {.onSuccess = std::move(onSuccess),
                     .onFailure = [onFailure = std::move(onFailure)](const json& reply) {
                         // Checked before the read, because indexing a const json record by a
                         // missing key is undefined and get throws on a value that is not text. A
                         // refusal without an error text ends here, and onFailure is not called.
                         if (user::hasErrorText(reply)) {
                             onFailure(reply["error"].get<std::string>());
                         }
                     }});
}

void intoFormError(const std::string& error) {
    GameUtils::SetFormText("error", error);
}

json ownGuildId() {
    return field(user::data(), "guildid");
}

}  // namespace

void SearchTrinkleForSale(const std::string& name) {
    send(
        "api/find_for_sale", {{"trinklename", name}},
        [](const json& reply) {
            GameUtils::KillModal();
            user::openPage("trinkleforsale", {{"results", field(reply, "data")}});
        },
        [](const std::string& error) {
            // The input may be missing by the time the refusal is handled, so it is shown again
            // only if it is found.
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
            // The guild id is read when the reply is handled, not when the request is sent.
            user::openPage("guild_detail", {{"guild_id", ownGuildId()}});
        },
        [](const std::string& error) { GameUtils::ShowError(error); });
}

// The result is true whatever the server answers; the outcome arrives through onComplete or the
// form's error field.
bool WarehouseEdit(const WarehouseEditOptions& options) {
    json price = 0;
    if (options.for_sale) {
        std::string typed = GameUtils::FormText("sale_price").value_or("");
        // A typed price goes out as text, so 250 is sent as "250"; an empty or missing field sends
        // the number 0, as does an item that is not for sale.
        price = typed.empty() ? json(0) : json(typed);
    }
    json params = {
        {"slotid", options.slot_id}, {"for_sale", options.for_sale ? 1 : 0}, {"sale_price", price}};
    send(
        "api/warehouse_edit", params,
        [onComplete = options.onComplete](const json& reply) {
            user::overwriteFrom(reply);
            // onComplete is optional and runs after the reply has been applied, on success only.
            if (onComplete) {
                onComplete();
            }
        },
        intoFormError);
    return true;
}

bool ForumTopicNew() {
    // A missing form field is sent as an empty text.
    json params = {{"subject", GameUtils::FormText("subject_content").value_or("")},
                   {"body", GameUtils::FormText("body_content").value_or("")}};
    send(
        "api/guild_forum_topic_new", params,
        [](const json&) {
            GameUtils::KillModal();
            user::openPage("guild_forum", json::object());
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
            // The thread and page to open come from the reply, not from the threadid and pagesize
            // that were sent.
            user::openPage("guild_thread", {{"thread_id", field(field(data, "thread"), "id")},
                                            {"page", field(data, "page")}});
        },
        intoFormError);
    return true;
}

}  // namespace GameGuild
