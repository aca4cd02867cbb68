#pragma once

#include <string>

#include "engine/store.hpp"

// How the device gets its account (sign-up, log-in) and how store purchases are credited.
namespace user {

// The sign-up page's button: checks the `username` field's name and sends "api/create_user";
// a problem or the server's refusal goes into the form's `response` text. On success the local
// row is written and "splash" opens with "Loading Trinkle". Returns false.
bool signup();

// The log-in dialog's "Submit": checks `username_login` and `password` and sends "api/login";
// a problem or a refusal goes into the form's `error` text and the dialog stays open. A
// `login_message` of the reply is shown as a notice whatever the outcome. Does nothing while
// its request is under way. Returns false.
bool login();

// The store's transaction listener. A purchase is finished with the store once the server has
// answered its credit (credited or refused); one whose credit got no reply stays unfinished,
// so the store delivers it again. Every other transaction is finished at once, nothing credited.
void transactionCallback(const engine::store::Transaction& transaction);

// Sends the purchase's credit ("api/inapp_purchase") and handles its reply.
void addPremium(const engine::store::Transaction& transaction, const std::string& platform);

}  // namespace user
