#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::system {

// What the device-information calls report for one kind of device.
struct DeviceProfile {
    std::string name;  // the --device name: "iphone", "ipad", "android"
    std::string model;
    std::string platformName;
    std::string platformVersion;
    std::string deviceName;
    std::string architecture;  // the hardware identifier, such as "iPhone5,2"
    std::optional<std::string> vendorId = std::nullopt;
    std::optional<std::string> advertisingId = std::nullopt;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double scale = 1;          // pixels per content unit
    double screenOriginY = 0;  // content units; negative when letter-boxed
    std::optional<double> displayHeightInches = std::nullopt;  // reported on Android only
};

// The profile of that name, or nothing for an unknown name.
std::optional<DeviceProfile> profileNamed(std::string_view name);
std::vector<std::string> profileNames();
// The phone simulator, so the game takes its phone paths.
DeviceProfile defaultProfile();

// The device the app runs on: its profile, a device id kept in the data directory, the current
// orientation and the app icon's badge number.
class Device {
  public:
    Device(DeviceProfile profile, std::filesystem::path dataDir);

    const DeviceProfile& profile() const { return profile_; }
    // Generated on first use and kept, so it stays the same from run to run.
    const std::string& deviceId();
    // Takes an id kept elsewhere in place of the file's (lost, damaged or another) and rewrites
    // the file with it. False, and nothing changed, when the text is no device id.
    bool restoreDeviceId(const std::string& id);

    const std::string& orientation() const { return orientation_; }
    // Records the new orientation ("portrait", "landscapeLeft", "faceUp", ...) and dispatches
    // the app event {"name": "orientation", "type": ...}.
    void changeOrientation(const std::string& type);

    int badge() const { return badge_; }
    void setBadge(int number) { badge_ = number; }

  private:
    void keepInFile();

    DeviceProfile profile_;
    std::filesystem::path idFile_;
    std::string deviceId_;
    std::string orientation_ = "portrait";
    int badge_ = 0;
};

// The device installed in the current runtime; throws when none is.
Device& current();

}  // namespace engine::system
