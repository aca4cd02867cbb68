// drossmoor-devserver: the development game server on loopback.
#include "protocol/number_text.hpp"
#include "protocol/settings.hpp"
#include "server/devserver.hpp"

#include <pthread.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr const char* kUsage =
    "usage: drossmoor-devserver [--port N] [--settings FILE] [--world DIR]\n"
    "  --port N         listen on port N of the development host (0: any free port);\n"
    "                   default: the setting devserver_port\n"
    "  --settings FILE  the settings file; default: DROSSMOOR_SETTINGS or the shipped one\n"
    "  --world DIR      keep the world in DIR between runs (loaded from it when there)\n"
    "  --help           this text\n"
    "Settings are overridden by DROSSMOOR_<KEY> environment variables.\n";

struct CommandLine {
    // Kept as text, so that run puts the option and the setting through the same range check;
    // absent means the setting decides.
    std::optional<std::string> port;
    std::string settings = protocol::Settings::defaultPath();
    std::string world;
    bool help = false;
};

// Reads the options from left to right; a repeated option keeps its last value. An unknown option,
// or one without its value, ends in nullopt. "--help" does not end the scan, so a bad option after
// it is still an error.
std::optional<CommandLine> parse(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            line.help = true;
            continue;
        }
        // An option in last place has no value to take: for "--port" alone argc is 2 and i + 1 is
        // 2, so the test holds.
        if (i + 1 >= argc ||
            (option != "--port" && option != "--settings" && option != "--world")) {
            std::fprintf(stderr, "drossmoor-devserver: bad option %s\n", option.c_str());
            return std::nullopt;
        }
        // Steps over the value as well, so that the loop does not read it as the next option.
        std::string value = argv[++i];
        if (option == "--port") {
            line.port = value;
        } else if (option == "--settings") {
            line.settings = value;
        } else {
            line.world = value;
        }
    }
    return line;
}

// Both bounds are allowed. A parsed 80.5 differs from its cast 80 and is refused; the exception
// ends in main as a message and status 1.
int wholeFrom(const std::string& text, const std::string& what, int least, int most) {
    auto number = protocol::numberFromText(text);
    if (!number || *number != static_cast<int>(*number) || *number < least || *number > most) {
        throw std::runtime_error(what + " must be a whole number from " + std::to_string(least) +
                                 " to " + std::to_string(most) + ", not " + text);
    }
    return static_cast<int>(*number);
}

int run(const CommandLine& line) {
    auto settings = protocol::Settings::load(line.settings);
    // Has to follow the load and come before the first setting is read, or the file would win over
    // the environment.
    settings.applyEnvironment();
    std::printf("settings from %s:\n%s", line.settings.c_str(), settings.describe().c_str());

    devserver::Options options;
    options.host = settings.text("devserver_host");
    options.port =
        wholeFrom(line.port ? *line.port : settings.text("devserver_port"), "the port", 0, 65535);
    options.requestLog = static_cast<std::size_t>(
        wholeFrom(settings.text("devserver_request_log"), "devserver_request_log", 1, 1'000'000));
    options.salt = settings.text("api_salt");
    options.receiptKey = settings.text("store_receipt_key");
    options.worldDir = line.world;
    options.logRequests = true;

    // Signals wait for a thread of their own, which stops the server outside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the waiter starts, because a thread inherits the mask of its creator. An
    // early SIGINT then stays pending for sigwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    devserver::DevServer server(options);
    // The port to print is the one bind returns, since options.port may be 0.
    int port = server.bind();
    std::printf("listening on http://%s:%d/\n", options.host.c_str(), port);
    std::printf("control token: %s\n", server.controlToken().c_str());
    // Output to a pipe is held back in a buffer, and serve keeps this thread busy, so a reader
    // would otherwise wait for these lines.
    std::fflush(stdout);
    // The thread borrows server and stopSignals from this frame, so it must be joined before run
    // returns.
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    server.serve();
    // serve may return without a signal having come; the waiter would then sit in sigwait and the
    // join would hang. The SIGTERM is blocked, so it wakes the waiter without ending the process.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    auto line = parse(argc, argv);
    if (!line) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (line->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        return run(*line);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drossmoor-devserver: %s\n", e.what());
        return 1;
    }
}
