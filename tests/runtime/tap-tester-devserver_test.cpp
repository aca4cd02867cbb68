/*
 * Lets the tap tester press buttons for a minute of virtual time against a running development
 * server, then reads back that server's list of requests. The same builder is registered under six
 * page names, so a reply that moves the game to one of them again finds three buttons. The server
 * has to run before the client takes its url and salt, and the pages, the first page change, the
 * switch and the seed all come before init.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/curl/curl_network.hpp"
#include "engine/resources.hpp"
#include "kit/buttons.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/tap-tester.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace display = engine::display;

// Every page the buttons can lead to: three buttons that send real actions.
GamePages::PageGroup buttonsPage(const PageParams&) {
    auto page = display::newGroup();
    auto place = [&](const char* label, double y, TapAction action) {
        auto button = GameUtils::GetCustomButton(label, std::move(action));
        button->setPosition(160, y);
        page->insert(button);
    };
    place("Rakkle", 100, [](const display::TouchEvent&) { user::rakkleTrinkle(); });
    place("Arena", 200, [](const display::TouchEvent&) { user::getOpponents(); });
    place("Oops", 300, [](const display::TouchEvent&) { GameUtils::ShowError("Oops"); });
    return {page};
}

TEST(TapTesterOnTheDevServer, TapsForSixtySecondsWithoutAnUncaughtError) {
    testsupport::DevServerRun server;
    testsupport::GameClient client{server.url(), server.salt()};
    engine::resources::setRoot(testsupport::assetsDir());
    auto& curl = client.useCurl({.connectTimeoutMs = 1500, .totalTimeoutMs = 1500});
    for (const char* page : {"home", "rakkle", "arena", "opponent_detail", "splash", "store"}) {
        GamePages::registerPage(page, buttonsPage);
    }
    GamePages::ChangePage("home");
    debug_taptester = true;
    // A fixed seed starts the tester's random choices from the same state in each run.
    TapTester::random() = std::mt19937(11);
    ASSERT_TRUE(TapTester::init());
    for (int step = 0; step < 600; ++step) {  // 60 s of virtual time, replies in between
        client.harness().advance(100);
        curl.wait(2);
    }
    // The tester stops first, so its taps add nothing while the list is read.
    TapTester::reset();
    httplib::Client http("127.0.0.1", server.port());
    auto requests =
        nlohmann::json::parse(http.Get("/_control/requests", server.controlHeaders())->body);
    // Requests other than error reports are counted, since a tester that never reached the server
    // would also report no error.
    int actions = 0;
    for (const auto& request : requests) {
        EXPECT_NE(request["path"], "api/report_error") << "an uncaught error was reported";
        actions += request["path"] != "api/report_error" ? 1 : 0;
    }
    EXPECT_GT(actions, 0) << "the tester sent no action";
}

}  // namespace
