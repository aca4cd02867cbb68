#pragma once

#include <functional>
#include <memory>

namespace engine {

// Work for the next step of the loop (a one-shot timer of 0 ms, so it runs guarded), dropped
// when its owner is destroyed first. Services answer through it, never from inside the call
// that asked.
class Deferred {
  public:
    Deferred() = default;
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;
    void post(std::function<void()> work);

  private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
