#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The ad configuration's records: one network of "api/adconfig" and one house ad.
namespace records {

struct AdNetworkEntry {
    std::string name;  // "admediator_" and the network's short name
    bool enabled = true;
    std::optional<double> backfillpriority;  // the place in the backfill order, ascending
    double weight = 0;                       // the share of 100 draws
    nlohmann::json networkParams;            // handed unchanged to the network's adapter
};
// Incomplete, with a reason naming the network, for an entry that is not a record, has no name
// or an enabled flag that is no boolean, or that stays enabled without a weight of 0 or more or
// with a priority that is no number. A disabled entry is read by its name alone.
Read<AdNetworkEntry> readAdNetworkEntry(const nlohmann::json& entry);

struct HouseAdEntry {
    std::string target;  // the click address
    std::string image;   // the image address
    std::string style;   // "fullscreen" or a size; "" for the default
    bool salt = false;   // a random number appended to the image address at each request
};
// The house ads of a network's params, in order; entries that are not records are left out and
// anything but a list gives none.
std::vector<HouseAdEntry> readHouseAds(const nlohmann::json& networkParams);

// An adapter's answer to an ad request, the event "adMediator_adResponse".
struct AdResponseEvent {
    bool available = false;
    std::optional<std::string> htmlContent;  // an HTML ad; none for an image ad
    std::string imageUrl;
    std::string adUrl;  // opened when the ad is tapped
    std::string style;  // "fullscreen" or a size
};
// Only a `true` available counts; addresses that are not texts read as "".
AdResponseEvent readAdResponseEvent(const nlohmann::json& event);

}  // namespace records
