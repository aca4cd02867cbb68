#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/curl/curl_network.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/scripted_network.hpp"

namespace testsupport {

// The game's side of the server link in a test: a headless engine on the virtual clock with the
// device of the profile (the phone's by default), the game globals and the configuration fresh with
// SERVER_URL and the API salt set, and a scripted network (or the real one, see useCurl).
class GameClient {
  public:
    static constexpr const char* kServerUrl = "https://api.drossmoor.test/";
    static constexpr const char* kSalt = "test-salt0";

    explicit GameClient(const std::string& serverUrl = kServerUrl, const std::string& salt = kSalt,
                        engine::system::DeviceProfile profile = engine::system::defaultProfile(),
                        double width = 320, double height = 480);
    ~GameClient();

    engine::testing::Harness& harness() { return harness_; }
    const engine::testing::Harness& harness() const { return harness_; }
    // The scripted network; throws once useCurl has replaced it.
    engine::testing::ScriptedNetwork& network();

    // Replaces the scripted network with the real HTTP client.
    engine::network::CurlNetwork& useCurl(engine::network::CurlNetwork::Limits limits);

  private:
    engine::testing::Harness harness_;
    engine::testing::ScriptedNetwork* network_;
};

// Makes the engine's guard keep the message of each error it catches (and answer false), in
// place of printing it; GameClient's end, or engine::resetGuard, puts the default back.
void recordGuardErrors(std::vector<std::string>& errors);

// The query parameters of an address, values decoded; a name given twice keeps the last value.
std::map<std::string, std::string> queryOf(const std::string& address);

// A reply body as the server writes it, signed with the salt.
std::string signedReply(const nlohmann::json& payload, const std::string& salt = GameClient::kSalt,
                        double ts = 1767225600);

}  // namespace testsupport
