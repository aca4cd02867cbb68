#pragma once

#include <nlohmann/json.hpp>

// The starter of the ad mediation and of the analytics plug-in, run once by start-up.
namespace engine::ads {
class Analytics;
}

namespace ads {

// The mediation's params for this app and device: `game` and `device`.
nlohmann::json mediatorParams();
// Loads the mediation and starts it with mediatorParams.
void start();
// Starts the analytics plug-in with the mediation's message handler, unless the device is an
// Android one or debug_enterprise is on.
void startAnalytics();
void reset();

}  // namespace ads

// The analytics plug-in, or null where start-up did not start it.
extern engine::ads::Analytics* myflurry;
