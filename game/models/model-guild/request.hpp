#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"

// What the guild model's areas share: the one request pattern and the common reply steps.
namespace GameGuild {

using ReplyStep = std::function<void(const nlohmann::json& reply)>;
using ErrorStep = std::function<void(const std::string& error)>;

// The pattern of every guild operation: indicator, one request, and on its reply either the
// success step or, when the refusal carries a text, the failure step.
void send(const std::string& action, const nlohmann::json& params, ReplyStep onSuccess,
          ErrorStep onFailure);

// Failure steps: the error box; the open dialog's error line, or the error box once the dialog
// is gone. A page's fetch shows its error in the box too: its failure has left the fetch pass for
// the page's parent.
void showError(const std::string& error);
void intoFormError(const std::string& error);

// The data of a page's fetch reply, which the page's reader must accept: raises BadReply, naming
// the action, when the data is no record or the reader says why it is incomplete.
template <typename Reader>
const nlohmann::json& requirePageData(const nlohmann::json& reply, Reader reader,
                                      std::string_view action) {
    const nlohmann::json& data = field(reply, "data");
    if (!data.is_object()) {
        throw user::BadReply(std::string(action) + ": the reply carries no record");
    }
    if (auto read = reader(data); !read) {
        throw user::BadReply(std::string(action) + ": " + read.reason());
    }
    return data;
}

// The player's own guild id as the stats hold it (null outside a guild).
nlohmann::json ownGuildId();
// The own guild's hall by id, so that it fetches afresh.
void openOwnHall();

}  // namespace GameGuild
