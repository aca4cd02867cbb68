#include "ads/adadapter.hpp"

#include <map>

#include "ads/admediator_admob.hpp"
#include "ads/admediator_houseads.hpp"
#include "ads/admediator_sdk.hpp"

namespace AdMediator {

namespace {

constexpr std::string_view kPrefix = "admediator_";

struct Entry {
    std::string_view shortName;
    AdapterFactory factory;
};

template <class Adapter, class... Args>
AdapterFactory made(Args... args) {
    return [args...] { return std::make_shared<Adapter>(args...); };
}

const std::vector<Entry>& table() {
    static const std::vector<Entry> entries = {
        {"admob", made<AdmobAdapter>()},
        {"chartboost", made<ChartboostAdapter>()},
        {"crossinstall", made<ProviderAdapter>("crossinstall", "appId")},
        {"flurry", made<FlurryAdapter>()},
        {"houseads", made<HouseAdsAdapter>()},
        {"inneractive", made<ProviderAdapter>("inneractive", "appIdentifier")},
        {"lifestreet", made<ConfigOnlyAdapter>("appUrl")},
        {"millennial", made<ConfigOnlyAdapter>("appId")},
        {"playhaven", made<PlayHavenAdapter>()},
        {"revmob", made<RevMobAdapter>()},
        {"specialoffer", made<SpecialOfferAdapter>()}};
    return entries;
}

struct State {
    std::map<std::string, AdapterFactory, std::less<>> registered;
    std::map<std::string, std::shared_ptr<AdAdapter>, std::less<>> loaded;
};

State& state() {
    static State s;
    return s;
}

const Entry* entryOf(std::string_view shortName) {
    for (const Entry& entry : table()) {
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
    const Entry* entry = entryOf(shortName);
    return entry == nullptr ? nullptr : entry->factory;
}

}  // namespace

const std::vector<std::string_view>& knownNetworks() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const Entry& entry : table()) {
            list.push_back(entry.shortName);
        }
        return list;
    }();
    return names;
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
    state().loaded.erase(std::string(kPrefix) + std::string(shortName));
    return true;
}

void resetAdapters() {
    state() = State{};
}

}  // namespace AdMediator
