/*
 * Stores one answer more than a sender may keep and checks that the oldest is forgotten while the
 * next oldest and the newest stay. A second sender uses the same name "r0" without a clash, and
 * clear() forgets what was kept.
 */
#include "server/repeats.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Repeats, EachSenderKeepsItsLatestAnswersAndForgetsTheOldest) {
    devserver::Repeats repeats;
    const std::size_t kept = devserver::Repeats::kKeptPerSender;
    // The bound is inclusive, so kept + 1 answers go in and r0 must make room.
    for (std::size_t i = 0; i <= kept; ++i) {
        repeats.keep("user 1", "r" + std::to_string(i), {{"n", i}});
    }
    repeats.keep("user 2", "r0", {{"n", "other"}});
    EXPECT_FALSE(repeats.answered("user 1", "r0")) << "one past the bound forgets the oldest";
    EXPECT_EQ(repeats.answered("user 1", "r1"), (nlohmann::json{{"n", 1}}));
    EXPECT_EQ(repeats.answered("user 1", "r" + std::to_string(kept)),
              (nlohmann::json{{"n", kept}}));
    EXPECT_EQ(repeats.answered("user 2", "r0"), (nlohmann::json{{"n", "other"}}));
    EXPECT_FALSE(repeats.answered("user 3", "r1"));
    repeats.clear();
    EXPECT_FALSE(repeats.answered("user 1", "r1"));
}

}  // namespace
