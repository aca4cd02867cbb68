// The drossmoor executable: command line, backend choice, then the loop.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/ads_demo.hpp"
#include "app/frame_demo.hpp"
#include "app/modal_demo.hpp"
#include "app/native_demo.hpp"
#include "app/script.hpp"
#include "engine/ads.hpp"
#include "engine/clock.hpp"
#include "engine/facebook.hpp"
#include "engine/files.hpp"
#include "engine/resources.hpp"
#include "engine/runtime.hpp"
#include "engine/sdl/fonts.hpp"
#include "engine/sdl/loop.hpp"
#include "engine/sdl/platform.hpp"
#include "engine/sdl/sdl_audio.hpp"
#include "engine/store.hpp"
#include "engine/system.hpp"
#include "engine/url.hpp"
#include "protocol/settings.hpp"
#include "runtime/config.hpp"
#include "screens/screens.hpp"
#include "startup.hpp"

namespace {

// Everything goes to standard output, even after an unknown option, where just the one-line error
// goes to standard error. The text ends in a line break and puts adds another, so a blank line
// parts it from the script help.
void usage() {
    std::puts(
        "usage: drossmoor [--headless] [--screenshot FILE] [--after MS] [--assets DIR]\n"
        "                 [--device iphone|ipad|android] [--data-dir DIR] [--settings FILE]\n"
        "                 [--server URL] [--demo native|modal|frame|ads|houseads]\n"
        "                 [--script FILE] [--frame-log FILE] [--no-game] [--captions]\n"
        "  --headless         run without a window (no display needed)\n"
        "  --screenshot FILE  headless: write a PNG of the screen once it is at rest (the\n"
        "                     page slid in, no reply awaited), then quit\n"
        "  --after MS         milliseconds the screen stays at rest before the shot (default 0)\n"
        "  --assets DIR       where images/ and sounds/ are (default: assets beside the binary)\n"
        "  --device NAME      the device the game sees (default iphone)\n"
        "  --data-dir DIR     documents, temporary files and protected storage\n"
        "                     (default $XDG_DATA_HOME/drossmoor or ~/.local/share/drossmoor)\n"
        "  --settings FILE    the settings file (default settings/drossmoor.json or\n"
        "                     $DROSSMOOR_SETTINGS); DROSSMOOR_<KEY> overrides a setting\n"
        "  --server URL       send the API and web requests to this server (ending in /), a\n"
        "                     development server: Facebook is its stand-in there\n"
        "  --dev FILE         debug switches to turn on, as JSON (default DEV.json in the\n"
        "                     documents directory)\n"
        "  --demo NAME        show a test page: native (the native controls), modal\n"
        "                     (an error box) or frame (a page framed with the top\n"
        "                     bar and the menu bar), ads (an HTML ad of the mediation) or\n"
        "                     houseads (the mediation's house ads, one after the other)\n"
        "  --script FILE      run the input script (below), then quit with its status\n"
        "  --frame-log FILE   the window writes a line for every frame it draws: the\n"
        "                     clock's ms, the turn's ms of CPU and the pixels drawn\n"
        "  --no-game          the engine alone, no game start (a baseline for timings)\n"
        "  --captions         draw the pictures with their file names on them, to find one\n"
        "In the window the O key turns the device a quarter.\n");
    std::puts(app::kScriptHelp);
}

// Works on the text of argv[0] alone. "build/drossmoor" with "assets" gives "build/assets"; a bare
// "drossmoor", as when the shell finds it through PATH, has no slash and gives "assets", which is
// then relative to the working directory.
std::string besideBinary(const char* argv0, const std::string& name) {
    std::string self = argv0;
    auto slash = self.rfind('/');
    return slash == std::string::npos ? name : self.substr(0, slash + 1) + name;
}

// The window's "O" key turns the device a quarter, as a player turns a phone.
void turnDevice() {
    // The list is the order of the turns: each press moves to the entry after the present
    // orientation, and from the last, (3 + 1) % 4 = 0 leads back to portrait. An orientation that
    // is not in the list leaves next at 0, so the device turns to portrait.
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

// The content size, scale and image variants the device gets, before any game code runs.
void applyDisplaySettings(engine::Runtime& runtime, engine::sdl::LoopOptions& loop) {
    // Reads the profile of the installed device, so it has to run after platform::install. The
    // profile's scale goes both to the image variants and to loop.pixelsPerUnit, which main later
    // hands to the script for its screenshots; the two must stay the same number.
    const auto& profile = engine::system::current().profile();
    auto display =
        config::displaySettingsFor(profile.model, profile.pixelWidth, profile.pixelHeight);
    runtime.stage().setContentSize(display.contentWidth, display.contentHeight);
    engine::resources::setImageVariants(display.imageSuffix, profile.scale);
    loop.pixelsPerUnit = profile.scale;
}

// The store stand-in: Apple's on iOS profiles, Google's on Android. It sells the three cash packs
// under the product ids of the settings, as the store's own catalogue would.
void installStore(engine::Runtime& runtime, const protocol::Settings& appSettings) {
    // The setting field is the key under which the settings hold the product id, not the id
    // itself; title and price are fixed here.
    struct Pack {
        const char* setting;
        const char* title;
        const char* price;
    };
    static const Pack packs[] = {{"store_product_10", "10 Drossmoor Cash", "$0.99"},
                                 {"store_product_70", "70 Drossmoor Cash", "$4.99"},
                                 {"store_product_350", "350 Drossmoor Cash", "$19.99"}};
    engine::store::Settings settings;
    bool android = engine::system::current().profile().platformName == "Android";
    settings.availableStores = {android ? "google" : "apple"};
    settings.dataDir = engine::files::current().data();
    settings.receiptKey = appSettings.text("store_receipt_key");
    for (const Pack& pack : packs) {
        // A pack whose key is absent from the settings is left out of the catalogue, so the store
        // may offer fewer than three products, or none.
        if (appSettings.has(pack.setting)) {
            settings.products.push_back({.productIdentifier = appSettings.text(pack.setting),
                                         .title = pack.title,
                                         .localizedPrice = pack.price});
        }
    }
    runtime.install(std::make_unique<engine::store::Store>(settings));
}

// Against a development server Facebook is the engine's stand-in: it logs in at once as this
// device's own profile, which the server links to the player as it would a real one.
void installDevelopmentFacebook(engine::Runtime& runtime) {
    // All the ids come from the device id, so the same device logs in as the same profile on every
    // run. A device id of "abc" gives the profile "dev-abc", the token "dev-abc-token" and the
    // post "dev-abc-post".
    const std::string id = "dev-" + engine::system::current().deviceId();
    engine::facebook::Settings settings{
        .token = id + "-token",
        .graph = {{"me", {{{"id", id}, {"name", "Drossmoor Developer"}, {"email", ""}}}},
                  {"me/feed", {{{"id", id + "-post"}}}}}};
    runtime.install(std::make_unique<engine::facebook::Facebook>(std::move(settings)));
}

// The settings file with the environment's overrides; --server points every host elsewhere.
protocol::Settings loadSettings(const std::string& file, const std::string& server) {
    auto settings = protocol::Settings::load(file);
    // The callback is asked for an override by its environment name. For the host keys a given
    // --server answers first, so it beats both the settings file and an environment variable for
    // that host. Other names, and the hosts too when there is no --server, fall through to the
    // real environment.
    settings.applyEnvironment([&](const std::string& name) -> std::optional<std::string> {
        bool host = false;
        // A new setting that names a host must be added to this list, or --server will leave it
        // pointing at the host from the file or the environment.
        for (const char* key : {"server_url", "web_url", "maker_site_url", "howto_site_url",
                                "main_site_url", "admob_server_url"}) {
            host = host || name == protocol::Settings::environmentName(key);
        }
        if (host && !server.empty()) {
            return server;
        }
        return protocol::Settings::systemEnvironment(name);
    });
    return settings;
}

}  // namespace

// The exit status is 2 for a bad command line, 1 when the platform, the script or the game start
// throws, and otherwise what the loop returns. The steps lean on one another: options first, then
// the runtime, the platform, the display settings, the script, the game and any demo, with the
// loop last.
int main(int argc, char** argv) {
    engine::sdl::LoopOptions loop;
    std::string assets = besideBinary(argv[0], "assets");
    engine::platform::Options platform;
    std::string settingsFile = protocol::Settings::defaultPath();
    std::string server;
    std::string developerFile;
    std::string demo;
    std::string scriptFile;
    bool game = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the for loop does
        // not read it as an option. It looks at nothing but whether an argument is left: in
        // "--server --headless" the server becomes "--headless". With none left it ends the
        // process with status 2.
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
            // Text that is not a number counts as 0, which is the same as not waiting.
            loop.afterMs = std::atof(value().c_str());
        } else if (arg == "--assets") {
            // --assets and --captions set the same variable, so the later one on the command line
            // wins.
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
        } else if (arg == "--dev") {
            developerFile = value();
        } else if (arg == "--settings") {
            settingsFile = value();
        } else if (arg == "--server") {
            server = value();
        } else if (arg == "--demo") {
            demo = value();
        } else if (arg == "--script") {
            scriptFile = value();
        } else if (arg == "--frame-log") {
            loop.frameLog = value();
        } else if (arg == "--no-game") {
            game = false;
        } else if (arg == "--captions") {
            // The build draws a second set of the pictures with their names on them.
            assets = besideBinary(argv[0], "assets-captions");
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "drossmoor: unknown option %s\n", arg.c_str());
            usage();
            return 2;
        }
    }
    // A screenshot implies a headless run. This has to be settled before platform.sound is worked
    // out from loop.headless just below.
    if (!loop.screenshot.empty() && !loop.headless) {
        loop.headless = true;
    }
    // A headless run opens no sound device unless a driver is asked for.
    platform.sound = !loop.headless || std::getenv("SDL_AUDIODRIVER") != nullptr;
    engine::resources::setRoot(assets);
    // The global pointer set next refers to this local object, so nothing may use
    // engine::runtime() before setRuntime or after main has returned.
    engine::Runtime runtime(std::make_unique<engine::RealClock>());
    engine::setRuntime(&runtime);
    try {
        engine::platform::install(runtime, platform);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drossmoor: %s\n", e.what());
        return 1;
    }
    // Must come before the script is loaded, since Script::load takes its own copy of
    // loop.pixelsPerUnit.
    applyDisplaySettings(runtime, loop);
    // Declared outside the try block so that the warming, begun with the game, lives on through
    // the loop instead of ending with the block. As it is declared after the runtime, it is also
    // destroyed before it.
    std::optional<engine::sdl::FontWarming> fontWarming;
    try {
        // The script is read whether or not the game starts, so it works with --no-game too. A
        // script that cannot be read or parsed ends the run with status 1 before any of the game
        // is set up.
        if (!scriptFile.empty()) {
            auto script =
                std::make_shared<app::Script>(app::Script::load(scriptFile, loop.pixelsPerUnit));
            // The callback holds the script through a shared pointer, so copies of the callback go
            // on with the same script and its progress, and turn() can change it although the
            // lambda itself is const.
            loop.onTurn = [script] { return script->turn(); };
        }
        if (game) {
            fontWarming.emplace();
            GamePages::registerScreens();
            auto settings = loadSettings(settingsFile, server);
            // The renderer is taken from the settings just when the game starts; with --no-game
            // the settings are not loaded and the loop keeps its default.
            if (settings.has("renderer")) {
                loop.renderer = settings.text("renderer");
            }
            installStore(runtime, settings);
            if (!server.empty()) {
                installDevelopmentFacebook(runtime);
            }
            // The maker's native side is part of the app, so its bridge is always there.
            engine::ads::installBridge();
            // Without --dev the debug switches are looked for in the documents directory, which is
            // known by now because the platform is installed. A path given with --dev is used as
            // it stands.
            startup::start({settings, developerFile.empty()
                                          ? engine::files::current().documents() / "DEV.json"
                                          : std::filesystem::path(developerFile)});
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "drossmoor: %s\n", e.what());
        return 1;
    }
    loop.onKey = [](const std::string& key) {
        if (key == "O") {
            turnDevice();
        }
    };
    engine::native::useDesktopOpener();
    // Demos are built after the game start, or without one under --no-game. An empty name means
    // that none was asked for. A misspelt name is noticed just here, once everything is set up,
    // and still ends with status 2.
    if (demo == "native") {
        app::buildNativeDemo();
    } else if (demo == "modal") {
        app::buildModalDemo();
    } else if (demo == "frame") {
        app::buildFrameDemo();
    } else if (demo == "ads") {
        app::buildAdsDemo();
    } else if (demo == "houseads") {
        app::buildHouseAdsDemo();
    } else if (!demo.empty()) {
        std::fprintf(stderr, "drossmoor: unknown demo %s\n", demo.c_str());
        return 2;
    }
    int status = engine::sdl::runLoop(runtime, loop);
    if (engine::audio::leaveOpenForExit()) {
        // Shuts down the subsystems that are running, with the audio bit taken out of the mask: if
        // video, events and audio are up, video and events are closed and audio stays open.
        // SDL_Quit would close audio as well, so it is kept for the other branch.
        SDL_QuitSubSystem(SDL_WasInit(SDL_INIT_EVERYTHING) & ~SDL_INIT_AUDIO);
    } else {
        SDL_Quit();
    }
    return status;
}
