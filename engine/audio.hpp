#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/runtime.hpp"

namespace engine::audio {

// A loaded sound. It is released when the last handle goes; a channel playing it holds one until
// it has finished, so a caller may drop its own handle right after play().
class Sound {
  public:
    explicit Sound(std::filesystem::path file) : file_(std::move(file)) {}
    virtual ~Sound() = default;
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
};
using SoundHandle = std::shared_ptr<const Sound>;

struct PlayOptions {
    double volume = 1;  // 0 to 1
    int loops = 0;      // repeats after the first play; -1 without end
    // Runs on the loop when the channel stops: completed is false when it was stopped.
    std::function<void(int channel, bool completed)> onComplete;
};

// Sound effects and music on numbered channels (1 and up). Without a working audio device it is
// disabled: nothing loads and nothing plays, and no error is raised.
class Audio : public Service {
  public:
    virtual bool enabled() const = 0;
    // The sound in the file, or nothing when it cannot be read (or audio is disabled).
    virtual SoundHandle load(const std::filesystem::path& file) = 0;
    // Plays on a free channel and returns it, or 0 when nothing plays (no sound, none free).
    virtual int play(const SoundHandle& sound, const PlayOptions& options) = 0;
    virtual void stop(int channel) = 0;
    virtual bool isPlaying(int channel) const = 0;
};

// The audio installed in the current runtime; throws when none is.
Audio& current();

}  // namespace engine::audio
