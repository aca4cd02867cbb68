#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/audio.hpp"

namespace engine::audio {

// Audio on SDL_mixer. One may be open at a time; a second one, like a missing device, is disabled.
class SdlAudio : public Audio {
  public:
    static constexpr int kChannels = 32;

    // Without openDevice no device is opened and sound is off (a headless run).
    explicit SdlAudio(bool openDevice = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool enabled() const override { return open_; }
    SoundHandle load(const std::filesystem::path& file) override;
    int play(const SoundHandle& sound, const PlayOptions& options) override;
    void stop(int channel) override;
    bool isPlaying(int channel) const override;

    void pump() override;
    bool busy() const override;

  private:
    struct Slot {
        SoundHandle sound;
        std::function<void(int, bool)> onComplete;
        bool stopped = false;
    };
    struct Completion {
        std::function<void(int, bool)> onComplete;
        int channel;
        bool completed;
    };

    // Frees the slots of the channels the mixer reports finished; their completions wait for
    // the next pump.
    void collectFinished();

    bool open_ = false;
    std::array<Slot, kChannels> slots_;
    std::vector<Completion> completions_;
};

// At the app's exit: silences every channel and leaves the device for the process's end to
// close, since closing it waits for two of its buffers to drain (46 ms). False when no device
// is open.
bool leaveOpenForExit();

// Called on the mixer's thread when a channel finishes, so a sleeping loop wakes for the sound's
// completion.
void setLoopWaker(std::function<void()> waker);

}  // namespace engine::audio
