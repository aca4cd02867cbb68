#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/devserver_run.hpp"

namespace testsupport {

// Runs the real binary headless on the input script, kept as <dir>/<name>.txt, with its data in
// <dir>/data, against the server at the address; the answer is its exit status (-1 when it did
// not exit).
int playScript(const std::string& serverUrl, const std::string& dir, const std::string& name,
               const std::string& script);

// The real binary, headless, walked by input scripts against a development server in this
// process (its world kept in worldDir when one is given), on a fresh data directory.
class BinaryWalk {
  public:
    explicit BinaryWalk(const std::string& worldDir = "");

    // Runs the binary on the script, written to <dir>/<name>.txt; the answer is its exit status.
    int play(const std::string& name, const std::string& script);
    // The display tree a script's "dump <dir>/<name>.json" wrote; null when there is none.
    nlohmann::json dump(const std::string& name) const;
    // True when an object of the tree with that text or image is on show.
    static bool shows(const nlohmann::json& tree, const std::string& key, const std::string& value);
    // How many requests of the action the server received.
    int received(const std::string& action) const;

    DevServerRun server;
    std::string dir;
    // Screenshots are for people: they stay in the build tree.
    std::string shots;
};

}  // namespace testsupport
