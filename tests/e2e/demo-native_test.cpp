/*
 * Runs the built binary through a shell without display variables, has it draw its native demo
 * page, then checks the exit status, the picture's size and the page file in the data directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/paths.hpp"

namespace {

TEST(NativeDemo, BinaryDrawsTheDemoPageHeadless) {
    auto dir = testsupport::freshDir("native-demo");
    auto file = dir + "/native.png";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none " +
                      testsupport::binaryDir() + "/drossmoor --headless --data-dir " + dir +
                      "/data --demo native --screenshot " + file + " --after 300";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    EXPECT_TRUE(std::filesystem::exists(dir + "/data/tmp/page.html"));
}

}  // namespace
