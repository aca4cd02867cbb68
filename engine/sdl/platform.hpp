#pragma once

#include <filesystem>

#include "engine/runtime.hpp"
#include "engine/system.hpp"

namespace engine::platform {

struct Options {
    std::filesystem::path dataDir;  // empty: files::defaultDataDir()
    system::DeviceProfile device = system::defaultProfile();
    bool sound = true;  // false: no audio device is opened and sound is off
};

// Installs the app's platform: the text and image metrics on SDL_ttf, and into the runtime the
// data directories, protected storage, the device, the HTTP client on libcurl and audio on
// SDL_mixer. Called before anything is built, so nothing is measured without the metrics. Throws
// when the data directory cannot be made.
void install(Runtime& runtime, const Options& options);

}  // namespace engine::platform
