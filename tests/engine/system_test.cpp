/*
 * Checks what the simulated device tells the game: its profile, its id, its orientation and its
 * badge. A Device is built from a profile and a data directory, and its id lives in the device-id
 * file there, so the id tests build a second Device on the same directory to see what was kept.
 * Orientation changes go out as events, so that test installs the device in a harness runtime,
 * while the others use a Device alone.
 */
#include "engine/system.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/events.hpp"
#include "engine/files.hpp"
#include "engine/testing/harness.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace fs = std::filesystem;
using engine::system::Device;
using engine::system::profileNamed;

TEST(DeviceProfiles, NamesSelectWhatTheDeviceReports) {
    struct Case {
        std::string name;
        std::string model;
        std::string platformName;
        bool reportsInches;
    };
    // Of the three, only the android profile gives a display height in inches. Neither id is set
    // in any of them, so code that reads a profile has to cope with empty optionals.
    const Case cases[] = {
        {"iphone", "iPhone Simulator", "iPhone OS", false},
        {"ipad", "iPad Simulator", "iPhone OS", false},
        {"android", "Nexus 4", "Android", true},
    };
    for (const auto& c : cases) {
        auto profile = profileNamed(c.name);
        ASSERT_TRUE(profile) << c.name;
        EXPECT_EQ(profile->model, c.model);
        EXPECT_EQ(profile->platformName, c.platformName);
        EXPECT_EQ(profile->displayHeightInches.has_value(), c.reportsInches) << c.name;
        EXPECT_FALSE(profile->vendorId) << c.name;
        EXPECT_FALSE(profile->advertisingId) << c.name;
        EXPECT_GT(profile->pixelWidth, 0);
        EXPECT_GT(profile->scale, 0);
    }
    EXPECT_EQ(engine::system::defaultProfile().model, "iPhone Simulator");
    EXPECT_FALSE(profileNamed("blackberry"));
    EXPECT_EQ(engine::system::profileNames(),
              (std::vector<std::string>{"iphone", "ipad", "android"}));
}

TEST(DeviceId, GeneratedOnceAndKeptInTheDataDirectory) {
    const fs::path data = testsupport::freshDir("device");
    Device first(engine::system::defaultProfile(), data);
    const std::string id = first.deviceId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(first.deviceId(), id);
    // A second object on the same directory can know the id only from the file, so equality here
    // shows that it was written and read back.
    Device again(engine::system::defaultProfile(), data);
    EXPECT_EQ(again.deviceId(), id);

    Device elsewhere(engine::system::defaultProfile(), testsupport::freshDir("device"));
    EXPECT_NE(elsewhere.deviceId(), id);
}

// The id signs the device in: its file is the owner's only, an older one open to all closed up.
TEST(DeviceId, FileIsReadableByItsOwnerOnly) {
    const fs::path data = testsupport::freshDir("device");
    const std::string id = Device(engine::system::defaultProfile(), data).deviceId();
    EXPECT_EQ(testsupport::fileMode(data / "device-id"), 0600u);
    // Opens the file to group and others. The next Device must keep the id it finds and also
    // narrow the mode to 0600 again, so reading an existing file has to set the mode too.
    fs::permissions(data / "device-id", fs::perms(0644), fs::perm_options::replace);
    EXPECT_EQ(Device(engine::system::defaultProfile(), data).deviceId(), id);
    EXPECT_EQ(testsupport::fileMode(data / "device-id"), 0600u);
}

TEST(DeviceId, DamagedFileGetsANewId) {
    const fs::path data = testsupport::freshDir("device");
    ASSERT_TRUE(engine::files::writeFile(data / "device-id", "\n\x01 not an id"));
    Device device(engine::system::defaultProfile(), data);
    const std::string id = device.deviceId();
    EXPECT_EQ(id.size(), 36u);
    // The new id replaces the damaged text on disk, followed by one newline; without that the next
    // run would make yet another id.
    EXPECT_EQ(engine::files::readFile(data / "device-id"), id + "\n");
}

TEST(DeviceId, ARestoredIdReplacesTheFilesAndANonIdIsRefused) {
    const fs::path data = testsupport::freshDir("device");
    Device device(engine::system::defaultProfile(), data);
    // Makes sure an id has been generated and written first, so the restore has something to
    // replace.
    device.deviceId();
    EXPECT_TRUE(device.restoreDeviceId("kept-elsewhere-1"));
    EXPECT_EQ(device.deviceId(), "kept-elsewhere-1");
    EXPECT_EQ(engine::files::readFile(data / "device-id"), "kept-elsewhere-1\n");
    // A restored id need not have the 36 characters of a generated one, as the 16 accepted above
    // show. Empty or very short text, blanks and line breaks are refused.
    for (const char* notAnId : {"", "short", "has a blank", "line\nbreak-1234"}) {
        EXPECT_FALSE(device.restoreDeviceId(notAnId)) << notAnId;
    }
    // Read by a new Device after the refusals, so none of them may have touched the file.
    EXPECT_EQ(Device(engine::system::defaultProfile(), data).deviceId(), "kept-elsewhere-1");
}

TEST(Orientation, ChangeIsKeptAndDispatchedAsAnAppEvent) {
    engine::testing::Harness harness;
    auto& device = harness.runtime().install(
        std::make_unique<Device>(*profileNamed("ipad"), testsupport::freshDir("device")));
    std::vector<std::string> seen;
    engine::events::addEventListener("orientation", [&](const engine::events::Event& e) {
        // Records the event's type beside the device's own orientation at that moment. The two
        // agree, so the new value must be stored before the event is sent.
        seen.push_back(e.value("type", "") + "/" + engine::system::current().orientation());
    });
    EXPECT_EQ(device.orientation(), "portrait");
    device.changeOrientation("landscapeLeft");
    device.changeOrientation("faceUp");
    EXPECT_EQ(seen, (std::vector<std::string>{"landscapeLeft/landscapeLeft", "faceUp/faceUp"}));
    EXPECT_THROW(device.changeOrientation("sideways"), std::invalid_argument);
    // An unknown name throws and leaves the last good orientation in place.
    EXPECT_EQ(device.orientation(), "faceUp");
}

TEST(Badge, NumberIsKept) {
    Device device(engine::system::defaultProfile(), testsupport::freshDir("device"));
    EXPECT_EQ(device.badge(), 0);
    device.setBadge(7);
    EXPECT_EQ(device.badge(), 7);
}

}  // namespace
