/*
 * Turns loose ad JSON into typed records with two degrees of strictness. A network entry is
 * checked member by member and refused with a reason, because its weight and priority decide the
 * draw; house ads and adapter answers are read leniently, with odd members falling back to
 * defaults.
 */
#include "runtime/records/ads.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "runtime/loose-record.hpp"

namespace records {

namespace {

// The ad configuration's addresses and names are texts; a number there is no address.
std::string textOnly(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json& value = field(record, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The weight and priority of a network that stays in the draw.
std::optional<std::string> readPlace(const nlohmann::json& entry, AdNetworkEntry& network) {
    const nlohmann::json& weight = field(entry, "weight");
    // The type test comes first because get<double> throws on a value that is no number. A weight
    // of 0 passes; -1, infinity or a text is a fault.
    if (!weight.is_number() || !std::isfinite(weight.get<double>()) || weight.get<double>() < 0) {
        return network.name + " has no weight of 0 or more";
    }
    network.weight = weight.get<double>();
    const nlohmann::json& priority = field(entry, "backfillpriority");
    // A missing priority is allowed and leaves the field empty, which differs from a priority of
    // 0.
    if (!priority.is_null() && !priority.is_number()) {
        return network.name + " has a backfillpriority that is no number";
    }
    if (priority.is_number()) {
        network.backfillpriority = priority.get<double>();
    }
    return std::nullopt;
}

}  // namespace

Read<AdNetworkEntry> readAdNetworkEntry(const nlohmann::json& entry) {
    using Result = Read<AdNetworkEntry>;
    if (!entry.is_object()) {
        return Result::incomplete("an entry is not a record");
    }
    AdNetworkEntry network;
    // The name is read before the other members because their fault texts begin with it.
    network.name = textOnly(entry, "name");
    if (network.name.empty()) {
        return Result::incomplete("an entry has no name");
    }
    const nlohmann::json& enabled = field(entry, "enabled");
    if (!enabled.is_null() && !enabled.is_boolean()) {
        return Result::incomplete(network.name + " has an enabled flag that is no boolean");
    }
    // Only null or a boolean gets this far, so a missing flag means enabled and only an explicit
    // false switches the network off.
    network.enabled = !enabled.is_boolean() || enabled.get<bool>();
    // A network switched off needs no place in the draw: its name alone takes it out.
    if (network.enabled) {
        if (std::optional<std::string> fault = readPlace(entry, network)) {
            return Result::incomplete(*fault);
        }
    }
    network.networkParams = field(entry, "networkParams");
    return network;
}

std::vector<HouseAdEntry> readHouseAds(const nlohmann::json& networkParams) {
    std::vector<HouseAdEntry> ads;
    if (!networkParams.is_array()) {
        return ads;
    }
    for (const nlohmann::json& entry : networkParams) {
        if (entry.is_object()) {
            // The comparison is with the JSON value true itself: a salt of 1 or "true" reads as
            // false.
            ads.push_back({textOnly(entry, "target"), textOnly(entry, "image"),
                           textOnly(entry, "style"), field(entry, "salt") == true});
        }
    }
    return ads;
}

AdResponseEvent readAdResponseEvent(const nlohmann::json& event) {
    AdResponseEvent answer;
    answer.available = field(event, "available") == true;
    // The test keeps an empty text apart from a missing one: "" gives a present but empty
    // htmlContent, while null or a number leaves it unset.
    if (field(event, "htmlContent").is_string()) {
        answer.htmlContent = textOnly(event, "htmlContent");
    }
    answer.imageUrl = textOnly(event, "imageUrl");
    answer.adUrl = textOnly(event, "adUrl");
    answer.style = textOnly(event, "style");
    return answer;
}

}  // namespace records
