#pragma once

#include <nlohmann/json.hpp>

// The app-wide record of device-level settings (`api_token`, `audio_disabled`). Nothing fills
// it, so its readers find both absent; it is never stored on the device.
extern nlohmann::json appstate;

// Back to the empty record of a fresh start.
void resetAppstate();
