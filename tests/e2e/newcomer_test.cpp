// A newcomer's first minutes with the real binary, headless, against the development server: the
// screenshot of the first page at rest, a console that stays quiet, Contact where no mail program
// can start, and Facebook's Connect through the development stand-in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/binary_walk.hpp"
#include "tests/support/paths.hpp"

namespace {

class Newcomer : public ::testing::Test, protected testsupport::BinaryWalk {
  protected:
    // The README's screenshot command against this test's server; its exit status.
    int screenshot(const std::string& file, int afterMs) {
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " +
                          testsupport::binaryDir() + "/drossmoor --data-dir " + dir + "/" + file +
                          "-data --server " + server.url() + " --headless --screenshot " + dir +
                          "/" + file + " --after " + std::to_string(afterMs) + " >" + dir + "/" +
                          file + ".console 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string bytesOf(const std::string& file) const {
        std::ifstream in(dir + "/" + file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static int lines(const std::string& text) {
        std::istringstream in(text);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
        }
        return n;
    }
};

TEST_F(Newcomer, TheScreenshotShowsTheFirstPageAtRestWhateverTheWaitAfter) {
    ASSERT_EQ(screenshot("soon.png", 0), 0);
    ASSERT_EQ(screenshot("later.png", 400), 0);
    EXPECT_GT(bytesOf("soon.png").size(), 1000u);
    EXPECT_TRUE(bytesOf("soon.png") == bytesOf("later.png"))
        << "a shot taken mid-slide differs from one taken after the page has settled";
    EXPECT_EQ(bytesOf("soon.png.console"), "");
}

TEST_F(Newcomer, TheConsoleStaysQuietFromStartToHomeAndAfter) {
    std::string script = testsupport::signUpScript("quietone", testsupport::Welcome::Closed) +
                         "open mainpage\nwait text Connect\nsleep 400\n";
    ASSERT_EQ(play("quiet", script), 0) << console("quiet");
    EXPECT_LE(lines(console("quiet")), 1) << console("quiet");
}

TEST_F(Newcomer, ContactWhereNoMailProgramStartsSaysSoOnTheScreen) {
    // Nothing on this PATH can open an address.
    environment = "PATH=" + testsupport::freshDir("no-programs");
    std::string script =
        "wait page new_user\nsleep 600\ntap image images/buttons/login_contact_UP.png\n"
        "wait text No mail program could be opened. Write to\n";
    ASSERT_EQ(play("contact", script), 0) << console("contact");
    EXPECT_EQ(console("contact"), "");
}

TEST_F(Newcomer, ConnectLinksTheStandInsProfileThroughTheDevelopmentServer) {
    std::string script = testsupport::signUpScript("linkme", testsupport::Welcome::Closed) +
                         "open mainpage\nwait text Connect\nsleep 400\ntap text Connect\n"
                         "wait text No Users found\n";
    ASSERT_EQ(play("connect", script), 0) << console("connect");
    EXPECT_EQ(received("api/set_facebook"), 1);
}

}  // namespace
