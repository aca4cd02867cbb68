#include "tests/support/binary_walk.hpp"

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/paths.hpp"

namespace testsupport {

BinaryWalk::BinaryWalk(const std::string& worldDir)
    : server(worldDir), dir(freshDir("e2e")), shots(binaryDir() + "/e2e-screenshots") {
    std::filesystem::create_directories(shots);
}

int BinaryWalk::play(const std::string& name, const std::string& script) {
    std::string file = dir + "/" + name + ".txt";
    std::ofstream(file) << script;
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + binaryDir() +
                      "/drossmoor --headless --data-dir " + dir + "/data --server " + server.url() +
                      " --script " + file;
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
