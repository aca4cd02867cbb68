#pragma once

#include "engine/display.hpp"
#include "engine/system.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/recording_audio.hpp"
#include "main.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace frame_test {

// A headless phone (or the named device) with the app's configuration and art, fresh game
// globals, a sound device that records what plays, and pages that record how they were opened.
struct FrameScreen {
    explicit FrameScreen(const std::string& device = "iphone", double width = 320,
                         double height = 480);

    // Registers a page that records its params and builds with the given builder (an empty
    // group when none).
    void page(const std::string& name,
              std::function<void(engine::display::Group&)> build = nullptr);
    // Opens a page through the router and lets its slide finish.
    void open(const std::string& name, nlohmann::json params = nlohmann::json::object());
    // The image on show with this resource path, or null.
    std::shared_ptr<engine::display::Image> image(const std::string& path) const;
    std::size_t soundsPlayed() const { return audio->played().size(); }

    engine::testing::Harness harness;
    engine::testing::RecordingAudio* audio = nullptr;
    // The pages built, in order, with the params each got.
    struct Opened {
        std::string name;
        PageParams params;
    };
    std::vector<Opened> opened;
};

// The player record with these stats.
void setStats(const nlohmann::json& data);

}  // namespace frame_test
