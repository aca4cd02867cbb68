// Wall time of the drossmoor binary, headless, against the development server on loopback:
// from its start to its first frame (the loop's first turn) and to the home page on show for a
// returning player, each as a ratio against the binary's bare start (the engine alone, no game,
// to its first frame) measured in the same run. Each moment is taken when the binary's script
// prints its stamp, so the exit that follows is not counted. The chain to home waits on no fixed
// animation: the script stamps once home is built, and the router's slide in runs after. Like a
// returning player's, each run to home finds the sizes of its first texts kept by the run before. A
// fourth run, with a sound device open, times the exit that follows its first frame. Each figure
// is the median of the ten runs, so one run disturbed by the machine does not move it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/in-turns.hpp"
#include "protocol/settings.hpp"
#include "server/devserver.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::median;

fs::path binary() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "drossmoor";
}

struct Times {
    double stampMs = -1;  // from the spawn to the stamp's line
    double exitMs = -1;   // from the stamp's line to the process's end
};

// Reads the child's output to its end; the milliseconds from start to the stamp's line.
double readUntilStamp(int fd, const std::string& stamp,
                      std::chrono::steady_clock::time_point start) {
    double ms = -1;
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        auto now = std::chrono::steady_clock::now();
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; ms < 0 && (end = pending.find('\n')) != std::string::npos;) {
            if (pending.compare(0, stamp.size(), stamp) == 0) {
                ms = std::chrono::duration<double, std::milli>(now - start).count();
            }
            pending.erase(0, end + 1);
        }
    }
    return ms;
}

// Runs the binary to its end, timing from the spawn to the moment it prints a line beginning
// with `stamp` and from then to its end; negative when the run failed or printed no such line.
Times runToStamp(std::vector<std::string> args, const std::string& stamp) {
    args.insert(args.begin(), binary().string());
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double ms = failed != 0 ? -1 : readUntilStamp(out[0], stamp, start);
    close(out[0]);
    int status = 0;
    if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || ms < 0) {
        return {};
    }
    auto end = std::chrono::steady_clock::now();
    return {ms, std::chrono::duration<double, std::milli>(end - start).count() - ms};
}

double timeToStamp(std::vector<std::string> args, const std::string& stamp) {
    return runToStamp(std::move(args), stamp).stampMs;
}

// From the first frame to the process's end with a sound device open (SDL's dummy driver).
double exitWithSound(std::vector<std::string> args) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    double ms = runToStamp(std::move(args), "first").exitMs;
    unsetenv("SDL_AUDIODRIVER");
    return ms;
}

fs::path script(const fs::path& dir, const std::string& name, const std::string& text) {
    fs::path file = dir / (name + ".txt");
    std::ofstream(file) << text;
    return file;
}

void Startup(benchmark::State& state) {
    unsetenv("SDL_AUDIODRIVER");  // headless runs without sound open no audio device
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    devserver::Options options;
    options.port = 0;
    options.salt = protocol::Settings::load(protocol::Settings::defaultPath()).text("api_salt");
    devserver::DevServer server(options);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.start()) + "/";
    fs::path dir =
        fs::temp_directory_path() / ("drossmoor-bench-startup-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = (dir / "data").string();
    auto first = script(dir, "first", "stamp first\nquit\n");
    auto home = script(dir, "home", "wait built home\nstamp home\nquit\n");
    auto signUp = script(dir, "sign-up",
                         "wait page new_user\ntap image images/menu_pages/wide_entryfield.png\n"
                         "type bench_wren\ntap image images/buttons/login_signup_UP.png\n"
                         "wait page home\nstamp home\n");
    const std::vector<std::string> game = {"--headless", "--data-dir", data,
                                           "--server",   url,          "--script"};
    auto withScript = [&](const fs::path& file) {
        auto args = game;
        args.push_back(file.string());
        return args;
    };
    if (timeToStamp(withScript(signUp), "home") < 0) {
        state.SkipWithError("the sign-up run did not reach home");
        return;
    }
    std::vector<double> bare, firstFrame, toHome, exit;
    bool ok = true;
    auto add = [&ok](std::vector<double>& runs, double ms) {
        ok = ok && ms >= 0;
        runs.push_back(ms);
    };
    for (auto _ : state) {
        add(bare, timeToStamp({"--headless", "--no-game", "--script", first.string()}, "first"));
        add(firstFrame, timeToStamp(withScript(first), "first"));
        add(toHome, timeToStamp(withScript(home), "home"));
        add(exit, exitWithSound(withScript(first)));
    }
    server.stop();
    fs::remove_all(dir);
    if (!ok) {
        state.SkipWithError("a run failed");
        return;
    }
    const double bareMs = median(bare);
    state.counters["bare_ms"] = bareMs;
    state.counters["first_frame_ms"] = median(firstFrame);
    state.counters["home_ms"] = median(toHome);
    state.counters["exit_with_sound_ms"] = median(exit);
    state.counters["first_frame_ratio"] = median(firstFrame) / bareMs;
    state.counters["home_ratio"] = median(toHome) / bareMs;
}

BENCHMARK(Startup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
