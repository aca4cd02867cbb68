/*
 * Runs the built program through the shell with no display or sound, and expects exit status 0 and
 * a screenshot over 1000 bytes; a missing file makes file_size throw, which fails the test too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/paths.hpp"

namespace {

TEST(NativeDemo, BinaryDrawsTheDemoPageHeadless) {
    auto file = testsupport::freshDir("native-demo") + "/native.png";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=none " +
                      testsupport::binaryDir() +
                      "/drossmoor --headless --demo native --screenshot " + file + " --after 300";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
