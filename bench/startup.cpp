// Wall time of the drossmoor binary, headless, against the development server on loopback:
// from its start to its first frame (the loop's first turn) and to the home page on show for a
// returning player, each as a ratio against the binary's bare start (the engine alone, no game,
// to its first frame) measured in the same run. The chain to home waits on no fixed animation:
// the router's slides and flashes run after a page is on show, so nothing is subtracted.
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

#include "protocol/settings.hpp"
#include "server/devserver.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path binary() {
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "drossmoor";
}

// Runs the binary to its end with its output discarded; the exit status, or -1.
int run(std::vector<std::string> args) {
    args.insert(args.begin(), binary().string());
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double timedRun(const std::vector<std::string>& args, bool& ok) {
    auto start = std::chrono::steady_clock::now();
    ok = ok && run(args) == 0;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

fs::path script(const fs::path& dir, const std::string& name, const std::string& text) {
    fs::path file = dir / (name + ".txt");
    std::ofstream(file) << text;
    return file;
}

void Startup(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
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
    auto quit = script(dir, "quit", "quit\n");
    auto home = script(dir, "home", "wait page home\nquit\n");
    auto signUp = script(dir, "sign-up",
                         "wait page new_user\ntap image images/menu_pages/wide_entryfield.png\n"
                         "type bench_wren\ntap image images/buttons/login_signup_UP.png\n"
                         "wait page home\n");
    const std::vector<std::string> game = {"--headless", "--data-dir", data,
                                           "--server",   url,          "--script"};
    auto withScript = [&](const fs::path& file) {
        auto args = game;
        args.push_back(file.string());
        return args;
    };
    if (run(withScript(signUp)) != 0) {
        state.SkipWithError("the sign-up run did not reach home");
        return;
    }
    double bare = 0, first = 0, toHome = 0;
    bool ok = true;
    for (auto _ : state) {
        bare += timedRun({"--headless", "--no-game", "--script", quit.string()}, ok);
        first += timedRun(withScript(quit), ok);
        toHome += timedRun(withScript(home), ok);
    }
    server.stop();
    fs::remove_all(dir);
    if (!ok) {
        state.SkipWithError("a run failed");
        return;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare / n;
    state.counters["first_frame_ms"] = first / n;
    state.counters["home_ms"] = toHome / n;
    state.counters["first_frame_ratio"] = first / bare;
    state.counters["home_ratio"] = toHome / bare;
}

BENCHMARK(Startup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
