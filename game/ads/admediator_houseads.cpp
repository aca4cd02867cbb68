/*
 * Answers ad requests from the configuration alone: each requestAd raises one
 * adMediator_adResponse event, either with an image, a click address and a style or with available
 * set to false. House ads are taken from a list in turn, while the special offer gives the same ad
 * until its params change. When there is an ad, its position is set before the event goes out.
 */
#include "ads/admediator_houseads.hpp"

#include "ads/admediator.hpp"
#include "engine/events.hpp"
#include "engine/system.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"

namespace AdMediator {

namespace {

using nlohmann::json;

constexpr const char* kDefaultStyle = "300x250";

// An id that is not known leaves both placeholders in the text; a known but empty one removes
// them.
void replaceKnown(std::string& text, const char* word, const char* mark,
                  const std::optional<std::string>& id) {
    if (id) {
        replaceAll(text, word, *id);
        replaceAll(text, mark, *id);
    }
}

void raiseImageAd(const std::string& image, const std::string& target, const std::string& style) {
    engine::events::dispatchEvent({{"name", "adMediator_adResponse"},
                                   {"available", true},
                                   {"imageUrl", image},
                                   {"adUrl", target},
                                   {"style", style}});
}

void raiseNoAd() {
    engine::events::dispatchEvent({{"name", "adMediator_adResponse"}, {"available", false}});
}

}  // namespace

std::string withDeviceIds(std::string address) {
    replaceKnown(address, "DEVICEID", "%D%", engine::system::current().deviceId());
    replaceKnown(address, "VID", "%V%", j_vendor_id);
    replaceKnown(address, "AID", "%A%", j_advertiser_id);
    replaceKnown(address, "MID", "%M%", j_mac_address);
    return address;
}

// An address ending in "/a" becomes "/a?&uid=ID", and "/a?x=1" becomes "/a?x=1&uid=ID".
std::string clickAddress(const std::string& target) {
    std::string address = target.find('?') == std::string::npos ? target + "?" : target;
    return address + "&uid=" + engine::system::current().deviceId();
}

void HouseAdsAdapter::init(const json& networkParams) {
    entries_ = records::readHouseAds(networkParams);
    // A new list may be shorter, so the old cursor could point past its end.
    cursor_ = 0;
}

// One entry per request, in list order and round again.
void HouseAdsAdapter::requestAd() {
    // Also keeps the modulo below from dividing by zero.
    if (entries_.empty()) {
        raiseNoAd();
        return;
    }
    const records::HouseAdEntry entry = entries_[cursor_];
    cursor_ = (cursor_ + 1) % entries_.size();
    const std::string style = entry.style.empty() ? kDefaultStyle : entry.style;
    bool fullscreen = style == "fullscreen";
    setPosition(fullscreen ? 0 : 10, fullscreen ? 0 : 50);
    std::string image = withDeviceIds(entry.image);
    if (entry.salt) {
        image += "&salt=" + std::to_string(randomWhole(10'000'000, 999'999'999));
    }
    raiseImageAd(image, withDeviceIds(clickAddress(entry.target)), style);
}

void SpecialOfferAdapter::init(const json& networkParams) {
    offer_ = networkParams.is_object() ? networkParams : json::object();
    if (debug_ads) {
        rdump(offer_, "NPP");
    }
}

void SpecialOfferAdapter::requestAd() {
    // Both addresses are needed for an ad, so params that were no object, kept as an empty one,
    // end in "not available". Placeholders are not filled here, unlike in house ads.
    std::string image = paramText(offer_, "image_url"), target = paramText(offer_, "target_url");
    if (image.empty() || target.empty()) {
        raiseNoAd();
        return;
    }
    std::string style = paramText(offer_, "ad_style");
    setPosition(0, 0);
    raiseImageAd(image, clickAddress(target), style.empty() ? kDefaultStyle : style);
}

}  // namespace AdMediator
