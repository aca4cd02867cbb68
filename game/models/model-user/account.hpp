#pragma once

#include <string>

#include "engine/store.hpp"

// How the device gets its account (sign-up, log-in) and how store purchases are credited.
namespace user {

// The sign-up page's button: checks the name typed in its `username` field and sends
// "api/create_user";
// a problem or the server's refusal goes into the form's `response` text. On success the local
// row is written and "splash" opens with "Loading Trinkle". Without a usable reply the server is
// asked for the device's account ("api/get_user" by device) first: one it knows is taken as the
// sign-up's. Returns false.
bool signup(const std::string& name);

// The log-in dialog's "Submit": checks the typed name and password and sends "api/login";
// a problem or a refusal goes into the form's `error` text and the dialog stays open. A
// `login_message` of the reply is shown as a notice whatever the outcome. Does nothing while
// its request is under way. Returns false.
bool login(const std::string& name, const std::string& password);

// The store's transaction listener. A purchase is finished with the store once the server has
// credited it, or refused it as never to be credited (`never_credited`); after any other outcome
// it stays unfinished, so the store delivers it again at the next start, and its credit is sent
// again within the run after 2 s, then after a wait that doubles each time up to 5 minutes. Every
// other transaction is finished at once, nothing credited.
void transactionCallback(const engine::store::Transaction& transaction);

// Sends the purchase's credit ("api/inapp_purchase") and handles its reply. A refusal's messages
// show as errors, a retry's only when it is final.
void addPremium(const engine::store::Transaction& transaction, const std::string& platform);

// Forgets the credits waiting to be sent again.
void resetCreditRetries();

}  // namespace user
