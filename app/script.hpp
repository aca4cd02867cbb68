#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/sdl/loop.hpp"

// The input script of --script: timed taps and typing, waits for a page or a text, and dumps of
// the display tree and screenshots, one command a line, run by the loop after every turn.
namespace app {

// The commands as --help lists them.
extern const char* const kScriptHelp;

class Script {
  public:
    // Throws std::runtime_error naming the line of a command it does not know.
    static Script load(const std::string& file, double pixelsPerUnit);

    // One turn: runs every command that is due; stops the loop at the end or on a failure.
    engine::sdl::LoopOptions::Turn turn();

  private:
    struct Command {
        int line = 0;
        std::string verb, what, rest;
        nlohmann::json params;  // of open
    };
    bool runOne(const Command& command, double nowMs);
    bool failed(const Command& command, const std::string& message);
    bool drag(const Command& command, double nowMs);

    std::vector<Command> commands_;
    std::size_t next_ = 0;
    double pixelsPerUnit_ = 2;
    double limitMs_ = 10000;
    // When the command now running started (a wait or a sleep); negative: not started.
    double startedMs_ = -1;
    int exitStatus_ = 0;
    bool done_ = false;
    bool dragging_ = false;
};

}  // namespace app
