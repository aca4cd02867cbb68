/*
 * Works out the engine's display settings from the device model and pixel size.
 */
#include "config.hpp"

namespace config {

DisplaySettings displaySettingsFor(const std::string& model, int pixelWidth, int pixelHeight) {
    DisplaySettings s;
    s.imageSuffix = {{"@2x", 1.5, 2}, {"@4x", 3, 4}};
    s.notificationTypes = {"badge", "sound", "alert"};
    // Tested before "iP", which an iPad's model also starts with.
    if (model.starts_with("iPad")) {
        s.contentHeight = 480;
        s.scale = "zoomStretch";
        return s;
    }
    s.scale = "letterBox";
    if (model.starts_with("iP")) {
        s.contentHeight = pixelHeight > 960 ? 568 : 480;
    } else if (pixelWidth > 0 && static_cast<double>(pixelHeight) / pixelWidth > 1.72) {
        s.contentHeight = 570;
    } else {
        // Also reached at width 0; 1200 x 1920 gives 1.6.
        s.contentHeight = 512;
    }
    return s;
}

}  // namespace config
