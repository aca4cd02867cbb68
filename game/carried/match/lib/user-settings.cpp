/*
 * Changes the player's settings and settles store transactions. The toggles held by the server
 * send the wanted value, and the record takes it up when the reply rebuilds it; the audio setting
 * lives in appstate and is written to the device at once. The store's events enter at
 * transactionCallback: a purchase passes to addPremium and is finished there by the server's
 * reply, while the other states are finished on the spot.
 */
#include <string>
#include <utility>

#include "carried/match/lib/user-requests.hpp"
#include "carried/match/lib/user.hpp"
#include "engine/secure.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/appstate.hpp"
#include "runtime/device.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/match.hpp"
#include "runtime/registry.hpp"

namespace carried::match::user {

using nlohmann::json;
using requests::rebuilt;
using requests::send;

namespace {

// The device-level settings stay on the device from one run to the next.
void saveAppstate() {
    engine::secure::current().set("appstate", appstate.dump());
}

// Sends the opposite of the flag as the record holds it.
bool sendToggle(const std::string& action, bool allowedNow) {
    ::GameUtils::LockTableScroll();
    // The wanted state is sent rather than a request to flip: a record that allows sends 0, one
    // that does not sends 1. The record itself is untouched until the reply, so a repeat before
    // then asks for the same state.
    send(action, {{"allow", allowedNow ? 0 : 1}},
         {.onSuccess = rebuilt([](const json&) { ::user::refreshPage(); }), .indicator = false});
    return true;
}

}  // namespace

bool updateNotifications(const std::string& method, const std::string& type, bool off) {
    json params = json::object();
    // When implode yields nothing the request still goes out, only without its options member.
    if (auto joined = implode(",", ::user::switchNotificationPair(method, type, off))) {
        params["options"] = *joined;
    }
    // A refusal shows nothing and keeps the edited list.
    send("api/set_notifications", params,
         {.onSuccess = rebuilt(), .onFailure = [](const json&) {}, .indicator = false});
    return true;
}

bool toggleRandomMatchup() {
    return sendToggle("api/toggle_random_matchups",
                      records::readMatchPlayerRecord(state().info).allow_random_matchups);
}

bool toggleNotifications() {
    return sendToggle("api/toggle_notifications",
                      records::readMatchPlayerRecord(state().info).allow_notifications);
}

bool toggleAudio() {
    // The key's absence means that audio is on: switching off stores 1, and switching on erases
    // the key instead of storing 0.
    if (field(appstate, "audio_disabled") == 1) {
        appstate.erase("audio_disabled");
    } else {
        appstate["audio_disabled"] = 1;
    }
    saveAppstate();
    ::GameUtils::LockTableScroll();
    ::user::reopenCurrentPage();
    return true;
}

bool toggleSound() {
    return false;
}

}  // namespace carried::match::user

namespace carried::match::user {

namespace {

void finish(const engine::store::Transaction& transaction) {
    if (auto* store = engine::store::current()) {
        store->finishTransaction(transaction);
    }
}

// Calls show once for each entry of the reply's message array, in order. A message that is missing
// or a plain string shows nothing.
template <class Show>
void eachMessage(const json& reply, Show show) {
    const json& messages = field(reply, "message");
    if (messages.is_array()) {
        for (const json& message : messages) {
            show(textForm(message));
        }
    }
}

// The receipt is never printed.
void printRestored(const engine::store::Transaction& transaction) {
    print("Transaction restored (from previous session)");
    print("productIdentifier " + transaction.productIdentifier);
    print("transactionIdentifier " + transaction.identifier);
    print("originalTransactionIdentifier " + transaction.originalIdentifier);
}

}  // namespace

void transactionCallback(const engine::store::Transaction& transaction) {
    ::GameUtils::ToggleActivityIndicator(false);
    const std::string& state = transaction.state;
    if (state == "purchased") {
        dump("purchased STATE");
        // Finished by the credit's reply, so a purchase whose credit is lost comes again.
        addPremium(transaction, isAndroid() ? "android" : "ios");
        print("Transaction succuessful!");
        // Leaving here keeps a purchase away from the finish below, which would settle it before
        // the server had credited it.
        return;
    }
    if (state == "restored") {
        printRestored(transaction);
    } else if (state == "cancelled") {
        print("User cancelled transaction");
    } else if (state == "failed") {
        dump("failed STATE");
        print("Transaction failed, type: " + transaction.errorType + " " + transaction.errorString);
    } else {
        print("unknown event");
    }
    // These states, the unknown one included, send nothing to the server, so there is no reply to
    // wait for.
    finish(transaction);
}

void addPremium(const engine::store::Transaction& transaction, const std::string& platform) {
    json params = {{"product_id", transaction.productIdentifier},
                   {"transaction_id", transaction.identifier},
                   {"transaction_receipt", requests::encoded(transaction.receipt)},
                   {"platform", platform}};
    send("api/inapp_purchase", params,
         {.onSuccess =
              [transaction](const json& reply) {
                  // The record is rebuilt before the store page opens, so the page can draw what
                  // the purchase brought.
                  overwriteUser(field(reply, "data"));
                  finish(transaction);
                  ::GameUtils::LockTableScroll();
                  // The page first: its change would close the notices at once.
                  ::user::openPage("store", json::object());
                  eachMessage(reply,
                              [](const std::string& text) { ::GameUtils::ShowNotice(text); });
              },
          .onFailure =
              [transaction](const json& reply) {
                  // Without a reply the server may have credited it: the store keeps it.
                  if (!::user::noUsableReply(reply)) {
                      // The server has answered and refused, so the transaction is settled and
                      // need not be delivered again.
                      finish(transaction);
                  }
                  eachMessage(reply, [](const std::string& text) { ::GameUtils::ShowError(text); });
              }});
}

}  // namespace carried::match::user
