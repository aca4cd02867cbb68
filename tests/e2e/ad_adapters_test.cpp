// Walks of the real binary, headless, against the development server: the mediation configured
// by the server asks its HTML network, whose page comes from the server's ad address, and its
// house ads, whose pictures the server serves, one after the other.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/binary_walk.hpp"

namespace {

using testsupport::BinaryWalk;

TEST(AdAdapters, TheHtmlNetworksPageShowsInThePopup) {
    BinaryWalk walk;
    ASSERT_EQ(walk.play("html",
                        "wait page ad_demo\n"
                        "sleep 1500\n" +
                            walk.screenshotLine("ad-adapters-html-ad"),
                        "data", "--demo ads"),
              0);
    EXPECT_EQ(walk.received("mads/gma"), 1);
    walk.expectShots({"ad-adapters-html-ad"});
}

TEST(AdAdapters, TheHouseAdsShowInTurn) {
    BinaryWalk walk;
    ASSERT_EQ(walk.play("house",
                        "wait page ad_demo\n"
                        "sleep 1500\n" +
                            walk.screenshotLine("ad-adapters-house-ad") + "sleep 2500\n" +
                            walk.screenshotLine("ad-adapters-house-ad-full"),
                        "data", "--demo houseads"),
              0);
    EXPECT_EQ(walk.received("web/house.png"), 1);
    EXPECT_EQ(walk.received("web/house_full.png"), 1);
    walk.expectShots({"ad-adapters-house-ad", "ad-adapters-house-ad-full"});
}

}  // namespace
