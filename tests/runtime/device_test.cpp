/*
 * Starts a screen for each device profile and asks isAndroid() under it: the platform name Android
 * counts, and so does the model Kindle Fire on Linux, while an iPhone OS platform does not.
 */
#include "runtime/device.hpp"

#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ScreenFixture;

TEST(IsAndroid, PlatformAndroidOrAKindleFire) {
    struct Case {
        std::string platformName, model;
        bool android;
    };
    const Case cases[] = {{"Android", "Nexus 4", true},
                          {"Linux", "Kindle Fire", true},
                          {"iPhone OS", "iPhone", false},
                          {"iPhone OS", "Kindle Fire HD", false}};
    for (const Case& c : cases) {
        auto profile = engine::system::defaultProfile();
        profile.platformName = c.platformName;
        profile.model = c.model;
        // The profile must be complete before this, because isAndroid() takes no argument and
        // depends on the device installed here.
        ScreenFixture screen({.device = profile});
        EXPECT_EQ(isAndroid(), c.android) << c.platformName << " " << c.model;
    }
}

}  // namespace
