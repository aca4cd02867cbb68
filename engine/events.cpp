/*
 * Keeps a list of named listeners and hands an event to those registered under its name. The free
 * functions pass their calls on to the dispatcher that engine/current.hpp supplies. A dispatch
 * works from a copy of the matching entries, so listeners may add or remove others, or themselves,
 * while the round runs.
 */
#include "engine/events.hpp"

#include <algorithm>

#include "engine/current.hpp"
#include "engine/guard.hpp"

namespace engine::events {

int Dispatcher::add(const std::string& name, Listener listener) {
    int id = nextId_++;
    entries_.push_back({id, name, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void Dispatcher::remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void Dispatcher::dispatch(const Event& event) {
    std::string name = event.value("name", "");
    // Sharing the function keeps it alive while it runs, even if it removes its own entry. A
    // listener added during the round is not in this copy and first hears the next event.
    std::vector<std::pair<int, std::shared_ptr<Listener>>> snapshot;
    for (const auto& e : entries_) {
        if (e.name == name) {
            snapshot.emplace_back(e.id, e.fn);
        }
    }
    for (auto& [id, fn] : snapshot) {
        // A listener removed by an earlier one in this round does not run.
        bool still = std::any_of(entries_.begin(), entries_.end(),
                                 [id = id](const Entry& e) { return e.id == id; });
        if (still) {
            guarded([&] { (*fn)(event); });
        }
    }
}

std::size_t Dispatcher::count(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [&](const Entry& e) { return e.name == name; }));
}

int addEventListener(const std::string& name, Listener listener) {
    return current::events().add(name, std::move(listener));
}

void removeEventListener(int id) {
    // A removal that comes when nothing is running is dropped.
    if (current::running()) {
        current::events().remove(id);
    }
}

void dispatchEvent(const Event& event) {
    current::events().dispatch(event);
}

std::size_t listenerCount(const std::string& name) {
    return current::events().count(name);
}

}  // namespace engine::events
