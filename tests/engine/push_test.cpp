/*
 * Checks that push registration and remote messages reach "notification" listeners as app events.
 * They are queued when raised and delivered by the next step of the loop, in the order raised.
 */
#include "engine/push.hpp"

#include <gtest/gtest.h>

#include "engine/events.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace push = engine::push;
namespace events = engine::events;

TEST(Push, RegistrationAndRemoteNotificationsArriveAsAppEventsOnTheLoop) {
    Harness h;
    std::vector<events::Event> heard;
    events::addEventListener("notification", [&](const events::Event& e) { heard.push_back(e); });
    auto& p = h.runtime().install(std::make_unique<push::Push>("token-123"));
    p.registerForNotifications({"badge", "sound", "alert"});
    p.raiseRemote("You have mail", {{"id", 7}}, 2);
    // Nothing may be heard yet: listeners run from the loop, not from inside the raising call.
    EXPECT_TRUE(heard.empty());
    h.step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0]["type"], "remoteRegistration");
    EXPECT_EQ(heard[0]["token"], "token-123");
    EXPECT_EQ(heard[1]["type"], "remote");
    EXPECT_EQ(heard[1]["alert"], "You have mail");
    EXPECT_EQ(heard[1]["badge"], 2);
    EXPECT_EQ(heard[1]["custom"]["id"], 7);
}

TEST(Push, WithoutATokenRegistrationRaisesNothing) {
    Harness h;
    int heard = 0;
    events::addEventListener("notification", [&](const events::Event&) { ++heard; });
    auto& p = h.runtime().install(std::make_unique<push::Push>(""));
    p.registerForNotifications({"alert"});
    h.step();
    EXPECT_EQ(heard, 0);
    // A token that turns up later is announced directly, without registering again, and is the
    // only event counted.
    p.raiseRegistration("late-token");
    h.step();
    EXPECT_EQ(heard, 1);
}

}  // namespace
