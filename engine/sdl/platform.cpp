/*
 * Builds the platform's services and hands each to the runtime, which takes ownership. Media goes
 * first, since it registers globally and needs no runtime.
 */
#include "engine/sdl/platform.hpp"

#include <memory>

#include "engine/audio.hpp"
#include "engine/curl/curl_network.hpp"
#include "engine/files.hpp"
#include "engine/network.hpp"
#include "engine/sdl/media.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/secure.hpp"

namespace engine::platform {

void install(Runtime& runtime, const Options& options) {
    sdl::installMedia();
    // Resolved once, so the directories, the storage file and the device agree on one place.
    const auto dataDir = options.dataDir.empty() ? files::defaultDataDir() : options.dataDir;
    runtime.install(std::make_unique<files::Directories>(dataDir));
    runtime.install(std::make_unique<secure::Storage>(dataDir / secure::Storage::kFileName));
    runtime.install(std::make_unique<system::Device>(options.device, dataDir));
    // The interface is named explicitly so that a lookup by network::Network, as the loop does,
    // finds it.
    runtime.install<network::Network>(std::make_unique<network::CurlNetwork>());
    runtime.install<audio::Audio>(std::make_unique<audio::SdlAudio>(options.sound));
}

}  // namespace engine::platform
