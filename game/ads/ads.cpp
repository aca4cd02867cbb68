/*
 * Starts and resets the ad mediation and the analytics plug-in. start installs the adapters,
 * begins listening and then initialises the mediator with the game label and device kind.
 * startAnalytics sets the pointer FlurryAdapter works through, so that adapter reaches no plug-in
 * until it has run.
 */
#include "ads/ads.hpp"

#include "ads/adapter-table.hpp"
#include "ads/admediator.hpp"
#include "ads/admediator_sdk.hpp"
#include "engine/ads.hpp"
#include "engine/system.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/device.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"

namespace ads {

// The model must match exactly; any other text, an empty one included, gives "android".
nlohmann::json mediatorParams() {
    const std::string& model = engine::system::current().profile().model;
    std::string device = model == "iPhone" || model == "iPhone Simulator" ? "iphone"
                         : model == "iPad" || model == "iPad Simulator"   ? "ipad"
                                                                          : "android";
    return {{"game", APP_LABEL}, {"device", device}};
}

void start() {
    AdMediator::useAdapters(AdMediator::adapterTable());
    AdMediator::load();
    nlohmann::json params = mediatorParams();
    if (debug_ads) {
        print("Initializing admediator: game=" + params["game"].get<std::string>() +
              "&device=" + params["device"].get<std::string>());
    }
    AdMediator::init(params);
}

void startAnalytics() {
    if (debug_enterprise || isAndroid()) {
        return;
    }
    myflurry = &engine::ads::analytics();
    myflurry->init(AdMediator::adresponse, textForm(field(gen_config, "flurry_app_key")));
}

void reset() {
    myflurry = nullptr;
    AdMediator::reset();
    // Set again after the mediator's reset, so the adapters are in place whatever that reset
    // cleared.
    AdMediator::useAdapters(AdMediator::adapterTable());
}

}  // namespace ads
