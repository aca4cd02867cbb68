/*
 * Builds a headless app screen for tests and records what happens on it. The constructor clears
 * the global state before it installs the device and the recording sound. Pages are registered
 * with builders that log each opening, then opened through the router, so registration has to come
 * first for an opening to be logged.
 */
#include "tests/kit/frame_screen.hpp"

#include "config-trinkle.hpp"
#include "engine/resources.hpp"
#include "lib/pages.hpp"
#include "model-user.hpp"
#include "tests/support/paths.hpp"

namespace frame_test {

namespace display = engine::display;

FrameScreen::FrameScreen(const std::string& device, double width, double height)
    : harness(width, height) {
    resetGameGlobals();
    resetConfig();
    engine::resources::setRoot(testsupport::assetsDir());
    harness.runtime().install(std::make_unique<engine::system::Device>(
        *engine::system::profileNamed(device), testsupport::freshDir("device")));
    auto recording = std::make_unique<engine::testing::RecordingAudio>();
    // The pointer is taken before the move gives the object to the runtime; it is a view and owns
    // nothing.
    audio = recording.get();
    harness.runtime().install<engine::audio::Audio>(std::move(recording));
}

void FrameScreen::page(const std::string& name, std::function<void(display::Group&)> build) {
    GamePages::registerPage(name, [this, name, build](const PageParams& params) {
        opened.push_back({name, params});
        auto group = display::newGroup();
        if (build) {
            build(*group);
        }
        return GamePages::PageGroup{.group = group};
    });
}

void FrameScreen::open(const std::string& name, nlohmann::json params) {
    GamePages::ChangePage(name, std::make_shared<nlohmann::json>(std::move(params)));
    harness.advance(300);
}

std::shared_ptr<display::Image> FrameScreen::image(const std::string& path) const {
    for (const auto& object : harness.objects()) {
        auto image = std::dynamic_pointer_cast<display::Image>(object);
        if (image && image->path() == path) {
            return image;
        }
    }
    return nullptr;
}

void setStats(const nlohmann::json& data) {
    // Indexing by key throws on a JSON number, text or array, so those are replaced first; an
    // existing object keeps its other keys.
    if (!user::info.is_object()) {
        user::info = nlohmann::json::object();
    }
    user::info["data"] = data;
}

}  // namespace frame_test
