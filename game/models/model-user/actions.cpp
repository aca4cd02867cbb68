#include "models/model-user/actions.hpp"

#include "model-user.hpp"
#include "protocol/request.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/server.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

namespace user {

using nlohmann::json;

namespace {

// False, with the reply turned into the parser's unusable record, when the handler found the
// data of a shape it cannot take. The fault still goes to the error report like any other.
bool tookSuccess(const ActionSteps& steps, nlohmann::json& reply) {
    try {
        if (steps.onSuccess) {
            steps.onSuccess(reply);
        }
        return true;
    } catch (const BadReply&) {
        exception_handler(std::current_exception());
        reply = invalid_response();
        return false;
    }
}

void failed(const ActionSteps& steps, const nlohmann::json& reply) {
    if (steps.onFailure) {
        steps.onFailure(reply);
    } else {
        showReplyError(reply);
    }
}

// No usable reply (none, a bad signature, an unreadable or misshapen one): the server may have
// done the action all the same.
bool lostReply(const nlohmann::json& reply) {
    return noUsableReply(reply) && info.is_object() && isSet(field(info, "id"));
}

// The player is fetched again quietly and the screen shows what the server holds before the
// failure shows; the action itself is never sent again. The indicator, or the dialog's held form,
// stays until then, so the player cannot send the action again on the old figures.
void refetchThenFail(const ActionSteps& steps, std::function<void()> fail) {
    auto shown = [steps, fail] {
        if (steps.indicator) {
            GameUtils::ToggleActivityIndicator(false);
        }
        if (steps.reshow && GameUtils::FormHeld()) {
            GameUtils::KillModal();
        }
        steps.reshow ? steps.reshow() : showServerState();
        fail();
    };
    auto unseen = [steps, fail] {
        if (steps.indicator) {
            GameUtils::ToggleActivityIndicator(false);
        }
        fail();
    };
    getUser(device_id, shown, false, unseen);
}

// One id per attempt, made anew for every tap: the server does a request that reaches it twice
// only once.
std::string newRequestId() {
    std::random_device device;
    std::string id;
    for (int part = 0; part < 4; ++part) {
        std::array<char, 9> hex{};
        std::snprintf(hex.data(), hex.size(), "%08x", static_cast<unsigned>(device()));
        id += hex.data();
    }
    return id;
}

}  // namespace

// The screen brought up to the record just fetched, as the quiet refresh does it: home is
// rebuilt, other pages get their read-outs rewritten. Rebuilding any page could send its arrival
// action again (a fresh rakkle visit searches), and an open dialog's form may hold typing.
void showServerState() {
    if (!globalRegistry.modal_mode && globalRegistry.current_page_name != "splash") {
        updateStats();
    }
}

void runAction(const std::string& action, const json& params, ActionSteps steps) {
    // With quiet mode nothing goes out, so no reply would ever take the indicator down.
    const bool indicator = steps.indicator;
    auto send = std::move(steps.send);
    if (indicator && !debug_quiet_mode) {
        GameUtils::ToggleActivityIndicator(true);
    }
    auto done = [steps = std::move(steps),
                 hold = std::shared_ptr<GameUtils::FormHold>(GameUtils::HoldForm()),
                 fetchPass =
                     GamePages::TakeFetchPass()](const engine::network::Response& event) mutable {
        if (steps.closeModal) {
            GameUtils::KillModal();
        }
        json reply = parse_async_response(event);
        if (steps.indicator && !(steps.refetchWhenLost && lostReply(reply))) {
            GameUtils::ToggleActivityIndicator(false);
        }
        // The form stays held while the success is taken: data it cannot take is a lost reply.
        if (records::readServerReply(reply).success && tookSuccess(steps, reply)) {
            hold.reset();
            return;
        }
        // A failed fetch pass would leave the player on a bare background behind the error.
        if (fetchPass) {
            GamePages::LeaveFetchPass(*fetchPass);
        }
        if (steps.refetchWhenLost && lostReply(reply)) {
            if (steps.indicator) {
                GameUtils::ToggleActivityIndicator(true);
            }
            // The dialog's form stays held until the failure shows.
            refetchThenFail(steps,
                            [steps, reply, hold = std::move(hold)] { failed(steps, reply); });
            return;
        }
        hold.reset();
        failed(steps, reply);
    };
    json sent = params;
    sent[protocol::kRequestIdParam] = newRequestId();
    try {
        if (send) {
            send(action, sent, std::move(done));
        } else {
            ServerCommunication::ExecuteServerAction(action, sent, std::move(done));
        }
    } catch (...) {
        if (indicator) {
            GameUtils::ToggleActivityIndicator(false);
        }
        throw;
    }
}

ActionSteps whileOnPage(ActionSteps steps) {
    const PageParams asked = globalRegistry.current_page_params;
    const std::weak_ptr<json> visit = asked;
    const bool anyVisit = asked != nullptr;
    const std::string page = globalRegistry.current_page_name;
    auto stillOn = [visit, anyVisit, page] {
        const PageParams shown = globalRegistry.current_page_params;
        return page == globalRegistry.current_page_name &&
               (anyVisit ? shown != nullptr && visit.lock() == shown : shown == nullptr);
    };
    for (auto* handler : {&steps.onSuccess, &steps.onFailure}) {
        if (*handler) {
            *handler = [stillOn, inner = std::move(*handler)](const json& reply) {
                if (stillOn()) {
                    inner(reply);
                }
            };
        }
    }
    return steps;
}

void clientReset() {
    GameUtils::KillModal();
    openPage("splash", {{"status", "Jumping"}});
}

void openPage(const std::string& name, json params) {
    GamePages::ChangePage(name, std::make_shared<json>(std::move(params)));
}

void reopenCurrentPage() {
    if (globalRegistry.current_page_name.empty()) {
        return;
    }
    GamePages::ChangePage(globalRegistry.current_page_name, globalRegistry.current_page_params);
}

bool noUsableReply(const json& reply) {
    return records::readServerReply(reply).was_nil;
}

void showReplyError(const json& reply) {
    if (hasErrorText(reply)) {
        GameUtils::ShowError(reply["error"]);
    }
}

void overwriteFrom(const json& reply) {
    overwriteUser(field(reply, "data"));
}

void resetThenShowError(const json& reply) {
    clientReset();
    showReplyError(reply);
}

json idList(const json& ids) {
    std::optional<std::string> joined = implode(",", ids);
    return joined ? json(*joined) : json();
}

json idParam(const json& value) {
    if (value.is_array() || value.is_object()) {
        json ids = json::array();
        for (const json& id : value) {
            if (!idText(id).empty()) {
                ids.push_back(idText(id));
            }
        }
        return idList(ids);
    }
    return value.is_number() || value.is_string() ? value : json();
}

json& stats(std::string_view action) {
    json& data = requireRecord(action)["data"];
    if (!data.is_object()) {
        data = json::object();
    }
    return data;
}

const json& requireList(const json& reply, const std::string& key, std::string_view action) {
    const json& list = field(field(reply, "data"), key);
    if (!list.is_array()) {
        throw BadReply(std::string(action) + ": the reply carries no " + key + " list");
    }
    return list;
}

// The reply's value, or the old one when the reply lacks it.
void takeIfSent(json& record, const std::string& key, const json& value) {
    if (!value.is_null()) {
        record[key] = value;
    }
}

// The reply's value as a number; absent (which stops a countdown) when the reply lacks it.
void takeNumberOrDrop(json& record, const std::string& key, const json& value) {
    if (std::optional<double> number = tonumber(value)) {
        record[key] = *number;
    } else {
        record.erase(key);
    }
}

void takeSentStats(json& stats, const json& data) {
    takeIfSent(stats, "money", field(data, "user_gold"));
    takeIfSent(stats, "energy", field(data, "user_energy"));
    takeIfSent(stats, "experience", field(data, "user_xp"));
}

}  // namespace user
