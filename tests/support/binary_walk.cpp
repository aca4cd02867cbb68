/*
 * Runs the built game program through the shell against a server in this process and reads back
 * what the run left behind. A test joins script text from the line builders here, hands it to
 * play(), then asks console(), dump(), received() or expectShots() about the result. Files are
 * found by name under dir and shots, so a dump or picture is read back under the name its script
 * line was built with. A second play() under one name overwrites the first one's script and
 * console.
 */
#include "tests/support/binary_walk.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/layout_check.hpp"
#include "tests/support/paths.hpp"

namespace testsupport {

// A busy machine (sanitizers, a parallel suite) can take longer than the binary's own default
// wait; a script's own timeout line still counts.
constexpr const char* kPatientWaits = "timeout 30000\n";

std::string worldWithNewPlayer(const nlohmann::json& change) {
    std::string world = freshDir("e2e-world");
    std::ifstream in(sourceDir() + "/server/world/rules.json");
    nlohmann::json rules = nlohmann::json::parse(in);
    // A merge patch goes into nested objects key by key and leaves unnamed keys alone; a null in
    // the change removes that key, and an array replaces the whole old one.
    rules["new_player"].merge_patch(change);
    std::ofstream(world + "/rules.json") << rules.dump(1);
    return world;
}

std::string signUpScript(const std::string& name, Welcome welcome) {
    std::string script =
        "wait page new_user\n"
        "tap image images/menu_pages/wide_entryfield.png\n"
        "type " +
        name +
        "\n"
        "tap image images/buttons/login_signup_UP.png\n"
        "wait page home\n"
        "sleep 400\n";
    if (welcome == Welcome::Closed) {
        script +=
            "wait text Welcome to Drossmoor!\n"
            "sleep 400\n"
            "tap text Welcome to Drossmoor!\n"
            "sleep 600\n";
    }
    return script;
}

BinaryWalk::BinaryWalk(const std::string& worldDir)
    : server(worldDir), dir(freshDir("e2e")), shots(screenshotDir()) {}

int BinaryWalk::play(const std::string& name, const std::string& script, const std::string& data,
                     const std::string& options) {
    std::string file = dir + "/" + name + ".txt";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the command below reads it.
    std::ofstream(file) << kPatientWaits << script;
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + environment +
                      " " + binaryDir() + "/drossmoor --headless --data-dir " + dir + "/" + data +
                      " --server " + server.url() + " --script " + file +
                      (options.empty() ? "" : " " + options) + " >" + dir + "/" + name +
                      ".console 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string BinaryWalk::console(const std::string& name) const {
    std::ifstream in(dir + "/" + name + ".console");
    return {std::istreambuf_iterator<char>(in), {}};
}

nlohmann::json BinaryWalk::dump(const std::string& name) const {
    std::ifstream in(dir + "/" + name + ".json");
    // A file that cannot be opened gives null, while one that opens but holds broken JSON throws
    // from the parse.
    return in ? nlohmann::json::parse(in) : nlohmann::json();
}

bool BinaryWalk::shows(const nlohmann::json& tree, const std::string& key,
                       const std::string& value) {
    for (const auto& object : tree["objects"]) {
        // An object without an alpha counts as 0 here and so as hidden; the value must match
        // whole, not in part.
        if (object.value(key, "") == value && object.value("alpha", 0.0) > 0) {
            return true;
        }
    }
    return false;
}

int BinaryWalk::received(const std::string& action) const {
    httplib::Client http("127.0.0.1", server.port());
    auto result = http.Get("/_control/requests", server.controlHeaders());
    int n = 0;
    // A failed request is read as an empty list, so the count is then 0, the same as for an action
    // never received.
    for (const auto& request : nlohmann::json::parse(result ? result->body : "[]")) {
        n += request["path"] == action ? 1 : 0;
    }
    return n;
}

std::string BinaryWalk::dumpLine(const std::string& name) const {
    return "dump " + dir + "/" + name + ".json\n";
}

std::string BinaryWalk::screenshotLine(const std::string& name) const {
    return "dump " + dir + "/" + name + ".layout.json\nscreenshot " + shots + "/" + name + ".png\n";
}

void BinaryWalk::expectShots(const std::vector<std::string>& names) const {
    for (const auto& name : names) {
        std::error_code missing;
        std::uintmax_t size = std::filesystem::file_size(shots + "/" + name + ".png", missing);
        // On an error file_size returns the largest value of its type, which would pass as a big
        // file, so the error is tested first.
        EXPECT_GT(missing ? 0 : size, 1000u) << name;
        for (const auto& finding :
             layoutFindingsOfShot(dir + "/" + name + ".layout.json", shots + "/" + name + ".png")) {
            ADD_FAILURE() << name << ": " << finding;
        }
    }
}

}  // namespace testsupport
