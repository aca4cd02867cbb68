#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/curl/curl_network.hpp"
#include "engine/testing/recording_audio.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/screen_fixture.hpp"

namespace screens_test {

// The live screens on a headless engine with the app's art, a user database of the test's own,
// a recording sound device, and plain pages for the places the screens lead to (each build
// counted with its params). The network is scripted; OnDevServer talks to a real server.
class Screens {
  public:
    explicit Screens(const std::string& serverUrl = testsupport::GameClient::kServerUrl,
                     const std::string& salt = testsupport::GameClient::kSalt);
    ~Screens();

    engine::testing::Harness& harness() { return client.harness(); }
    const std::vector<engine::testing::RecordingAudio::Played>& played() const;

    // The front-most object on show that shows the image (the normal look of a button).
    engine::display::ObjectPtr findImage(const std::string& path);
    std::vector<engine::display::ObjectPtr> findImages(const std::string& path);
    int countTexts(const std::string& text);

    testsupport::GameClient client;
    std::map<std::string, std::vector<nlohmann::json>> visits;

  private:
    engine::testing::RecordingAudio* audio_ = nullptr;
};

using testsupport::playerRecord;
using testsupport::trinkle;

class OnDevServer {
  public:
    OnDevServer();
    // Runs the loop until the condition holds (false when it never did).
    bool runUntil(const std::function<bool()>& condition, int rounds = 400);
    nlohmann::json control(const std::string& path);
    // How many requests of the action the server received.
    int received(const std::string& action);

    testsupport::DevServerRun server;
    Screens screens;
    engine::network::CurlNetwork* curl = nullptr;
};

}  // namespace screens_test
