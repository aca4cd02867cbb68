#include "earlier/reset-globals.hpp"

#include <gtest/gtest.h>

#include "earlier/pages.hpp"
#include "earlier/user-darkrakkle.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

// A splash step left running would swallow every change of the next test.
TEST(EarlierGlobals, ANewFixtureStartsWithoutTheStateTheLastOneLeft) {
    {
        testsupport::ScreenFixture first;
        earlier::GamePages::pagesState().doing_callbacks = true;
        earlier::user::darkRakkleState().darkrakkle = earlier::user::DarkRakkleViews{.visit = 3};
    }
    testsupport::ScreenFixture second;
    EXPECT_FALSE(earlier::GamePages::pagesState().doing_callbacks);
    EXPECT_FALSE(earlier::user::darkRakkleState().darkrakkle);
}

}  // namespace
