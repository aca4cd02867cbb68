/*
 * Plays sounds through SDL_mixer, with one slot per mixer channel holding the sound and its
 * completion callback. When a channel ends, the mixer's callback queues its number under a mutex
 * and wakes the loop; collectFinished later turns queued numbers into free slots and pending
 * completions, and pump runs those. The queue, the waker and the flags belong to the whole
 * process, so one SdlAudio at a time may hold the device. Callers see the mixer's channel number
 * plus one, which leaves 0 to mean that nothing was played.
 */
#include "engine/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/guard.hpp"

namespace engine::audio {

namespace {

// The mixer reports finished channels on its own thread (or inside Mix_HaltChannel); they wait
// here until the loop collects them.
std::mutex finishedMutex;
std::vector<int> finishedChannels;
std::function<void()> loopWaker;
std::atomic<bool> mixerTaken{false};
std::atomic<bool> leftForExit{false};

// The waker runs with finishedMutex held, so it must not call setLoopWaker or anything else that
// takes this mutex.
void onChannelFinished(int channel) {
    std::lock_guard lock(finishedMutex);
    finishedChannels.push_back(channel);
    if (loopWaker) {
        loopWaker();
    }
}

class SdlSound : public Sound {
  public:
    SdlSound(std::filesystem::path file, Mix_Chunk* chunk)
        : Sound(std::move(file)), chunk_(chunk) {}
    ~SdlSound() override { Mix_FreeChunk(chunk_); }
    Mix_Chunk* chunk() const { return chunk_; }

  private:
    Mix_Chunk* chunk_;
};

bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(SdlAudio::kChannels);
    Mix_ChannelFinished(onChannelFinished);
    return true;
}

}  // namespace

void setLoopWaker(std::function<void()> waker) {
    std::lock_guard lock(finishedMutex);
    loopWaker = std::move(waker);
}

SdlAudio::SdlAudio(bool openDevice) {
    // The exchange tests and claims the mixer in one step. With openDevice false it is not
    // reached, so a headless run leaves the claim to others.
    if (!openDevice || mixerTaken.exchange(true)) {
        return;
    }
    open_ = openMixer();
    if (!open_) {
        mixerTaken = false;
        std::fprintf(stderr, "no audio device (%s); sound is off\n", SDL_GetError());
    }
}

bool leaveOpenForExit() {
    if (!mixerTaken) {
        return false;
    }
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    // The destructor sees this flag and returns before closing; mixerTaken stays set, so no later
    // SdlAudio opens the device.
    leftForExit = true;
    return true;
}

SdlAudio::~SdlAudio() {
    if (!open_) {
        return;
    }
    // Unhooked before the halt, which would otherwise run the callback for each playing channel
    // and queue numbers for slots being dropped.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    slots_ = {};
    if (leftForExit) {
        return;
    }
    {
        std::lock_guard lock(finishedMutex);
        finishedChannels.clear();
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerTaken = false;
}

SoundHandle SdlAudio::load(const std::filesystem::path& file) {
    if (!open_) {
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (chunk == nullptr) {
        return nullptr;
    }
    return std::make_shared<SdlSound>(file, chunk);
}

int SdlAudio::play(const SoundHandle& sound, const PlayOptions& options) {
    const auto* sdlSound = dynamic_cast<const SdlSound*>(sound.get());
    if (!open_ || sdlSound == nullptr) {
        return 0;
    }
    // Channels that ended since the last pump free their slots now; completions wait for it.
    collectFinished();
    int channel = -1;
    for (int c = 0; c < kChannels && channel < 0; ++c) {
        if (!slots_[c].sound) {
            channel = c;
        }
    }
    int played = -1;
    if (channel >= 0) {
        const double volume = std::clamp(options.volume, 0.0, 1.0);
        Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
        // The slot takes the handle before the channel starts, so the chunk cannot be freed while
        // the mixer reads it. A failed start empties the slot again.
        slots_[channel] = {sound, options.onComplete, false};
        played =
            Mix_PlayChannel(channel, sdlSound->chunk(), options.loops < 0 ? -1 : options.loops);
        if (played < 0) {
            slots_[channel] = {};
        }
    }
    return played < 0 ? 0 : played + 1;
}

void SdlAudio::stop(int channel) {
    if (!open_ || channel < 1 || channel > kChannels || !slots_[channel - 1].sound) {
        return;
    }
    // The halt queues the channel through onChannelFinished; this flag then makes its completion
    // report false for completed.
    slots_[channel - 1].stopped = true;
    Mix_HaltChannel(channel - 1);
}

bool SdlAudio::isPlaying(int channel) const {
    // A slot stays filled after its sound ends until the next collect, so the mixer is asked too.
    return open_ && channel >= 1 && channel <= kChannels && slots_[channel - 1].sound &&
           Mix_Playing(channel - 1) != 0;
}

void SdlAudio::collectFinished() {
    std::vector<int> channels;
    {
        std::lock_guard lock(finishedMutex);
        channels.swap(finishedChannels);
    }
    for (int channel : channels) {
        if (channel < 0 || channel >= kChannels || !slots_[channel].sound) {
            continue;
        }
        Slot slot = std::move(slots_[channel]);
        slots_[channel] = {};
        if (slot.onComplete) {
            completions_.push_back({std::move(slot.onComplete), channel + 1, !slot.stopped});
        }
    }
}

void SdlAudio::pump() {
    if (!open_) {
        return;
    }
    collectFinished();
    // Taken out first, because a callback may call play, which can add to completions_ through
    // collectFinished; those wait for the next pump.
    auto ready = std::move(completions_);
    completions_.clear();
    for (auto& completion : ready) {
        guarded([&] { completion.onComplete(completion.channel, completion.completed); });
    }
}

bool SdlAudio::busy() const {
    if (!completions_.empty()) {
        return true;
    }
    for (const auto& slot : slots_) {
        // A sound without a callback does not count, so endless background music does not make
        // this true.
        if (slot.sound && slot.onComplete) {
            return true;
        }
    }
    return false;
}

}  // namespace engine::audio
