#pragma once

#include <nlohmann/json.hpp>

// The starter of the ad mediation and of the analytics plug-in, run once by start-up; it gives
// the mediation its table of adapters.
namespace ads {

// The mediation's params for this app and device: `game` and `device`.
nlohmann::json mediatorParams();
// Loads the mediation and starts it with mediatorParams.
void start();
// Starts the analytics plug-in with the mediation's message handler, unless the device is an
// Android one or debug_enterprise is on.
void startAnalytics();
// Resets the mediation and gives it the table of adapters again.
void reset();

}  // namespace ads
