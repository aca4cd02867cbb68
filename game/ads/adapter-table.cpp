/*
 * Pairs each network's short name with a factory, so that several networks can share one adapter
 * class and differ only in its constructor arguments.
 */
#include "ads/adapter-table.hpp"

#include "ads/admediator_admob.hpp"
#include "ads/admediator_houseads.hpp"
#include "ads/admediator_sdk.hpp"

namespace AdMediator {

namespace {

// The arguments are captured by value, because the factory runs long after this call has returned.
// Each run makes a new adapter.
template <class Adapter, class... Args>
AdapterFactory made(Args... args) {
    return [args...] { return std::make_shared<Adapter>(args...); };
}

}  // namespace

const std::vector<AdapterEntry>& adapterTable() {
    static const std::vector<AdapterEntry> entries = {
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

const std::vector<std::string_view>& knownNetworks() {
    // Built once from the table on the first call. The views stay valid because the table is
    // static and its names are literals.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const AdapterEntry& entry : adapterTable()) {
            list.push_back(entry.shortName);
        }
        return list;
    }();
    return names;
}

}  // namespace AdMediator
