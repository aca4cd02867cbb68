// debug_text: the native text size function prints its inputs.
#include "runtime/general-utils.hpp"

#include <gtest/gtest.h>

#include "runtime/lib-debug.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

class NativeTextSizeDebug : public ::testing::Test, public testsupport::ScreenFixture {};

TEST_F(NativeTextSizeDebug, PrintsItsInputsOnlyWithTheSwitch) {
    for (bool on : {false, true}) {
        // The switch is a global that outlives a call, so each pass sets it before capturing.
        debug_text = on;
        testing::internal::CaptureStdout();
        const double size = nativeTextSize(17);
        const std::string console = testing::internal::GetCapturedStdout();
        // Comparing the search result with the switch makes one check work both ways: the text
        // must be there when on and missing when off.
        EXPECT_EQ(console.find("**nativeTextSize**") != std::string::npos, on) << console;
        EXPECT_EQ(console.find("size - 17\n") != std::string::npos, on) << console;
        EXPECT_GT(size, 0);
    }
}

}  // namespace
