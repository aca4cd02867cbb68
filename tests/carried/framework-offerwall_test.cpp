// The framework's offer-wall launcher: credentials by app label, one start per timer that runs.
#include "carried/lib/offerwall.hpp"

#include <gtest/gtest.h>

#include "engine/ads.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace offerwall = carried::framework::offerwall;

// The value is made up and easy to spot, so a test can look for it both in the recorded start and
// in captured output.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

class FrameworkOfferWall : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // Credentials are entered for the label "sibling" under ios alone. A test that picks another
    // label therefore finds no entry, which is how the start without credentials is reached.
    FrameworkOfferWall() {
        gen_config["offerwall_apps"]["sibling"]["ios"] = {{"appid", "20002"}, {"token", kToken}};
    }
    // The launcher's memory of the user id and APP_LABEL are both global, so they would leak into
    // the next test if they were not put back here.
    ~FrameworkOfferWall() override {
        offerwall::reset();
        APP_LABEL = label_;
    }

    std::string label_ = APP_LABEL;

    // The plug-in records other calls too, so they are filtered by name. The arguments are copied
    // out in call order, which makes back() the latest start.
    static std::vector<nlohmann::json> starts() {
        std::vector<nlohmann::json> found;
        for (const auto& call : engine::ads::offerWall().calls()) {
            if (call.what == "start") {
                found.push_back(call.args);
            }
        }
        return found;
    }
    template <class Fn>
    static std::string printed(Fn fn) {
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }
};

// On the harness clock the calls come at 0 and 50. At 110 only the first timer has run, as the
// second has had just 60; at 170 both have. From then on the same id only prints a message.
TEST_F(FrameworkOfferWall, StartsEveryTimerThatRunsAndRepeatsNoneAfterwards) {
    APP_LABEL = "sibling";
    offerwall::init_user_id("77");
    harness().advance(50);
    offerwall::init_user_id("77");  // the first start has not run yet: both reach the plug-in
    harness().advance(60);
    EXPECT_EQ(starts().size(), 1u);
    harness().advance(60);
    ASSERT_EQ(starts().size(), 2u);
    EXPECT_EQ(printed([] { offerwall::init_user_id("77"); }),
              "Offer wall already initialized for user id 77\n");
    harness().advance(200);
    EXPECT_EQ(starts().size(), 2u);

    offerwall::init_user_id("78");
    harness().advance(100);
    ASSERT_EQ(starts().size(), 3u);
    EXPECT_EQ(starts().back()["appId"], "20002");
    EXPECT_EQ(starts().back()["userId"], "78");
    EXPECT_TRUE(engine::ads::offerWall().startedWithToken(kToken));
    EXPECT_EQ(printed([] { offerwall::init_user_id("78"); }).find(kToken), std::string::npos);
}

// The capture spans both the call and the timer, so the exact match also shows that the start
// itself prints nothing more.
TEST_F(FrameworkOfferWall, ThisAppsLabelStartsWithoutCredentials) {
    APP_LABEL = "drossmoor";
    std::string out = printed([&] {
        offerwall::init_user_id("5");
        harness().advance(100);
    });
    EXPECT_EQ(out, "Initializing offer wall for user id 5\n");
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts().back()["appId"], "");
    EXPECT_TRUE(engine::ads::offerWall().startedWithToken(""));
}

TEST_F(FrameworkOfferWall, ShowOpensTheWallAndSaysSoUnderDebugAds) {
    debug_ads = true;
    EXPECT_EQ(printed([] { offerwall::show(); }), "Launching offer wall\n");
    // The flag is global and is cleared before the last check, so later tests run without the
    // debug output.
    debug_ads = false;
    EXPECT_TRUE(engine::ads::offerWall().isShowing());
}

}  // namespace
