#pragma once

#include <gtest/gtest.h>

#include "kit/item-rows.hpp"
#include "models/lib-content.hpp"
#include "models/model-content.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "screens/screens.hpp"
#include "tests/support/screen_fixture.hpp"

namespace screens_test {

// The app's screens, with recorded plain pages for the places they lead to.
inline void useAppScreens(testsupport::ScreenFixture& fixture) {
    GamePages::registerScreens();
    fixture.stubPages({"messaging", "workbench", "trophies", "trinkle_detail", "guild_warehouse"});
}

// A tap on the object, with the list scrolled to bring it above the menu bar.
inline void tapInList(testsupport::ScreenFixture& fixture,
                      const engine::display::ObjectPtr& object) {
    ASSERT_NE(object, nullptr);
    auto list = fixture.listView();
    ASSERT_NE(list, nullptr);
    list->scrollTo(list->y() - (object->contentBounds().yMin - 200), 0);
    fixture.harness().tap(object);
}

// A finger drags the list from fromY up to toY and lets go; the list then comes to rest.
inline void dragList(testsupport::ScreenFixture& fixture, double fromY, double toY) {
    auto& h = fixture.harness();
    h.touch(engine::display::Phase::Began, 160, fromY);
    for (double y = fromY; y > toY; y -= 20) {
        h.advance(16);
        h.touch(engine::display::Phase::Moved, 160, y);
    }
    h.touch(engine::display::Phase::Ended, 160, toY);
    h.advance(2000);
}

// Runs the loop until every request has been answered and handled.
inline void awaitReplies(testsupport::ScreenFixture& fixture) {
    fixture.harness().advance(20);
    ASSERT_TRUE(fixture.runUntil([&] { return !fixture.busy(); })) << "a request never ended";
    fixture.harness().advance(400);
}

// A tap on the text on show, then the requests it sends answered; the clock moves on past the
// double-tap time, so the next tap is a tap of its own.
inline void tapTextAndAwait(testsupport::ScreenFixture& fixture, const std::string& text) {
    auto object = fixture.harness().findText(text);
    ASSERT_NE(object, nullptr) << text;
    fixture.harness().tap(object);
    awaitReplies(fixture);
    fixture.harness().advance(1000);
}

// The parameters of the last request of the action that the development server received; null
// when none came.
inline nlohmann::json lastParamsOf(testsupport::ScreenFixture& fixture, const std::string& action) {
    nlohmann::json found;
    for (const nlohmann::json& request : fixture.control("/_control/requests")) {
        if (request["path"] == action) {
            found = request["params"];
        }
    }
    return found;
}

// Those of the parameters of lastParamsOf that the action itself names, without the ones every
// request carries (device, version, signature, the action's request id and the rest).
inline nlohmann::json lastActionParamsOf(testsupport::ScreenFixture& fixture,
                                         const std::string& action) {
    nlohmann::json params = lastParamsOf(fixture, action);
    for (const char* common : {"_app_version", "_architecture", "_model", "_name", "_osname",
                               "_osversion", "device_id", "request_id", "sig", "ts", "user_id"}) {
        params.erase(common);
    }
    return params;
}

// On the development server: the device signed in as the player, the player's record and the
// content record with its catalogue in the content database, as the loading chain leaves them.
inline void signInAs(testsupport::ScreenFixture& fixture, int id, const std::string& device,
                     const std::string& name) {
    // The kit's rows call up into the models, as start-up links them.
    GameUtils::rowLinks().isSpecial = GameTrinkle::isSpecial;
    GameUtils::rowLinks().rakkleFly = user::rakkleFly;
    device_id = device;
    user::info = {{"id", id}};
    user::getUser(device_id, {}, false);
    awaitReplies(fixture);
    bool stored = false;
    GameContent::GetContent(user::info, false,
                            [&] { ContentUtils::StoreContentFetch([&] { stored = true; }); });
    awaitReplies(fixture);
    ASSERT_TRUE(stored);
    ASSERT_EQ(field(user::data(), "user_name"), name);
}

// Mira (player 1), in no guild.
inline void signInAsMira(testsupport::ScreenFixture& fixture) {
    signInAs(fixture, 1, "drossmoor-dev-device", "mira");
}

// Tomas (player 2), the master of the Fogwardens (guild 1).
inline void signInAsTomas(testsupport::ScreenFixture& fixture) {
    signInAs(fixture, 2, "drossmoor-dev-device-2", "tomas");
}

// A tap on the first text on show that reads text, brought above the menu bar, and the replies
// it asks for.
inline void tapText(testsupport::ScreenFixture& fixture, const std::string& text) {
    auto shown = fixture.harness().findText(text);
    ASSERT_NE(shown, nullptr) << text;
    tapInList(fixture, shown);
    awaitReplies(fixture);
}

// On the development server: tomas (player 2) links his Facebook account, so he is a Facebook
// friend of every other linked player.
inline void linkTomasToFacebook(testsupport::ScreenFixture& fixture) {
    ASSERT_EQ(fixture.server().payload("api/set_facebook",
                                       {{"facebook_id", "5151"},
                                        {"facebook_name", "Tomas Fen"},
                                        {"facebook_access_token", "tok-t"}},
                                       "2", "drossmoor-dev-device-2")["success"],
              1);
}


}  // namespace screens_test
