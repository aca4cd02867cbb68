#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "engine/audio.hpp"

namespace engine::testing {

// Audio for tests: loads any file that exists, records every sound played and ends a channel
// when the test says so.
class RecordingAudio : public audio::Audio {
  public:
    static constexpr int kChannels = 32;

    struct Played {
        std::filesystem::path file;
        double volume;
        int loops;
        int channel;
    };

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const override { return enabled_; }
    audio::SoundHandle load(const std::filesystem::path& file) override;
    int play(const audio::SoundHandle& sound, const audio::PlayOptions& options) override;
    void stop(int channel) override { end(channel, false); }
    bool isPlaying(int channel) const override;

    // Ends the channel's sound as if it had played through.
    void finish(int channel) { end(channel, true); }
    const std::vector<Played>& played() const { return played_; }

    void pump() override;

  private:
    struct Slot {
        audio::SoundHandle sound;
        audio::PlayOptions options;
    };
    struct Completion {
        std::function<void(int, bool)> onComplete;
        int channel;
        bool completed;
    };

    void end(int channel, bool completed);

    bool enabled_ = true;
    std::array<Slot, kChannels> slots_;
    std::vector<Played> played_;
    std::vector<Completion> completions_;
};

}  // namespace engine::testing
