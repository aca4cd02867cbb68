#pragma once

#include <string>

#include <nlohmann/json.hpp>

// What the record readers' tests share: small edits of a good record.
namespace recordstest {

inline nlohmann::json with(nlohmann::json record, const std::string& key, nlohmann::json value) {
    record[key] = std::move(value);
    return record;
}

inline nlohmann::json with(nlohmann::json record, const nlohmann::json& changes) {
    record.update(changes);
    return record;
}

inline nlohmann::json without(nlohmann::json record, const std::string& key) {
    record.erase(key);
    return record;
}

}  // namespace recordstest
