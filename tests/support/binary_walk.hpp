#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/devserver_run.hpp"

namespace testsupport {

// A fresh world directory holding the shipped rules with the change merged into the new
// player's record, e.g. {"user_data": {"mode": 1}}.
std::string worldWithNewPlayer(const nlohmann::json& change);

// What a new player's sign-up leaves on home: the tutorial's welcome bubble covers the menu bar
// until tapped.
enum class Welcome { Left, Closed };

// The script lines that sign a new player up under the name on a fresh start and wait for home.
std::string signUpScript(const std::string& name, Welcome welcome = Welcome::Left);

// The real binary, headless, walked by input scripts against a development server in this
// process (its world kept in worldDir when one is given), on a fresh data directory.
class BinaryWalk {
  public:
    explicit BinaryWalk(const std::string& worldDir = "");

    // Runs the binary on the script, written to <dir>/<name>.txt, with its data in <dir>/<data>
    // (another name gives another device) and further command-line options, such as "--demo ads";
    // the answer is its exit status (-1 when it did not exit), its console kept for console().
    int play(const std::string& name, const std::string& script, const std::string& data = "data",
             const std::string& options = "");
    // What the run printed, its standard output and error together.
    std::string console(const std::string& name) const;
    // The display tree a script's "dump <dir>/<name>.json" wrote; null when there is none.
    nlohmann::json dump(const std::string& name) const;
    // True when an object of the tree with that text or image is on show.
    static bool shows(const nlohmann::json& tree, const std::string& key, const std::string& value);
    // How many requests of the action the server received.
    int received(const std::string& action) const;
    // The script line that dumps the display tree for dump(name).
    std::string dumpLine(const std::string& name) const;
    // The script lines that photograph the screen as <shots>/<name>.png, with the record of what
    // is on show beside it for the layout check.
    std::string screenshotLine(const std::string& name) const;
    // Fails the test for each of the screenshots that is missing or next to empty, and for each
    // layout finding on them.
    void expectShots(const std::vector<std::string>& names) const;

    // Further variables for the binary's environment, such as "PATH=/nowhere".
    std::string environment;
    DevServerRun server;
    std::string dir;
    // Screenshots are for people: they stay in the build tree.
    std::string shots;
};

}  // namespace testsupport
