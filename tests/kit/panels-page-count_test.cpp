#include "kit/panels.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/support/screen_fixture.hpp"

namespace {

// A total far beyond an int still has pages after the first: ">" works and asks for the next.
TEST(PageCount, HugeTotalsCountAsTheMostPagesAnIntHolds) {
    for (double total : {1e300, 4294967296.0 * 15, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(GameUtils::GetPageCount(total, 15), std::numeric_limits<int>::max()) << total;
        testsupport::ScreenFixture screen;
        std::vector<int> asked;
        auto paginator =
            GameUtils::GetPaginator(total, 15, 4, [&](int page) { asked.push_back(page); });
        screen.harness().tap(paginator->child(2));
        EXPECT_EQ(asked, std::vector<int>{5}) << total;
    }
}

}  // namespace
