/*
 * Starts a development server for a test and talks to it as a game client would. The constructor
 * reads the salt from the shipped settings, hands it to the server and keeps it, so that payload()
 * signs requests and checks replies with the same one. A session test can then pass each payload
 * to expectOutcome().
 */
#include "tests/support/devserver_run.hpp"

#include "protocol/reply.hpp"
#include "protocol/settings.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <utility>

namespace testsupport {
namespace {

devserver::Options runOptions(const std::string& salt, const std::string& worldDir) {
    devserver::Options options;
    options.port = 0;
    options.salt = salt;
    options.receiptKey = shippedReceiptKey();
    options.worldDir = worldDir;
    return options;
}

}  // namespace

std::string shippedSettingsPath() {
    return sourceDir() + "/settings/drossmoor.json";
}

std::string shippedSalt() {
    return protocol::Settings::load(shippedSettingsPath()).text("api_salt");
}

std::string shippedReceiptKey() {
    return protocol::Settings::load(shippedSettingsPath()).text("store_receipt_key");
}

// The members are initialised in their declared order, which this relies on: the salt is read
// before the server's options need it, and the port is known only once start() returns.
DevServerRun::DevServerRun(const std::string& worldDir)
    : salt_(shippedSalt()), server_(runOptions(salt_, worldDir)), port_(server_.start()) {}

httplib::Headers DevServerRun::controlHeaders() const {
    return {{devserver::kControlTokenHeader, server_.controlToken()}};
}

std::string DevServerRun::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

nlohmann::json DevServerRun::payload(const std::string& action, protocol::Params params,
                                     const std::string& userId, const std::string& device) const {
    params.emplace("ts", "1767225600");
    params.emplace("device_id", device);
    params.emplace("user_id", userId);
    httplib::Client client("127.0.0.1", port_);
    auto result = client.Get("/" + action + protocol::signedQuery(params, salt_));
    if (!result) {
        ADD_FAILURE() << action << ": no answer";
        return nullptr;
    }
    return protocol::checkReply(result->body, salt_).payload;
}

void expectOutcome(const nlohmann::json& reply, const std::string& refusal,
                   const std::function<void(const nlohmann::json& data)>& check) {
    if (refusal.empty()) {
        // The assertion leaves only this function, so check never sees a reply without success,
        // and the caller carries on.
        ASSERT_EQ(reply["success"], 1) << reply.dump();
        check(reply["data"]);
    } else {
        EXPECT_EQ(reply["success"], 0);
        EXPECT_EQ(reply["error"], refusal);
    }
}

}  // namespace testsupport
