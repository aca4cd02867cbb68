/*
 * Keeps sounds in numbered slots without playing them: a slot stays taken until stop() or finish()
 * ends it. The completion callback then waits in a queue until pump() runs it, so a test has to
 * pump before it sees the effect.
 */
#include "engine/testing/recording_audio.hpp"

#include <system_error>

#include "engine/guard.hpp"

namespace engine::testing {

audio::SoundHandle RecordingAudio::load(const std::filesystem::path& file) {
    std::error_code error;
    // With an error code, a path that cannot be examined gives null here instead of an exception.
    if (!enabled_ || !std::filesystem::is_regular_file(file, error)) {
        return nullptr;
    }
    return std::make_shared<audio::Sound>(file);
}

int RecordingAudio::play(const audio::SoundHandle& sound, const audio::PlayOptions& options) {
    if (!enabled_ || !sound) {
        return 0;
    }
    // The lowest free channel is taken: with 1 and 3 busy, the next sound gets 2. When all are
    // busy the result is 0 and nothing is recorded.
    for (int c = 0; c < kChannels; ++c) {
        if (!slots_[c].sound) {
            slots_[c] = {sound, options};
            played_.push_back({sound->file(), options.volume, options.loops, c + 1});
            return c + 1;
        }
    }
    return 0;
}

bool RecordingAudio::isPlaying(int channel) const {
    return channel >= 1 && channel <= kChannels && slots_[channel - 1].sound;
}

void RecordingAudio::end(int channel, bool completed) {
    if (!isPlaying(channel)) {
        return;
    }
    Slot slot = std::move(slots_[channel - 1]);
    slots_[channel - 1] = {};
    if (slot.options.onComplete) {
        completions_.push_back({std::move(slot.options.onComplete), channel, completed});
    }
}

void RecordingAudio::pump() {
    // The queue is emptied before the callbacks run, so one that ends another channel adds to the
    // next pump's batch and does not disturb this loop.
    auto ready = std::move(completions_);
    completions_.clear();
    for (auto& completion : ready) {
        guarded([&] { completion.onComplete(completion.channel, completion.completed); });
    }
}

}  // namespace engine::testing
