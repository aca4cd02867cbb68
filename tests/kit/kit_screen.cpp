/*
 * Prepares the harness for a kit test, resetting shared state before the recording audio device is
 * installed.
 */
#include "tests/kit/kit_screen.hpp"

#include "config-trinkle.hpp"
#include "engine/resources.hpp"
#include "main.hpp"
#include "tests/support/paths.hpp"

namespace kit_test {

KitScreen::KitScreen(double width, double height) : harness(width, height) {
    resetGameGlobals();
    resetConfig();
    engine::resources::setRoot(testsupport::assetsDir());
    auto recording = std::make_unique<engine::testing::RecordingAudio>();
    // Taken before the move, because the unique_ptr is null afterwards.
    audio = recording.get();
    harness.runtime().install<engine::audio::Audio>(std::move(recording));
}

}  // namespace kit_test
