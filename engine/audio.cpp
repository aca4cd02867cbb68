/*
 * Looks the audio service up in the current runtime on each call, caching nothing.
 */
#include "engine/audio.hpp"

#include <stdexcept>

namespace engine::audio {

Audio& current() {
    auto* audio = runtime().find<Audio>();
    if (audio == nullptr) {
        throw std::logic_error("no audio installed");
    }
    return *audio;
}

}  // namespace engine::audio
