// The drossmoor executable: command line, backend choice, then the loop.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/clock.hpp"
#include "engine/resources.hpp"
#include "engine/runtime.hpp"
#include "engine/sdl/loop.hpp"

namespace {

void usage() {
    std::puts(
        "usage: drossmoor [--headless] [--screenshot FILE] [--after MS] [--assets DIR]\n"
        "  --headless         run without a window (no display needed)\n"
        "  --screenshot FILE  headless: write a PNG of the screen after --after MS, then quit\n"
        "  --after MS         milliseconds of running before the screenshot (default 0)\n"
        "  --assets DIR       where images/ and sounds/ are (default: assets beside the binary)");
}

std::string besideBinary(const char* argv0, const std::string& name) {
    std::string self = argv0;
    auto slash = self.rfind('/');
    return slash == std::string::npos ? name : self.substr(0, slash + 1) + name;
}

}  // namespace

int main(int argc, char** argv) {
    engine::sdl::LoopOptions loop;
    std::string assets = besideBinary(argv[0], "assets");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "drossmoor: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            loop.headless = true;
        } else if (arg == "--screenshot") {
            loop.screenshot = value();
        } else if (arg == "--after") {
            loop.afterMs = std::atof(value().c_str());
        } else if (arg == "--assets") {
            assets = value();
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "drossmoor: unknown option %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    if (!loop.screenshot.empty() && !loop.headless) {
        loop.headless = true;
    }
    engine::resources::setRoot(assets);
    engine::Runtime runtime(std::make_unique<engine::RealClock>());
    engine::setRuntime(&runtime);
    int status = engine::sdl::runLoop(runtime, loop);
    SDL_Quit();
    return status;
}
