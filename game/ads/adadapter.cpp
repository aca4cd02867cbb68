/*
 * Gives out one shared adapter record per full entry name, made on first demand. loadAdapter
 * checks the prefix, looks among the loaded records, then takes a factory through factoryOf, where
 * a registered one wins over the table's. The table lives outside State, so resetAdapters drops
 * registrations and records but leaves the table.
 */
#include "ads/adadapter.hpp"

#include <map>

namespace AdMediator {

namespace {

constexpr std::string_view kPrefix = "admediator_";

struct State {
    std::map<std::string, AdapterFactory, std::less<>> registered;
    std::map<std::string, std::shared_ptr<AdAdapter>, std::less<>> loaded;
};

State& state() {
    static State s;
    return s;
}

std::vector<AdapterEntry>& table() {
    static std::vector<AdapterEntry> entries;
    return entries;
}

// The pointer goes into the table and holds only until useAdapters replaces the entries.
const AdapterEntry* entryOf(std::string_view shortName) {
    for (const AdapterEntry& entry : table()) {
        if (entry.shortName == shortName) {
            return &entry;
        }
    }
    return nullptr;
}

AdapterFactory factoryOf(std::string_view shortName) {
    auto found = state().registered.find(shortName);
    if (found != state().registered.end()) {
        return found->second;
    }
    const AdapterEntry* entry = entryOf(shortName);
    return entry == nullptr ? nullptr : entry->factory;
}

}  // namespace

void useAdapters(const std::vector<AdapterEntry>& entries) {
    table() = entries;
}

std::shared_ptr<AdAdapter> loadAdapter(const std::string& entryName) {
    if (!entryName.starts_with(kPrefix)) {
        return nullptr;
    }
    if (auto loaded = state().loaded.find(entryName); loaded != state().loaded.end()) {
        return loaded->second;
    }
    AdapterFactory factory = factoryOf(std::string_view(entryName).substr(kPrefix.size()));
    if (!factory) {
        return nullptr;
    }
    auto adapter = factory();
    state().loaded[entryName] = adapter;
    return adapter;
}

bool registerAdapter(std::string_view shortName, AdapterFactory factory) {
    if (entryOf(shortName) == nullptr) {
        return false;
    }
    state().registered[std::string(shortName)] = std::move(factory);
    // Without this, loadAdapter would go on giving the record the former factory made; whoever
    // already holds that record keeps it.
    state().loaded.erase(std::string(kPrefix) + std::string(shortName));
    return true;
}

void resetAdapters() {
    state() = State{};
}

}  // namespace AdMediator
