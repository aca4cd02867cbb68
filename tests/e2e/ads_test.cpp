// Walks of the real binary, headless, against the development server: an HTML ad of the
// mediation in its popup at the ad position, and the offer wall opened from the store and from
// the purchase prompt.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/binary_walk.hpp"

namespace {

using testsupport::BinaryWalk;
using testsupport::signUpScript;
using testsupport::Welcome;

// The script waits for the ad's text before it dumps the tree and takes the screenshot, so both
// catch the popup and not the bare page beneath it. The checks then read what the run left behind.
TEST(Ads, AnHtmlAdShowsInItsPopupAtTheAdPosition) {
    BinaryWalk walk;
    // An ASSERT, because the dump and the screenshot checked below come from this run: without a
    // result of 0 there is nothing sound to compare.
    ASSERT_EQ(walk.play("ad",
                        "wait page ad_demo\n"
                        "wait text An ad from the mediation\n"
                        "sleep 1200\n" +
                            walk.dumpLine("ad") + walk.screenshotLine("ads-html-ad"),
                        "data", "--demo ads"),
              0);
    auto tree = walk.dump("ad");
    // The page is still ad_demo while the ad's text shows, so the ad lies over the page and has
    // not replaced it.
    EXPECT_EQ(tree["page"], "ad_demo");
    EXPECT_TRUE(BinaryWalk::shows(tree, "text", "An ad from the mediation"));
    // A lower bound: the test needs the configuration to be asked for, but does not fix how often.
    EXPECT_GE(walk.received("api/adconfig"), 1);
    walk.expectShots({"ads-html-ad"});
}

// Both ways to the wall are walked in one session. X has to close the wall opened by Earn More
// before Buy More can be tapped and the prompt's Earn Cash can open it again.
TEST(Ads, EarnMoreAndEarnCashOpenTheOfferWall) {
    BinaryWalk walk;
    ASSERT_EQ(walk.play("offerwall", signUpScript("wren_ads", Welcome::Closed) +
                                         "open store\n"
                                         "wait text Earn More\n"
                                         "sleep 400\n"
                                         "tap text Earn More\n"
                                         "wait text Offer wall\n"
                                         "sleep 200\n" +
                                         walk.screenshotLine("ads-offer-wall-store") +
                                         "tap text X\n"
                                         "sleep 300\n"
                                         "tap text Buy More\n"
                                         "wait text Earn Cash\n"
                                         "sleep 400\n" +
                                         walk.screenshotLine("ads-purchase-prompt") +
                                         "tap text Earn Cash\n"
                                         "wait text Offer wall\n"
                                         "sleep 300\n" +
                                         walk.dumpLine("wall") +
                                         walk.screenshotLine("ads-offer-wall-prompt")),
              0);
    // Dumped after the second opening only. Earn Cash was on screen just before it was tapped, so
    // its absence here tells something.
    auto wall = walk.dump("wall");
    EXPECT_TRUE(BinaryWalk::shows(wall, "text", "Offer wall"));
    EXPECT_FALSE(BinaryWalk::shows(wall, "text", "Earn Cash"));  // the prompt closed
    walk.expectShots({"ads-offer-wall-store", "ads-purchase-prompt", "ads-offer-wall-prompt"});
}

}  // namespace
