#include "tests/support/binary_walk.hpp"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/paths.hpp"

namespace testsupport {

int playScript(const std::string& serverUrl, const std::string& dir, const std::string& name,
               const std::string& script) {
    std::string file = dir + "/" + name + ".txt";
    std::ofstream(file) << script;
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + binaryDir() +
                      "/drossmoor --headless --data-dir " + dir + "/data --server " + serverUrl +
                      " --script " + file;
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
