#pragma once

#include "engine/display.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/recording_audio.hpp"

namespace kit_test {

// A headless game area of the given size with the app's configuration and art, fresh game
// globals and a sound device that records what plays.
struct KitScreen {
    explicit KitScreen(double width = 320, double height = 480);
    const std::vector<engine::testing::RecordingAudio::Played>& played() const {
        return audio->played();
    }

    engine::testing::Harness harness;
    engine::testing::RecordingAudio* audio = nullptr;
};

}  // namespace kit_test
