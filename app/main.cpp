// The drossmoor executable: command line, backend choice, then the loop.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <string>

#include "engine/clock.hpp"
#include "engine/platform.hpp"
#include "engine/resources.hpp"
#include "engine/runtime.hpp"
#include "engine/sdl/loop.hpp"
#include "engine/system.hpp"

namespace {

void usage() {
    std::puts(
        "usage: drossmoor [--headless] [--screenshot FILE] [--after MS] [--assets DIR]\n"
        "                 [--device iphone|ipad|android] [--data-dir DIR]\n"
        "  --headless         run without a window (no display needed)\n"
        "  --screenshot FILE  headless: write a PNG of the screen after --after MS, then quit\n"
        "  --after MS         milliseconds of running before the screenshot (default 0)\n"
        "  --assets DIR       where images/ and sounds/ are (default: assets beside the binary)\n"
        "  --device NAME      the device the game sees (default iphone)\n"
        "  --data-dir DIR     documents, temporary files and protected storage\n"
        "                     (default $XDG_DATA_HOME/drossmoor or ~/.local/share/drossmoor)\n"
        "In the window the O key turns the device a quarter.");
}

std::string besideBinary(const char* argv0, const std::string& name) {
    std::string self = argv0;
    auto slash = self.rfind('/');
    return slash == std::string::npos ? name : self.substr(0, slash + 1) + name;
}

// The window's "O" key turns the device a quarter, as a player turns a phone.
void turnDevice() {
    static const char* const kTurns[] = {"portrait", "landscapeRight", "portraitUpsideDown",
                                         "landscapeLeft"};
    auto& device = engine::system::current();
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(kTurns); ++i) {
        if (device.orientation() == kTurns[i]) {
            next = (i + 1) % std::size(kTurns);
        }
    }
    device.changeOrientation(kTurns[next]);
}

}  // namespace

int main(int argc, char** argv) {
    engine::sdl::LoopOptions loop;
    std::string assets = besideBinary(argv[0], "assets");
    engine::platform::Options platform;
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
        } else if (arg == "--device") {
            auto name = value();
            auto profile = engine::system::profileNamed(name);
            if (!profile) {
                std::fprintf(stderr, "drossmoor: unknown device %s (iphone, ipad or android)\n",
                             name.c_str());
                return 2;
            }
            platform.device = *profile;
        } else if (arg == "--data-dir") {
            platform.dataDir = value();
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
    try {
        engine::platform::install(runtime, platform);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drossmoor: %s\n", e.what());
        return 1;
    }
    loop.onKey = [](const std::string& key) {
        if (key == "O") {
            turnDevice();
        }
    };
    int status = engine::sdl::runLoop(runtime, loop);
    SDL_Quit();
    return status;
}
