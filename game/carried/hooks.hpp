#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

// Operations the carried modules call that no module of this system defines. Each is a named
// slot; a test fills the slots it needs. Calling an empty slot fails like calling an undefined
// function, so the guard catches it.
namespace carried {

using Hook = std::function<nlohmann::json(const nlohmann::json& args)>;

std::map<std::string, Hook>& hooks();

// The named hook's result; throws std::runtime_error "not available: <name>" when it is unset.
nlohmann::json callHook(const std::string& name, const nlohmann::json& args = nullptr);

}  // namespace carried
