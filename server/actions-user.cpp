// Sign-up, log-in, the player fetch and the credit of store purchases.
#include "protocol/reply.hpp"
#include "server/achievements.hpp"
#include "server/actions.hpp"
#include "server/encoding.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <optional>
#include <string>

namespace devserver {
namespace {

// The stored id must belong to an account signed in on this device; without an id the device's
// own account is fetched. Anything else is refused as an unknown account, which signs the client
// out; no other refusal does.
nlohmann::json getUser(Call& call) {
    auto deviceId = call.param("device_id");
    auto userId = call.param("user_id");
    nlohmann::json* player = userId.empty() ? players::findByDevice(call.world, deviceId)
                                            : players::find(call.world, userId);
    if (player == nullptr) {
        return accountUnknown("Unknown user");
    }
    if (!players::signedInOn(*player, deviceId)) {
        return accountUnknown("This device is not signed in to that account");
    }
    auto payload = ok(players::fullUserResult(call.world, *player));
    payload["server_time"] = call.now;
    return payload;
}

nlohmann::json createUser(Call& call) {
    auto name = call.param("user_name");
    auto deviceId = call.param("device_id");
    if (auto problem = players::nameProblem(name); !problem.empty()) {
        return refusal(problem);
    }
    if (deviceId.empty()) {
        return refusal("No device id");
    }
    if (nlohmann::json* taken = players::findByName(call.world, name)) {
        // A sign-up sent again because its reply was lost gets the account it made.
        if (players::signedInOn(*taken, deviceId) &&
            taken->value("user", nlohmann::json::object()).value("user_name", "") == name) {
            return ok(players::fullUserResult(call.world, *taken));
        }
        return refusal("That name is already taken. Try another");
    }
    return ok(players::fullUserResult(call.world, players::create(call.world, name, deviceId)));
}

// The password arrives in URL-safe base64. One text for an unknown name and a wrong password,
// so that names cannot be probed.
nlohmann::json login(Call& call) {
    auto password = decodeBase64Url(call.param("password"));
    auto deviceId = call.param("device_id");
    nlohmann::json* player = players::findByName(call.world, call.param("user_name"));
    if (player == nullptr || !password || !players::passwordMatches(*player, *password)) {
        return refusal("Wrong user name or password");
    }
    if (!deviceId.empty()) {
        players::signIn(*player, deviceId);
        call.world.touch();
    }
    return ok(players::fullUserResult(call.world, *player));
}

// A purchase refusal: the client shows the `message` texts, not `error`. A final one tells the
// client that the receipt can never be credited, so it finishes the purchase with the store;
// after any other the client sends the credit again.
nlohmann::json purchaseRefusal(const std::string& text, bool final) {
    auto payload = refusal(text);
    payload["message"] = nlohmann::json::array({text});
    if (final) {
        payload[std::string(protocol::kNeverCredited)] = true;
    }
    return payload;
}

// The store signed the receipt, which names the product and the transaction it was given for.
bool receiptMatches(const Call& call, const std::string& productId,
                    const std::string& transactionId) {
    std::optional<std::string> text = decodeBase64Url(call.param("transaction_receipt"));
    std::optional<std::string> signature = decodeBase64Url(call.param("transaction_signature"));
    if (!text || !signature || call.receiptKey.empty() ||
        !sameSecret(*signature, hmacSha256Hex(call.receiptKey, *text))) {
        return false;
    }
    auto receipt = nlohmann::json::parse(*text, nullptr, false);
    return receipt.is_object() && receipt.value("productId", "") == productId &&
           receipt.value("transactionId", "") == transactionId;
}

// Each transaction id is credited once; a transaction sent again (its first reply was lost)
// gets the player as now, and nothing more.
nlohmann::json inappPurchase(Call& call) {
    nlohmann::json* player = moor::caller(call);
    if (player == nullptr) {
        return purchaseRefusal("This device is not signed in to that account", false);
    }
    auto productId = call.param("product_id");
    auto transactionId = call.param("transaction_id");
    const auto& products = call.world.part("rules").value("store_products", nlohmann::json{});
    if (!products.contains(productId)) {
        return purchaseRefusal("That product is not sold here", true);
    }
    if (transactionId.empty() || !receiptMatches(call, productId, transactionId)) {
        return purchaseRefusal("The purchase could not be checked", true);
    }
    auto& credited = call.world.part("purchases")["credited"];
    if (credited.contains(transactionId)) {
        auto payload = ok(players::fullUserResult(call.world, *player));
        payload["message"] = nlohmann::json::array({"That purchase was already credited"});
        return payload;
    }
    int amount = products[productId].get<int>();
    auto& data = (*player)["user_data"];
    data["money_premium"] = data.value("money_premium", 0) + amount;
    achievements::awardPlayer(*player, achievements::kStorePurchase);
    credited[transactionId] = {{"user_id", (*player)["user"].value("id", 0)},
                               {"product_id", productId},
                               {"amount", amount},
                               {"platform", call.param("platform")},
                               {"time", call.now}};
    call.world.touch();
    auto payload = ok(players::fullUserResult(call.world, *player));
    payload["message"] =
        nlohmann::json::array({"You got " + std::to_string(amount) + " Drossmoor Cash"});
    return payload;
}

}  // namespace

void addUserActions(ActionTable& table) {
    table["api/get_user"] = getUser;
    table["api/create_user"] = createUser;
    table["api/login"] = login;
    table["api/inapp_purchase"] = inappPurchase;
}

}  // namespace devserver
