// The offer-wall launcher: one start per player id, its credentials by platform, and the wall.
#include "runtime/offerwall.hpp"

#include <gtest/gtest.h>

#include "engine/ads.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/record.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

class OfferWallLauncher : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    OfferWallLauncher() {
        gen_config["offerwall_ios_appid"] = "10001";
        gen_config["offerwall_ios_token"] = "0123456789abcdef0123456789abcdef";
    }
    std::size_t starts() const {
        std::size_t n = 0;
        for (const auto& call : engine::ads::offerWall().calls()) {
            n += call.what == "start" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(OfferWallLauncher, StartsOncePerIdAfterItsTimer) {
    struct Step {
        const char* id;
        double afterMs;
        std::size_t starts;
    };
    const Step steps[] = {
        {"77", 50, 0},   // the timer has not fired yet
        {"77", 100, 1},  // a second call within 100 ms adds no start
        {"77", 200, 1},  // already started for this id
        {"78", 200, 2},  // another player starts it again
        {"80", 0, 2},    // two new players at once: each starts
        {"81", 100, 4},
    };
    for (const Step& step : steps) {
        offerwall::init_user_id(step.id);
        harness().advance(step.afterMs);
        EXPECT_EQ(starts(), step.starts) << step.id;
    }
    const auto& last = engine::ads::offerWall().calls().back();
    EXPECT_EQ(last.args["appId"], "10001");
    EXPECT_EQ(last.args["userId"], "81");
    EXPECT_EQ(last.args.dump().find("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(engine::ads::offerWall().startedWithToken("0123456789abcdef0123456789abcdef"));
}

TEST_F(OfferWallLauncher, ShowOpensTheWallOverTheAppForThePlayerByName) {
    user::info = {{"data", {{"id", 3}, {"user_name", "mira"}}}};
    offerwall::init_user_id("3");
    harness().advance(100);
    offerwall::show();
    EXPECT_TRUE(engine::ads::offerWall().isShowing());
    EXPECT_NE(harness().findText("Offer wall"), nullptr);
    EXPECT_NE(harness().findText("Complete an offer to earn Cash. Offers for mira show here."),
              nullptr);
    harness().tap(harness().findText("X"));
    harness().advance(20);
    EXPECT_FALSE(engine::ads::offerWall().isShowing());
}

}  // namespace
