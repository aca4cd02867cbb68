/*
 * Queues work on a zero-delay timer that holds the owner's token weakly, so work outliving its
 * owner is skipped.
 */
#include "engine/deferred.hpp"

#include "engine/timer.hpp"

namespace engine {

void Deferred::post(std::function<void()> work) {
    std::weak_ptr<int> alive = alive_;
    timer::performWithDelay(0, [alive, work = std::move(work)](const timer::TimerEvent&) {
        if (!alive.expired()) {
            work();
        }
    });
}

}  // namespace engine
