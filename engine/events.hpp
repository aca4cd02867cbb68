#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::events {

// An app event: {"name": ..., ...fields}. System events ("system" with "type"
// "applicationResume", ...), "orientation", "notification", "memoryWarning", the per-frame
// "enterFrame" and the game's own named events all travel this way.
using Event = nlohmann::json;
using Listener = std::function<void(const Event&)>;

class Dispatcher {
  public:
    int add(const std::string& name, Listener listener);
    void remove(int id);
    // Runs the listeners of the event's name in the order they were added, each guarded.
    void dispatch(const Event& event);
    std::size_t count(const std::string& name) const;

  private:
    struct Entry {
        int id;
        std::string name;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

int addEventListener(const std::string& name, Listener listener);
void removeEventListener(int id);
void dispatchEvent(const Event& event);
std::size_t listenerCount(const std::string& name);

}  // namespace engine::events
