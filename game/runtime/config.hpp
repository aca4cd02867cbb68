#pragma once

#include <string>
#include <vector>

#include "engine/resources.hpp"

namespace config {

// What the engine applies before any game code runs: the content size and how it is scaled to
// the device, the image variants, and the push notification types asked for.
struct DisplaySettings {
    double contentWidth = 320;
    double contentHeight = 480;
    std::string scale;  // "zoomStretch" or "letterBox"
    std::vector<engine::resources::Variant> imageSuffix;
    std::vector<std::string> notificationTypes;
};

// First match wins: iPads stretch to 320 x 480; other "iP" models are 320 x 568 above 960
// pixels high, else 320 x 480; other devices 320 x 570 when taller than 1.72 times their width,
// else 320 x 512.
DisplaySettings displaySettingsFor(const std::string& model, int pixelWidth, int pixelHeight);

}  // namespace config
