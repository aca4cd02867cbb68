/*
 * Keeps named strings in a map in memory and mirrors them in a file holding one JSON object. The
 * constructor loads the file, and get answers from the map after that. set and remove change a
 * copy and pass it to save, which replaces the map after the file is written, so a failed write
 * leaves the map as it was.
 */
#include "engine/secure.hpp"

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/files.hpp"
#include "engine/runtime.hpp"

namespace engine::secure {

namespace fs = std::filesystem;

Storage::Storage(fs::path file) : file_(std::move(file)) {
    load();
}

std::optional<std::string> Storage::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool Storage::set(std::string_view key, std::string_view value) {
    auto next = values_;
    next.insert_or_assign(std::string(key), std::string(value));
    return save(next);
}

bool Storage::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        // Removing an absent key counts as success and writes nothing.
        return true;
    }
    auto next = values_;
    next.erase(std::string(key));
    return save(next);
}

void Storage::load() {
    std::error_code error;
    if (!fs::exists(file_, error)) {
        return;
    }
    // A file left readable by others by an older copy or a careless hand is closed up first.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, error);
    const auto text = files::readFile(file_);
    // With exceptions off, bad JSON parses to a discarded value, and a failed read gives null.
    // Neither is an object, so both are moved aside below.
    const auto record = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!record.is_object()) {
        // Kept aside rather than overwritten by the next write, so nothing is lost.
        auto aside = file_;
        aside += ".unreadable";
        fs::rename(file_, aside, error);
        std::fprintf(stderr, "protected storage %s is unreadable; moved aside to %s\n",
                     file_.c_str(), aside.c_str());
        return;
    }
    for (const auto& [key, value] : record.items()) {
        if (value.is_string()) {
            values_.emplace(key, value.get<std::string>());
        }
    }
}

bool Storage::save(const std::map<std::string, std::string, std::less<>>& values) {
    std::string text;
    try {
        // dump throws on text that is not UTF-8. It runs before the file is touched, so the stored
        // values survive such a call.
        text = nlohmann::json(values).dump();
    } catch (const nlohmann::json::exception&) {
        std::fprintf(stderr, "protected storage: a value is not UTF-8 text; nothing stored\n");
        return false;
    }
    if (!files::writeDataFile(file_, text, true)) {
        std::fprintf(stderr, "protected storage %s could not be written\n", file_.c_str());
        return false;
    }
    values_ = values;
    return true;
}

Storage& current() {
    auto* storage = runtime().find<Storage>();
    if (storage == nullptr) {
        throw std::logic_error("no protected storage installed");
    }
    return *storage;
}

}  // namespace engine::secure
