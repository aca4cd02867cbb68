/*
 * Keeps one process-wide table of named functions and runs an entry by name, throwing when the
 * name is absent or its function empty.
 */
#include "carried/hooks.hpp"

#include <stdexcept>

namespace carried {

std::map<std::string, Hook>& hooks() {
    static std::map<std::string, Hook> table;
    return table;
}

nlohmann::json callHook(const std::string& name, const nlohmann::json& args) {
    auto it = hooks().find(name);
    if (it == hooks().end() || !it->second) {
        throw std::runtime_error("not available: " + name);
    }
    return it->second(args);
}

}  // namespace carried
