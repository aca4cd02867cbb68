#include "tests/support/binary_walk.hpp"

#include <httplib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/paths.hpp"

namespace testsupport {

// A busy machine (sanitizers, a parallel suite) can take longer than the binary's own default
// wait; a script's own timeout line still counts.
constexpr const char* kPatientWaits = "timeout 30000\n";

int playScript(const std::string& serverUrl, const std::string& dir, const std::string& name,
               const std::string& script) {
    std::string file = dir + "/" + name + ".txt";
    std::ofstream(file) << kPatientWaits << script;
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + binaryDir() +
                      "/drossmoor --headless --data-dir " + dir + "/data --server " + serverUrl +
                      " --script " + file;
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

BinaryWalk::BinaryWalk(const std::string& worldDir)
    : server(worldDir), dir(freshDir("e2e")), shots(binaryDir() + "/e2e-screenshots") {
    std::filesystem::create_directories(shots);
}

int BinaryWalk::play(const std::string& name, const std::string& script) {
    return playScript(server.url(), dir, name, script);
}

nlohmann::json BinaryWalk::dump(const std::string& name) const {
    std::ifstream in(dir + "/" + name + ".json");
    return in ? nlohmann::json::parse(in) : nlohmann::json();
}

bool BinaryWalk::shows(const nlohmann::json& tree, const std::string& key,
                       const std::string& value) {
    for (const auto& object : tree["objects"]) {
        if (object.value(key, "") == value && object.value("alpha", 0.0) > 0) {
            return true;
        }
    }
    return false;
}

int BinaryWalk::received(const std::string& action) const {
    httplib::Client http("127.0.0.1", server.port());
    auto result = http.Get("/_control/requests");
    int n = 0;
    for (const auto& request : nlohmann::json::parse(result ? result->body : "[]")) {
        n += request["path"] == action ? 1 : 0;
    }
    return n;
}

}  // namespace testsupport
