#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/clock.hpp"
#include "engine/current.hpp"

namespace engine {

// A service that has work to do on each step of the loop (network completions, ...).
class Service {
  public:
    virtual ~Service() = default;
    virtual void pump() = 0;
    // True while the service waits for outside work, so the loop polls instead of sleeping.
    virtual bool busy() const { return false; }
};

// One running engine: its clock, display tree, timers, transitions, events, input and services.
// The app has one; each test makes its own (engine::testing::Harness).
class Runtime {
  public:
    explicit Runtime(std::unique_ptr<Clock> clock);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Clock& clock() { return *clock_; }
    display::Stage& stage() { return *stage_; }
    timer::Scheduler& timers() { return *timers_; }
    transition::Tweener& tweens() { return *tweens_; }
    events::Dispatcher& events() { return *events_; }
    input::Touches& touches() { return *touches_; }

    // One step of the loop: services, due timers, transitions, then the frame event.
    void update();

    // True when the next step must come one frame from now (something animates).
    bool animating() const;
    // True when a service waits for outside work.
    bool servicesBusy() const;
    // Milliseconds on the clock of the next due timer, or a negative number when none is due.
    double nextDueMs() const;

    // Services by type: installed once, found by the modules that offer them.
    template <class T>
    T& install(std::unique_ptr<T> service) {
        // A replaced service must leave the pump list too, or the loop would call a dead one.
        uninstall<T>();
        T& ref = *service;
        if constexpr (std::is_base_of_v<Service, T>) {
            pumped_.push_back(&ref);
        }
        services_[std::type_index(typeid(T))] = std::shared_ptr<void>(std::move(service));
        return ref;
    }
    template <class T>
    T* find() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    void uninstall() {
        T* service = find<T>();
        if constexpr (std::is_base_of_v<Service, T>) {
            std::erase(pumped_, static_cast<Service*>(service));
        }
        services_.erase(std::type_index(typeid(T)));
    }

  private:
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<timer::Scheduler> timers_;
    std::unique_ptr<transition::Tweener> tweens_;
    std::unique_ptr<events::Dispatcher> events_;
    std::unique_ptr<input::Touches> touches_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<Service*> pumped_;
    std::shared_ptr<display::Stage> stage_;
};

// The runtime the engine's free functions act on. Exactly one is current at a time.
Runtime& runtime();
bool hasRuntime();
void setRuntime(Runtime* runtime);

}  // namespace engine
