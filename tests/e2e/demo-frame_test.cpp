#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/paths.hpp"

namespace {

TEST(FrameDemo, BinaryDrawsTheFramedPageHeadless) {
    auto dir = testsupport::freshDir("frame-demo");
    // Screenshots are for people: this one joins the others in the build tree.
    auto file = testsupport::screenshotDir() + "/frame-demo.png";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none " +
                      testsupport::binaryDir() + "/drossmoor --headless --data-dir " + dir +
                      "/data --demo frame --screenshot " + file + " --after 500";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
