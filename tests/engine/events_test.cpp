/*
 * Checks that events go by name to their listeners, in the order these were added, and that
 * sprites play on frame events. Frames come only from advancing the harness, which makes counts
 * and sprite frames exact.
 */
#include "engine/events.hpp"

#include <gtest/gtest.h>

#include "engine/display.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;
namespace events = engine::events;
namespace display = engine::display;

TEST(Events, NamedEventsReachTheirListenersInOrder) {
    Harness h;
    std::vector<std::string> log;
    events::addEventListener("customevents", [&](const events::Event& e) {
        log.push_back("a" + e.value("what", std::string()));
    });
    events::addEventListener("system", [&](const events::Event&) { log.push_back("system"); });
    events::addEventListener("customevents", [&](const events::Event&) { log.push_back("b"); });
    events::dispatchEvent({{"name", "customevents"}, {"what", "!"}});
    EXPECT_EQ(log, (std::vector<std::string>{"a!", "b"}));
}

TEST(Events, ListenerRemovedDuringDispatchDoesNotRunAndThrowingOneIsContained) {
    Harness h;
    int second = 0;
    int id2 = 0;
    events::addEventListener("tick", [&](const events::Event&) {
        // The id is captured by reference because the second listener is added later. The removal
        // must hold within the running dispatch, and the exception must not leave dispatchEvent.
        events::removeEventListener(id2);
        throw std::runtime_error("listener failed");
    });
    id2 = events::addEventListener("tick", [&](const events::Event&) { ++second; });
    events::dispatchEvent({{"name", "tick"}});
    EXPECT_EQ(second, 0);
    EXPECT_EQ(events::listenerCount("tick"), 1u);
}

TEST(Events, FrameEventsRunEveryFrameWhileListened) {
    Harness h;
    int frames = 0;
    int id = events::addEventListener("enterFrame", [&](const events::Event&) { ++frames; });
    h.advance(1000);
    EXPECT_EQ(frames, 60);
    events::removeEventListener(id);
    h.advance(1000);
    EXPECT_EQ(frames, 60);
}

TEST(Sprite, PlaysItsNamedSequenceOnTheClockAndStopsWhenDestroyed) {
    Harness h;
    auto s = display::newSprite(nullptr, "images/none.png", 10, 10, 8,
                                {{"walk", 0, 4, 400, 0}, {"jump", 4, 4, 400, 1}});
    s->setSequence("walk");
    s->play();
    // Four frames in 400 ms are 100 ms each, so 250 ms falls in frame 2, counting from 0.
    h.advance(250);
    EXPECT_EQ(s->frame(), 2);
    s->setSequence("jump");
    s->play();
    h.advance(1000);
    EXPECT_EQ(s->frame(), 7);  // one loop, then it holds the last frame
    EXPECT_FALSE(s->isPlaying());
    s->setSequence("walk");
    s->play();
    s->removeSelf();
    // Destroyed while playing, the sprite must take its own frame listener with it.
    EXPECT_EQ(events::listenerCount("enterFrame"), 0u);
}

}  // namespace
