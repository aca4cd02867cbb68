// The ad stand-ins: what they record, the placeholder they draw and take down, the bridge's
// native event, and ad images kept to this machine.
#include "engine/ads.hpp"

#include <gtest/gtest.h>

#include "engine/events.hpp"
#include "engine/testing/harness.hpp"
#include "engine/testing/scripted_network.hpp"

namespace {

using engine::testing::Harness;
namespace ads = engine::ads;

TEST(AdStandIns, ShowDrawsAPlaceholderThatItsCloseMarkTakesDown) {
    Harness h;
    std::vector<nlohmann::json> heard;
    // The listener given to init hears the later events of shown ads, here the closing.
    ads::provider().init("crossinstall", "app-1",
                         [&](const nlohmann::json& e) { heard.push_back(e); });
    ads::provider().show("fullscreen", {{"placement", "main"}, {"timeout", 10}});
    ASSERT_TRUE(ads::provider().isShowing());
    EXPECT_NE(h.findText("Ad by crossinstall"), nullptr);
    h.tap(h.findText("X"));
    EXPECT_TRUE(ads::provider().isShowing());  // taken down on the next step
    // The tap only marks the ad for closing. One short step of the loop removes the placeholder
    // and clears isShowing.
    h.advance(20);
    EXPECT_FALSE(ads::provider().isShowing());
    EXPECT_EQ(h.findText("Ad by crossinstall"), nullptr);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]["phase"], "closed");
    const auto& calls = ads::provider().calls();
    // Calls are recorded in the order made: init first with the app id, then show with its
    // options. Closing the ad adds no call.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args["appId"], "app-1");
    EXPECT_EQ(calls[1].args["options"]["placement"], "main");
}

TEST(AdStandIns, AnalyticsKeepsItsKeyAndTheBridgeRaisesTheNativeEvent) {
    Harness h;
    std::vector<nlohmann::json> messages, native;
    ads::analytics().init([&](const nlohmann::json& m) { messages.push_back(m); }, "KEY");
    // The key can be asked about but is not written into the recorded call, whose arguments stay
    // an empty object.
    EXPECT_TRUE(ads::analytics().startedWithKey("KEY"));
    EXPECT_EQ(ads::analytics().calls()[0].args, nlohmann::json::object());
    // What is sent comes straight back to the listener given to init, with no step of the loop
    // between.
    ads::analytics().send({{"message", "ad_cached.flurry.true"}});
    ASSERT_EQ(messages.size(), 1u);
    // There is no bridge until installBridge is called, so code that uses it must expect null.
    EXPECT_EQ(ads::bridge(), nullptr);
    engine::events::addEventListener("admediator",
                                     [&](const engine::events::Event& e) { native.push_back(e); });
    ads::installBridge().chartboostInterstitial();
    ASSERT_NE(ads::bridge(), nullptr);
    EXPECT_EQ(ads::bridge()->calls()[0].what, "chartboostInterstitial");
    // The raised text arrives as the response field of an "admediator" event, the name the
    // listener was registered under.
    ads::bridge()->raise("ad_not_received");
    ASSERT_EQ(native.size(), 1u);
    EXPECT_EQ(native[0]["response"], "ad_not_received");
}

TEST(AdStandIns, AdImagesComeFromThisMachineOnly) {
    struct Case {
        const char* url;
        bool loopback;
    };
    const Case cases[] = {{"http://127.0.0.1:9601/ad.png", true},
                          {"https://localhost/ad.png", true},
                          {"http://[::1]:80/ad.png", true},
                          {"http://ads.example.invalid/ad.png", false},
                          {"http://127.0.0.1.example.invalid/ad.png", false},
                          {"file:///etc/passwd", false},
                          {"ftp://127.0.0.1/ad.png", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ads::isLoopback(c.url), c.loopback) << c.url;
    }
    Harness h;
    auto network = std::make_unique<engine::testing::ScriptedNetwork>(h.clock());
    // The scripted network takes the place of the runtime's own and records each request, so a
    // download that slipped through would be seen below.
    auto& scripted = h.runtime().install<engine::network::Network>(std::move(network));
    bool refused = false;
    // The refusal reaches the callback like any failed reply, but only from the loop. A caller may
    // therefore finish its own setup before it is told.
    ads::downloadImage("http://ads.example.invalid/ad.png", "/tmp", "ad.png",
                       [&](const engine::network::Response& r) { refused = r.isError; });
    EXPECT_FALSE(refused);  // answered on the loop
    h.advance(20);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(static_cast<engine::testing::ScriptedNetwork&>(scripted).requests().empty());
}

}  // namespace
