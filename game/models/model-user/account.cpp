#include "models/model-user/account.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"

#include "engine/base64.hpp"
#include "engine/timer.hpp"
#include "protocol/reply.hpp"
#include "runtime/device-id.hpp"
#include "runtime/device.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nlohmann::json;
namespace store = engine::store;

constexpr std::size_t kShortestName = 3;
constexpr std::size_t kLongestName = 20;
constexpr std::size_t kShortestPassword = 3;
constexpr double kFirstCreditRetryMs = 2000;
constexpr double kLongestCreditRetryMs = 5 * 60 * 1000;

// The purchases whose credit is to be sent again in this run, by transaction id.
struct CreditRetry {
    int attempts = 0;
    engine::timer::TimerHandle timer;
};
struct AccountState {
    std::map<std::string, CreditRetry> creditRetries;
};
AccountState& state() {
    static AccountState accountState;
    return accountState;
}

std::optional<std::string> nameProblem(std::string_view name) {
    if (name.size() < kShortestName) {
        return "That name is too short. Try that again";
    }
    if (name.size() > kLongestName) {
        return "That name is too long. Try that again";
    }
    auto allowed = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    if (!std::all_of(name.begin(), name.end(), allowed)) {
        return "Names can only contain letters or numbers";
    }
    return std::nullopt;
}

// A check that failed: its message into the form, and nothing sent.
bool refuseInForm(const std::string& key, const std::string& message) {
    GameUtils::SetFormText(key, message);
    GameUtils::ToggleActivityIndicator(false);
    return false;
}

const std::string* textIn(const json& record, std::string_view key) {
    const json& value = field(record, key);
    return value.is_string() && !value.get_ref<const std::string&>().empty()
               ? &value.get_ref<const std::string&>()
               : nullptr;
}

void errorIntoForm(const std::string& key, const json& reply) {
    if (const std::string* error = textIn(reply, "error")) {
        GameUtils::ShowFormError(key, *error);
    }
}

// The device now belongs to the reply's account, and the server knows its id.
void signedIn(const json& reply) {
    user::overwriteUser(field(reply, "data"));
    user::storeUserInDB();
    keepAcceptedDeviceId(device_id);
    user::startOfferWall();
}

void openSplash() {
    GamePages::ChangePage("splash", std::make_shared<json>(json{{"status", "Loading Trinkle"}}));
}

void signedUp(const json& reply) {
    signedIn(reply);
    if (auto input = GameUtils::FormInput(DialogFormKeys::username)) {
        input->removeSelf();
    }
    openSplash();
}

// A sign-up whose reply was lost may have made the account and signed the device in: the server
// is asked by device before the player may sign up again (and hear the name is taken).
void askServerByDevice(const json& lost) {
    user::runAction("api/get_user", {{"device_id", device_id}, {"password", ""}},
                    {.onSuccess = signedUp,
                     .onFailure = [lost](const json&) { errorIntoForm("response", lost); },
                     .refetchWhenLost = false});
}

void showLoginMessage(const json& reply) {
    if (const std::string* message = textIn(field(reply, "data"), "login_message")) {
        GameUtils::ShowNotice(*message);
    }
}

void finish(const store::Transaction& transaction) {
    if (auto* platformStore = store::current()) {
        platformStore->finishTransaction(transaction);
    }
}

// Receipts and signatures are masked by their names when printed.
json printable(const store::Transaction& t) {
    return {{"state", t.state},
            {"product_id", t.productIdentifier},
            {"transaction_id", t.identifier},
            {"original_transaction_id", t.originalIdentifier},
            {"transaction_receipt", t.receipt},
            {"transaction_signature", t.signature}};
}

void printTransaction(const store::Transaction& transaction) {
    const std::string& state = transaction.state;
    if (state == "restored") {
        dump(printable(transaction), "restored transaction");
    } else if (state == "cancelled") {
        print("User cancelled transaction");
    } else if (state == "failed") {
        print("Transaction failed, type: " + transaction.errorType + " " + transaction.errorString);
    } else {
        print("unknown event");
    }
}

std::string encodedOrEmpty(const std::string& bytes) {
    return bytes.empty() ? std::string() : engine::base64::encodeUrlSafe(bytes);
}

std::vector<std::string> messagesOf(const json& reply) {
    std::vector<std::string> texts;
    const json& messages = field(reply, "message");
    if (messages.is_array()) {
        for (const json& message : messages) {
            texts.push_back(textForm(message));
        }
    } else if (messages.is_string()) {
        texts.push_back(messages.get<std::string>());
    }
    return texts;
}

std::string purchasePlatform() {
    return isAndroid() ? "android" : "ios";
}

bool stillWithTheStore(const store::Transaction& transaction) {
    const store::Store* platformStore = store::current();
    if (platformStore == nullptr) {
        return false;
    }
    const auto& unfinished = platformStore->unfinished();
    return std::any_of(unfinished.begin(), unfinished.end(), [&](const store::Transaction& t) {
        return t.identifier == transaction.identifier;
    });
}

// A retry of the credit, as opposed to the first try in this run: its refusal is not shown again.
bool retrying(const store::Transaction& transaction) {
    return state().creditRetries.contains(transaction.identifier);
}

void forgetRetry(const store::Transaction& transaction) {
    auto it = state().creditRetries.find(transaction.identifier);
    if (it != state().creditRetries.end()) {
        engine::timer::cancel(it->second.timer);
        state().creditRetries.erase(it);
    }
}

// The purchase stays with the store, and its credit goes again after a wait that doubles each
// time; the store also delivers it again at the next start.
void retryCredit(const store::Transaction& transaction, const std::string& platform) {
    CreditRetry& retry = state().creditRetries[transaction.identifier];
    double delay =
        std::min(kFirstCreditRetryMs * std::pow(2.0, retry.attempts++), kLongestCreditRetryMs);
    engine::timer::cancel(retry.timer);
    retry.timer = engine::timer::performWithDelay(
        delay, [transaction, platform](const engine::timer::TimerEvent&) {
            if (stillWithTheStore(transaction)) {
                user::addPremium(transaction, platform);
            } else {
                forgetRetry(transaction);
            }
        });
}

void showErrors(const json& reply) {
    for (const std::string& message : messagesOf(reply)) {
        GameUtils::ShowError(message);
    }
}

void creditRefused(const store::Transaction& transaction, const std::string& platform,
                   const json& reply) {
    if (field(reply, protocol::kNeverCredited) == true) {
        forgetRetry(transaction);
        finish(transaction);
        showErrors(reply);
        return;
    }
    if (user::noUsableReply(reply)) {
        print("The purchase's credit got no reply; it is sent again");
    } else if (!retrying(transaction)) {
        showErrors(reply);
    }
    retryCredit(transaction, platform);
}

// The record first: a reply of the wrong shape raises before the purchase is finished.
void credited(const store::Transaction& transaction, const json& reply) {
    user::overwriteUser(field(reply, "data"));
    forgetRetry(transaction);
    finish(transaction);
    GameUtils::LockTableScroll();
    // While the app loads, the loading chain keeps its page.
    if (globalRegistry.current_page_name != "splash") {
        GamePages::ChangePage("store");
    }
    for (const std::string& message : messagesOf(reply)) {
        GameUtils::ShowNotice(message);
    }
}

}  // namespace

namespace user {

bool signup(const std::string& name) {
    GameUtils::FormSubmit submit;
    if (submit.held()) {
        return false;
    }
    GameUtils::ToggleActivityIndicator(true);
    if (auto problem = nameProblem(name)) {
        return refuseInForm("response", *problem);
    }
    // The device description goes with the common parameters.
    runAction("api/create_user", {{"user_name", name}, {"device_id", device_id}},
              {.onSuccess = signedUp,
               .onFailure =
                   [](const json& reply) {
                       if (noUsableReply(reply)) {
                           askServerByDevice(reply);
                       } else {
                           errorIntoForm("response", reply);
                       }
                   },
               .refetchWhenLost = false});
    return false;
}

bool login(const std::string& name, const std::string& password) {
    // One request per double tap: the form is held until the reply is handled.
    GameUtils::FormSubmit submit;
    if (submit.held()) {
        return false;
    }
    GameUtils::ToggleActivityIndicator(true);
    if (name.size() < kShortestName) {
        return refuseInForm("error", "Username is required");
    }
    if (password.size() < kShortestPassword) {
        return refuseInForm("error", "Enter a password");
    }
    runAction("api/login",
              {{"user_name", name}, {"password", engine::base64::encodeUrlSafe(password)}},
              {.onSuccess =
                   [](const json& reply) {
                       signedIn(reply);
                       showLoginMessage(reply);
                       GameUtils::KillModal();
                       openSplash();
                   },
               .onFailure =
                   [](const json& reply) {
                       showLoginMessage(reply);
                       errorIntoForm("error", reply);
                   }});
    return false;
}

void resetCreditRetries() {
    for (auto& [id, retry] : state().creditRetries) {
        engine::timer::cancel(retry.timer);
    }
    state().creditRetries.clear();
}

void transactionCallback(const store::Transaction& transaction) {
    runHooks(user::hooks().onTransaction);
    GameUtils::ToggleActivityIndicator(false);
    const std::string& state = transaction.state;
    if (state == "purchased") {
        // Finished once the server has answered the credit, so a purchase is never lost.
        addPremium(transaction, purchasePlatform());
        return;
    }
    if (debug_store) {
        printTransaction(transaction);
    }
    finish(transaction);
}

void addPremium(const store::Transaction& transaction, const std::string& platform) {
    json params = {{"product_id", transaction.productIdentifier},
                   {"transaction_id", transaction.identifier},
                   {"transaction_receipt", encodedOrEmpty(transaction.receipt)},
                   {"transaction_signature", encodedOrEmpty(transaction.signature)},
                   {"platform", platform}};
    // A purchase the store delivers again at start-up comes before the player fetch: the
    // stored account is the one to credit.
    if (!isSet(field(info, "id"))) {
        json stored = getDBUser();
        std::optional<records::Id> storedId = records::readId(field(stored, "id"));
        if (!storedId) {
            print("No account to credit the purchase to; the store keeps it");
            retryCredit(transaction, platform);
            return;
        }
        params["user_id"] = *storedId;
    }
    runAction(
        "api/inapp_purchase", params,
        {.onSuccess = [transaction](const json& reply) { credited(transaction, reply); },
         .onFailure = [transaction, platform](
                          const json& reply) { creditRefused(transaction, platform, reply); }});
}

}  // namespace user
