/*
 * Sets up the game's client side for a test and clears it again afterwards. The constructor
 * installs a network and a device in the harness's runtime, then resets the process-wide globals,
 * configuration and guard before setting the server address and salt. As that state is shared by
 * the whole process, two clients alive at once would reset each other's. queryOf() and
 * signedReply() serve the two directions of the link: reading a request's address and building an
 * answer.
 */
#include "tests/support/game_client.hpp"

#include "carried/reset-globals.hpp"
#include "earlier/reset-globals.hpp"
#include "engine/guard.hpp"
#include "engine/system.hpp"
#include "main.hpp"
#include "protocol/reply.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"

#include <stdexcept>

namespace testsupport {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape is taken only when both hex digits are there; otherwise the percent sign is
        // kept as it stands. So %41+b becomes "A b", while a trailing %4 stays %4.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The live game's globals and the tests-only generations' own, which the live reset cannot reach.
void resetAllGlobals() {
    resetGameGlobals();
    earlier::resetGlobals();
    carried::resetGlobals();
}

}  // namespace

GameClient::GameClient(const std::string& serverUrl, const std::string& salt,
                       engine::system::DeviceProfile profile, double width, double height)
    : harness_(width, height) {
    auto network = std::make_unique<engine::testing::ScriptedNetwork>(harness_.clock());
    network_ = network.get();
    harness_.runtime().install<engine::network::Network>(std::move(network));
    harness_.runtime().install(
        std::make_unique<engine::system::Device>(std::move(profile), freshDir("device")));
    resetAllGlobals();
    resetConfig();
    engine::resetGuard();
    SERVER_URL = serverUrl;
    gen_config["api_salt"] = salt;
}

engine::testing::ScriptedNetwork& GameClient::network() {
    if (network_ == nullptr) {
        throw std::logic_error("the scripted network was replaced by the real one");
    }
    return *network_;
}

engine::network::CurlNetwork& GameClient::useCurl(engine::network::CurlNetwork::Limits limits) {
    network_ = nullptr;
    auto curl = std::make_unique<engine::network::CurlNetwork>(limits);
    auto& installed = *curl;
    harness_.runtime().install<engine::network::Network>(std::move(curl));
    return installed;
}

GameClient::~GameClient() {
    engine::resetGuard();
    resetAllGlobals();
    resetConfig();
}

void recordGuardErrors(std::vector<std::string>& errors) {
    // The guard holds a reference to the list, so the list must outlive the guard; something
    // thrown that is not a std::exception passes through.
    engine::setGuard([&errors](const std::function<void()>& callback) {
        try {
            callback();
            return true;
        } catch (const std::exception& e) {
            errors.push_back(e.what());
            return false;
        }
    });
}

std::map<std::string, std::string> queryOf(const std::string& address) {
    std::map<std::string, std::string> params;
    auto at = address.find('?');
    while (at != std::string::npos) {
        auto end = address.find('&', at + 1);
        // For u?a=1&b the marks stand at 1 and 5, so the first pair is substr(2, 3), a=1; the last
        // one runs to the end, and b gets an empty value. Pairs are split before decoding, so an
        // escaped & or = stays inside its value.
        auto pair = address.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        auto equals = pair.find('=');
        params[decoded(pair.substr(0, equals))] =
            equals == std::string::npos ? "" : decoded(pair.substr(equals + 1));
        at = end;
    }
    return params;
}

std::string signedReply(const nlohmann::json& payload, const std::string& salt, double ts) {
    return protocol::replyBody(payload, ts, salt);
}

}  // namespace testsupport
