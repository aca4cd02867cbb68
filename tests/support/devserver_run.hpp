#pragma once

#include <functional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "protocol/request.hpp"
#include "server/devserver.hpp"

namespace testsupport {

// The shipped settings file, read without environment overrides.
std::string shippedSettingsPath();
std::string shippedSalt();
// The key of the shipped settings that the store signs its receipts with.
std::string shippedReceiptKey();

// A development server in this process on a free loopback port, signing with the shipped salt.
// The world starts from the shipped starting files and stays in memory unless a directory is given.
class DevServerRun {
  public:
    explicit DevServerRun(const std::string& worldDir = "");

    int port() const { return port_; }
    std::string url() const;  // "http://127.0.0.1:<port>/"
    const std::string& salt() const { return salt_; }
    // The headers a request to a control page carries.
    httplib::Headers controlHeaders() const;

    // Sends one action signed as the game signs it, from the player on the device (with a fixed
    // ts unless given), and answers the reply's payload; null, failing the test, without an answer.
    nlohmann::json payload(const std::string& action, protocol::Params params,
                           const std::string& userId = "1",
                           const std::string& device = "drossmoor-dev-device") const;

  private:
    std::string salt_;
    devserver::DevServer server_;
    int port_;
};

// A row of a server session's table: the action and its parameters, the refusal text ("" when
// the step succeeds) and the check of a success's data.
struct SessionStep {
    const char* action;
    protocol::Params params;
    const char* refusal;
    std::function<void(const nlohmann::json& data)> check;
};
inline void noCheck(const nlohmann::json&) {}

// One step of a server session: refused with its text (refusal not empty), or a success whose
// data passes the check. A success missing where one is expected is fatal to the step.
void expectOutcome(const nlohmann::json& reply, const std::string& refusal,
                   const std::function<void(const nlohmann::json& data)>& check);

}  // namespace testsupport
