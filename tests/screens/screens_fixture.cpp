/*
 * Sets up the screens for tests with assets, recorded audio and a fresh storage directory, and
 * offers queries on what is drawn. Screens works with any server address, while OnDevServer starts
 * from a development server's address and salt and adds real network transfers. Its runUntil moves
 * those transfers and the harness clock forward together, and control talks to the server
 * directly, outside the client under test.
 */
#include "tests/screens/screens_fixture.hpp"

#include <httplib.h>

#include <filesystem>

#include "config-trinkle.hpp"
#include "engine/resources.hpp"
#include "engine/secure.hpp"
#include "lib/db-utils.hpp"
#include "lib/pages.hpp"
#include "main.hpp"
#include "pages/screens.hpp"
#include "tests/support/paths.hpp"

namespace screens_test {
namespace {

namespace display = engine::display;

void collectImages(const engine::testing::Harness& harness, const std::string& path,
                   std::vector<display::ObjectPtr>& out) {
    for (const auto& object : harness.objects()) {
        auto image = std::dynamic_pointer_cast<display::Image>(object);
        // An image with an effective alpha of 0 is in the tree but not visible, so it does not
        // count.
        if (image && image->path() == path && image->effectiveAlpha() > 0) {
            out.push_back(image);
        }
    }
}

}  // namespace

Screens::Screens(const std::string& serverUrl, const std::string& salt) : client(serverUrl, salt) {
    engine::resources::setRoot(testsupport::assetsDir());
    auto recording = std::make_unique<engine::testing::RecordingAudio>();
    // The runtime takes ownership of the recording; this pointer only reads it and is valid as
    // long as the runtime keeps it.
    audio_ = recording.get();
    harness().runtime().install<engine::audio::Audio>(std::move(recording));
    std::string dir = testsupport::freshDir("screens");
    dbBase::setDocumentsDirectory(dir);
    harness().runtime().install(std::make_unique<engine::secure::Storage>(
        std::filesystem::path(dir) / engine::secure::Storage::kFileName));
    GamePages::registerScreens();
    for (const char* name :
         {"messaging", "workbench", "trophies", "trinkle_detail", "guild_warehouse"}) {
        GamePages::registerPage(name, [this, name = std::string(name)](const PageParams& params) {
            visits[name].push_back(*params);
            return GamePages::PageGroup{.group = display::newGroup()};
        });
    }
    device_id = "drossmoor-dev-device";
}

Screens::~Screens() {
    // The directory is a global setting, so it is cleared for whatever runs next.
    dbBase::setDocumentsDirectory("");
}

const std::vector<engine::testing::RecordingAudio::Played>& Screens::played() const {
    return audio_->played();
}

display::ObjectPtr Screens::findImage(const std::string& path) {
    auto all = findImages(path);
    // With several matches the last one in the harness's order is returned.
    return all.empty() ? nullptr : all.back();
}

std::vector<display::ObjectPtr> Screens::findImages(const std::string& path) {
    std::vector<display::ObjectPtr> out;
    collectImages(client.harness(), path, out);
    return out;
}

int Screens::countTexts(const std::string& text) {
    int n = 0;
    for (const auto& t : client.harness().texts()) {
        n += t->text() == text ? 1 : 0;
    }
    return n;
}

OnDevServer::OnDevServer() : screens(server.url(), server.salt()) {
    curl = &screens.client.useCurl({.connectTimeoutMs = 1500, .totalTimeoutMs = 1500});
}

bool OnDevServer::runUntil(const std::function<bool()>& condition, int rounds) {
    for (int round = 0; round < rounds; ++round) {
        if (condition()) {
            return true;
        }
        // Real time passes for the transfer, then the harness clock advances to handle what
        // arrived. The condition is checked once more after the last round, so even 0 rounds check
        // it once.
        curl->wait(10);
        screens.harness().advance(5);
    }
    return condition();
}

nlohmann::json OnDevServer::control(const std::string& path) {
    httplib::Client http("127.0.0.1", server.port());
    auto result = http.Get(path);
    if (!result || result->status != 200) {
        // Null stands for a failed request. Looping over it yields nothing, so received then gives
        // 0.
        return nullptr;
    }
    return nlohmann::json::parse(result->body);
}

int OnDevServer::received(const std::string& action) {
    int n = 0;
    for (const auto& request : control("/_control/requests")) {
        n += request["path"] == action ? 1 : 0;
    }
    return n;
}

}  // namespace screens_test
