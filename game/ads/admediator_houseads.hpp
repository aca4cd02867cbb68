#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/ads.hpp"

#include "ads/adadapter.hpp"

// The game's own image ads: the house ads of the configuration in turn, and the special offer.
namespace AdMediator {

// The engine's device id, then the vendor, advertising and MAC ids where known, put in for
// their placeholders ("DEVICEID" or "%D%", "VID" or "%V%", "AID" or "%A%", "MID" or "%M%").
std::string withDeviceIds(std::string address);
// The click address with "&uid=" and the device id; "?" first when it has no query.
std::string clickAddress(const std::string& target);

class HouseAdsAdapter : public AdAdapter {
  public:
    // networkParams: a list of {target, image, style, salt}.
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override;
    void destroy() override {}

  private:
    std::vector<records::HouseAdEntry> entries_;
    std::size_t cursor_ = 0;
};

class SpecialOfferAdapter : public AdAdapter {
  public:
    // networkParams: price and product_id of the offer, and target_url, image_url and ad_style,
    // its ad.
    void init(const nlohmann::json& networkParams) override;
    void requestAd() override;
    void destroy() override {}

  private:
    nlohmann::json offer_ = nlohmann::json::object();
};

}  // namespace AdMediator
