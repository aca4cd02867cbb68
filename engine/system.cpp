/*
 * Supplies the built-in device profiles and the Device, which holds an id and an orientation. The
 * id is settled on first use: a valid one from the device-id file is taken, otherwise a new one is
 * made and written there. restoreDeviceId replaces it in memory and in the file. A new orientation
 * is checked against a fixed list, stored, and then sent out as an event.
 */
#include "engine/system.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "engine/events.hpp"
#include "engine/files.hpp"
#include "engine/runtime.hpp"

namespace engine::system {

namespace {

const std::vector<DeviceProfile>& profiles() {
    // defaultProfile takes the first entry, so the order matters. In the android profile, 512
    // content units at scale 2.4 cover 1228.8 of 1280 pixels; half of the remaining 51.2 is 25.6
    // pixels, or 32/3 units, which is the size of screenOriginY.
    static const std::vector<DeviceProfile> all = {
        {.name = "iphone",
         .model = "iPhone Simulator",
         .platformName = "iPhone OS",
         .platformVersion = "6.1",
         .deviceName = "iPhone Simulator",
         .architecture = "iPhone5,2",
         .pixelWidth = 640,
         .pixelHeight = 1136,
         .scale = 2},
        {.name = "ipad",
         .model = "iPad Simulator",
         .platformName = "iPhone OS",
         .platformVersion = "6.1",
         .deviceName = "iPad Simulator",
         .architecture = "iPad2,1",
         .pixelWidth = 768,
         .pixelHeight = 1024,
         .scale = 2.4},
        {.name = "android",
         .model = "Nexus 4",
         .platformName = "Android",
         .platformVersion = "4.2.2",
         .deviceName = "Nexus 4",
         .architecture = "armeabi-v7a",
         .pixelWidth = 768,
         .pixelHeight = 1280,
         .scale = 2.4,
         // 320 x 512 content letter-boxed into 768 x 1280 pixels.
         .screenOriginY = -32.0 / 3.0,
         .displayHeightInches = 4.0},
    };
    return all;
}

const std::array<std::string_view, 6> kOrientations = {
    "portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight", "faceUp", "faceDown"};

// Wider than the ids made here, which have 36 characters, so restoreDeviceId can take other forms
// too. A line break is refused.
bool isDeviceId(std::string_view text) {
    return text.size() >= 8 && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '-';
           });
}

// A random id in the form of a version 4 UUID.
std::string newDeviceId() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no random bytes for a device id");
    }
    // The upper half of byte 6 becomes the version, 4, and the top two bits of byte 8 become 10:
    // a7 turns into 47, and c5 into 85.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            id.push_back('-');
        }
        id.push_back(kHex[bytes[i] >> 4]);
        id.push_back(kHex[bytes[i] & 0x0f]);
    }
    return id;
}

}  // namespace

std::optional<DeviceProfile> profileNamed(std::string_view name) {
    for (const auto& profile : profiles()) {
        if (profile.name == name) {
            return profile;
        }
    }
    return std::nullopt;
}

std::vector<std::string> profileNames() {
    std::vector<std::string> names;
    for (const auto& profile : profiles()) {
        names.push_back(profile.name);
    }
    return names;
}

DeviceProfile defaultProfile() {
    return profiles().front();
}

Device::Device(DeviceProfile profile, std::filesystem::path dataDir)
    : profile_(std::move(profile)), idFile_(std::move(dataDir) / "device-id") {}

const std::string& Device::deviceId() {
    if (!deviceId_.empty()) {
        return deviceId_;
    }
    std::string kept = files::readFile(idFile_).value_or("");
    // keepInFile ends the id with a newline, which isDeviceId would refuse.
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r')) {
        kept.pop_back();
    }
    if (isDeviceId(kept)) {
        // The id signs the device in; earlier runs kept it readable by everyone.
        std::error_code ignored;
        std::filesystem::permissions(
            idFile_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
            std::filesystem::perm_options::replace, ignored);
        deviceId_ = kept;
        return deviceId_;
    }
    // Reached when the file is missing, empty or malformed; its content is then replaced. The
    // member is set first because keepInFile writes it, and it stays set if the write fails.
    deviceId_ = newDeviceId();
    keepInFile();
    return deviceId_;
}

bool Device::restoreDeviceId(const std::string& id) {
    if (!isDeviceId(id)) {
        return false;
    }
    deviceId_ = id;
    keepInFile();
    return true;
}

void Device::keepInFile() {
    if (!files::writeDataFile(idFile_, deviceId_ + "\n", true)) {
        std::fprintf(stderr, "device id could not be kept in %s; it holds for this run only\n",
                     idFile_.c_str());
    }
}

void Device::changeOrientation(const std::string& type) {
    if (std::find(kOrientations.begin(), kOrientations.end(), type) == kOrientations.end()) {
        throw std::invalid_argument("unknown orientation " + type);
    }
    // Stored before the event goes out, so the device already holds the new value when listeners
    // run. Setting the same orientation again still sends an event.
    orientation_ = type;
    events::dispatchEvent({{"name", "orientation"}, {"type", type}});
}

Device& current() {
    auto* device = runtime().find<Device>();
    if (device == nullptr) {
        throw std::logic_error("no device installed");
    }
    return *device;
}

}  // namespace engine::system
