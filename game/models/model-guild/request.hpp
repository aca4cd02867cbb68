#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

// What the guild model's areas share: the one request pattern and the common reply steps.
namespace GameGuild {

using ReplyStep = std::function<void(const nlohmann::json& reply)>;
using ErrorStep = std::function<void(const std::string& error)>;

// The pattern of every guild operation: indicator, one request, and on its reply either the
// success step or, when the refusal carries a text, the failure step.
void send(const std::string& action, const nlohmann::json& params, ReplyStep onSuccess,
          ErrorStep onFailure);

// Failure steps: the error box; the open dialog's error line; the guild list, then the error.
void showError(const std::string& error);
void intoFormError(const std::string& error);
void toGuildList(const std::string& error);
// The failure step that opens the page with no params, then shows the error there.
ErrorStep toPage(const std::string& page);
// Back to the page when it lies below on the back stack, its params still holding what it showed (a
// fresh visit would fetch again, and its reopening would close the error); else a fresh visit
// with the params. Then the error.
void backThenShowError(const std::string& page, const nlohmann::json& fresh,
                       const std::string& error);

// The player's own guild id as the stats hold it (null outside a guild).
nlohmann::json ownGuildId();
// The own guild's hall by id, so that it fetches afresh.
void openOwnHall();

}  // namespace GameGuild
