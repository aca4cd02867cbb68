#include "models/model-user/model-user.hpp"

#include <gtest/gtest.h>

#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class UnreadCount : public ::testing::Test, public testsupport::ScreenFixture {};

// The server's counts are held to a sane range before they are summed into the badge.
TEST_F(UnreadCount, WildCountsFromTheServerNeitherWrapNorSubtract) {
    struct Case {
        json num;
        int total;
    };
    const Case cases[] = {{1e12, 1000000 + 2}, {-3, 2}, {-1e300, 2}, {"4.7", 4 + 2}};
    for (const Case& c : cases) {
        user::info = {{"unread_messages", json::array({{{"type", "mail"}, {"num", c.num}},
                                                       {{"type", "trade"}, {"num", 2}}})}};
        EXPECT_EQ(user::unreadMessageCount(), c.total) << c.num.dump();
    }
}

}  // namespace
