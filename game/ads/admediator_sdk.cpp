/*
 * Passes ad networks' credentials and show requests to their native software, reached through the
 * engine. init hands the credentials over and requestAd asks for the ad; where the bridge or the
 * analytics plug-in is missing, those calls do nothing. Only the RevMob adapter raises the
 * mediation's answer itself, and only for an ad that failed. Its init, requestAd and destroy all
 * lean on preload, which asks for one ad ahead of time.
 */
#include "ads/admediator_sdk.hpp"

#include <stdexcept>

#include "ads/admediator.hpp"
#include "engine/events.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"

// Points at an object of the engine and does not own it.
engine::ads::Analytics* myflurry = nullptr;

namespace AdMediator {

namespace {

using nlohmann::json;

const json& paramsOrEmpty(const json& networkParams) {
    // Static, because a reference to a temporary empty object would dangle once this returns.
    static const json empty = json::object();
    return networkParams.is_object() ? networkParams : empty;
}

const json& requiredParams(const json& networkParams, const std::string& network) {
    if (!networkParams.is_object()) {
        throw std::invalid_argument(network + " needs its networkParams");
    }
    return networkParams;
}

}  // namespace

void ChartboostAdapter::init(const json& networkParams) {
    const json& params = paramsOrEmpty(networkParams);
    appId_ = paramText(params, "appId");
    appSignature_ = paramText(params, "appSignature");
    if (auto* bridge = engine::ads::bridge()) {
        bridge->chartboostInit(appId_, appSignature_);
    }
}

void ChartboostAdapter::requestAd() {
    if (auto* bridge = engine::ads::bridge()) {
        bridge->chartboostInterstitial();
    }
}

void PlayHavenAdapter::init(const json& networkParams) {
    const json& params = requiredParams(networkParams, name);
    appToken_ = paramText(params, "appToken");
    appSecret_ = paramText(params, "appSecret");
    if (auto* bridge = engine::ads::bridge()) {
        bridge->playhavenInit(appToken_, appSecret_);
    }
}

void PlayHavenAdapter::requestAd() {
    if (auto* bridge = engine::ads::bridge()) {
        bridge->playhavenInterstitial();
    }
}

void ProviderAdapter::init(const json& networkParams) {
    const json& params = provider_ == "crossinstall" ? requiredParams(networkParams, name)
                                                     : paramsOrEmpty(networkParams);
    appId_ = paramText(params, idKey_);
    start();
}

void ProviderAdapter::start() {
    bool always = provider_ == "crossinstall";
    // The callback captures a flag and not the adapter, so it stays valid after the adapter is
    // gone; debug_ads is read anew at each event.
    engine::ads::provider().init(provider_, appId_, [always](const json& event) {
        if (always || debug_ads) {
            print(event.dump());
        }
    });
}

void ProviderAdapter::requestAd() {
    if (provider_ == "crossinstall") {
        start();
        engine::ads::provider().show("fullscreen", {{"placement", "main"}, {"timeout", 10}});
    } else {
        engine::ads::provider().show("fullscreen", {{"x", 0}, {"y", 0}, {"interval", 60}});
    }
}

void ProviderAdapter::destroy() {
    engine::ads::provider().hide();
}

void FlurryAdapter::init(const json& networkParams) {
    // Missing params throw even where there is no plug-in, since they are read before the null
    // check.
    appKey_ = paramText(requiredParams(networkParams, name), "appKey");
    if (myflurry != nullptr) {
        myflurry->init(adresponse, appKey_);
    }
}

void FlurryAdapter::requestAd() {
    if (myflurry != nullptr) {
        myflurry->show();
    }
}

void FlurryAdapter::destroy() {
    if (myflurry != nullptr) {
        myflurry->hide();
    }
}

void RevMobAdapter::init(const json& networkParams) {
    const json& params = paramsOrEmpty(networkParams);
    engine::ads::revmob().start(
        {{"Android", paramText(params, "android")}, {"iPhone OS", paramText(params, "ios")}});
    // The SDK must have been started with its ids before an ad is created.
    preload();
}

// A preloaded ad that fails has no request waiting, so it only sets notReceived_ for the next
// requestAd; an ad shown directly was asked for, so its failure is answered at once. The weak
// pointer keeps the adapter and the ad it holds from owning each other.
engine::ads::Listener RevMobAdapter::listener(bool preloaded) {
    std::weak_ptr<RevMobAdapter> self = weak_from_this();
    return [self, preloaded](const json& event) {
        const json& type = field(event, "type");
        if (type == "adClosed" || type == "adClicked") {
            closed();
        } else if (type == "adNotReceived") {
            auto adapter = self.lock();
            if (preloaded && adapter) {
                adapter->preloaded_.reset();
                adapter->notReceived_ = true;
            } else if (!preloaded) {
                engine::events::dispatchEvent(
                    {{"name", "adMediator_adResponse"}, {"available", false}});
            }
        }
    };
}

void RevMobAdapter::preload() {
    if (preloaded_) {
        preloaded_->close();
        preloaded_.reset();
    }
    // Cleared before the new ad is created, so a failure reported during the creation is not wiped
    // out.
    notReceived_ = false;
    preloaded_ = engine::ads::revmob().createFullscreen(listener(true));
}

// After a failed preload, one request answers "not available" and starts another preload, and the
// next can show it. A shown ad stays in preloaded_ until destroy closes it and preloads anew.
void RevMobAdapter::requestAd() {
    if (notReceived_) {
        engine::events::dispatchEvent({{"name", "adMediator_adResponse"}, {"available", false}});
        preload();
    } else if (preloaded_) {
        preloaded_->show();
    } else {
        engine::ads::revmob().showFullscreen(listener(false));
    }
}

void ConfigOnlyAdapter::init(const json& networkParams) {
    value_ = paramText(requiredParams(networkParams, name), key_);
}

}  // namespace AdMediator
