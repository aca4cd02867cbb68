// The ad mediation: the weight table, draws and the fallback, the configuration's entries, the
// refetch after an hour, the native messages and the display's popup and viewport.
#include "ads/admediator.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ads/adadapter.hpp"
#include "ads/adapter-table.hpp"
#include "engine/events.hpp"
#include "engine/files.hpp"
#include "engine/url.hpp"
#include "engine/web_view.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
using namespace AdMediator;

// The weights grow in proportion until they fill 100, rounded down, and what the rounding leaves
// goes to the first entry. For {30, 20, 10} the sum is 60, so the shares are 50, 33.3 and 16.7;
// cut to 50, 33 and 16 they make 99, and the first becomes 51.
TEST(WeightTable, SpreadsTheRestAndLaysTheRanges) {
    struct Case {
        std::vector<double> weights;
        std::vector<double> grown;
        std::vector<std::pair<double, double>> ranges;
    };
    // A weight of 0 gets the empty range {1, 0}, so its neighbour starts at 1 too. {0, 25, 35}
    // rounds to 0, 41 and 58, and the missing 1 goes to the first entry even though its weight was
    // 0. A sum above 100 is not scaled down.
    const Case cases[] = {
        {{30, 20, 10}, {51, 33, 16}, {{1, 51}, {52, 84}, {85, 100}}},
        {{50, 50}, {50, 50}, {{1, 50}, {51, 100}}},
        {{0, 40}, {0, 100}, {{1, 0}, {1, 100}}},
        {{0, 25, 35}, {1, 41, 58}, {{1, 1}, {2, 42}, {43, 100}}},
        {{70, 60}, {70, 60}, {{1, 70}, {71, 130}}},
        {{0, 0}, {0, 0}, {{1, 0}, {1, 0}}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> weights = c.weights;
        auto ranges = buildWeightTable(weights);
        EXPECT_EQ(weights, c.grown);
        ASSERT_EQ(ranges.size(), c.ranges.size());
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].min, c.ranges[i].first);
            EXPECT_EQ(ranges[i].max, c.ranges[i].second);
        }
        for (double r : {1.0, 50.0, 100.0}) {
            if (auto at = rangeHolding(ranges, r)) {
                EXPECT_GT(weights[*at], 0);  // an empty range is never drawn
            }
        }
    }
}

TEST(AdDisplay, PopupGeometryAndViewport) {
    struct Geometry {
        Platform platform;
        double pixels, width, height, x, y;
    };
    // With pixels at 3, Android's popup shrinks to 320 / 1.5 + 1 = 214.3333 by 250 / 1.5 + 2 =
    // 168.6667. The position moves by half of what was lost, (320 - 214.3333) / 2 = 52.8333 and
    // (250 - 168.6667) / 2 = 40.6667, so the ad stays centred in its 320 by 250 box.
    const Geometry geometries[] = {
        {Platform::Android, 3, 320 / 1.5 + 1, 250 / 1.5 + 2, 10 + 52.8333, 20 + 40.6667},
        {Platform::Android, 2, 320, 250, 10, 20},
        {Platform::IOS, 3, 320, 250, 10, 20},
    };
    for (const Geometry& g : geometries) {
        PopupRect rect = popupGeometry(10, 20, g.platform, g.pixels);
        EXPECT_NEAR(rect.width, g.width, 1e-3);
        EXPECT_NEAR(rect.height, g.height, 1e-3);
        EXPECT_NEAR(rect.x, g.x, 1e-3);
        EXPECT_NEAR(rect.y, g.y, 1e-3);
    }
    struct Viewport {
        Platform platform;
        bool ipad;
        double pixels;
        std::string content;
    };
    // Both iPad rows expect this one text: 1 / 0.46875 is 2.1333 and 1 / 0.234375 is twice that,
    // yet the scale stays 2.1333. Whole strings are compared, so the number of decimals counts
    // too.
    const std::string ipad =
        "width=320; initial-scale=2.1333333333333; minimum-scale="
        "2.1333333333333; maximum-scale=2.1333333333333; user-scalable=0;";
    const Viewport viewports[] = {
        {Platform::Android, false, 3,
         "width=320; initial-scale=1; minimum-scale=1; maximum-scale=2; user-scalable=0;"},
        {Platform::IOS, true, 1 / 0.46875, ipad},
        {Platform::IOS, true, 1 / 0.234375, ipad},
        {Platform::IOS, false, 2, "width=320; user-scalable=0;"},
        {Platform::Unknown, true, 2, "width=320; user-scalable=0;"},
    };
    for (const Viewport& v : viewports) {
        EXPECT_EQ(viewportContent(v.platform, v.ipad, v.pixels), v.content);
    }
}

// A network that records what it is asked and answers as scripted: nothing, or an answer.
class FakeAdapter : public AdAdapter {
  public:
    void init(const json& params) override { inits.push_back(params); }
    // Dispatches the answer inside the call, so a chain of fallbacks has run before show() returns
    // and the counts can be read straight away. With no answer set, the request stays open.
    void requestAd() override {
        ++requests;
        if (answer) {
            engine::events::dispatchEvent(*answer);
        }
    }
    void destroy() override { ++destroys; }
    std::vector<json> inits;
    int requests = 0, destroys = 0;
    std::optional<json> answer;
};

json entry(const std::string& shortName, double weight, double priority) {
    return {
        {"name", "admediator_" + shortName}, {"weight", weight}, {"backfillpriority", priority}};
}

json noAd() {
    return {{"name", "adMediator_adResponse"}, {"available", false}};
}

class Mediation : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Mediation() {
        harness().runtime().install(std::make_unique<engine::files::Directories>(dataDir()));
        for (const char* name : {"admob", "chartboost", "revmob", "houseads"}) {
            auto adapter = std::make_shared<FakeAdapter>();
            fakes[name] = adapter;
            // The factory hands out the same fake each time, so the test holds the object the
            // mediation uses, and its counters add up over several configurations.
            registerAdapter(name, [adapter] { return adapter; });
        }
        // u is read at each draw, so a test can change it between two calls of show(). The draw
        // works out as u times 100, rounded down, plus 1: 0 gives 1, 0.5 gives 51 and 0.99 gives
        // 100.
        setRandom([this] { return u; });
        installExceptionHandler();
    }

    // The answer has to be scripted before init() asks for it, and settle() lets the fetch finish,
    // so the networks are in place on return. A second call lays a new configuration over the
    // first.
    void configure(const std::vector<json>& networks) {
        answer("api/adconfig", {{"success", 1}, {"data", {{"networks", json(networks)}}}});
        init({{"game", "trinkle"}, {"device", "iphone"}});
        settle();
    }

    // Lists the networks in use by their idx, which counts from 1; 0 means not in use. The map
    // runs by name, so the list grows to the highest idx met so far and each name goes into its
    // own slot.
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& [name, fake] : fakes) {
            if (fake->idx > 0) {
                list.resize(std::max<std::size_t>(list.size(), fake->idx));
                list[fake->idx - 1] = name;
            }
        }
        return list;
    }

    std::map<std::string, std::shared_ptr<FakeAdapter>> fakes;
    double u = 0;
};

TEST_F(Mediation, DrawsByWeightAndFallsBackByPriority) {
    // The weights grow to 51, 33 and 16, so admob holds 1 to 51, chartboost 52 to 84 and revmob 85
    // to 100.
    configure({entry("admob", 30, 3), entry("chartboost", 20, 1), entry("revmob", 10, 2)});
    for (auto& [name, fake] : fakes) {
        fake->answer = noAd();
    }
    u = 0.99;  // r = 100: the third range
    show(nullptr);
    EXPECT_EQ(fakes["revmob"]->requests, 1);
    EXPECT_EQ(fakes["chartboost"]->requests, 1);  // priority 1 first
    EXPECT_EQ(fakes["admob"]->requests, 1);       // then priority 3; revmob had failed already
    EXPECT_EQ(current_network, "");
    u = 0.5;  // r = 51: the first range; a new draw clears the failures
    fakes["admob"]->answer = json{{"name", "adMediator_adResponse"},
                                  {"available", true},
                                  {"htmlContent", "<html><head></head><body>ad</body></html>"}};
    show(nullptr);
    EXPECT_EQ(current_network, "admediator_admob");
    EXPECT_EQ(fakes["admob"]->requests, 2);
    EXPECT_TRUE(fakes["admob"]->usesWebPopup);
    EXPECT_NE(engine::native::webPopup(), nullptr);
    EXPECT_EQ(fakes["admob"]->destroys, 1);  // the first show, last asked of admob, came down
}

TEST_F(Mediation, EntriesEnableDisableAndRenumber) {
    configure({entry("admob", 40, 1), entry("chartboost", 30, 2), entry("revmob", 30, 3)});
    EXPECT_EQ(names(), (std::vector<std::string>{"admob", "chartboost", "revmob"}));
    json off = entry("chartboost", 30, 2);
    off["enabled"] = false;
    configure({off});
    EXPECT_EQ(fakes["revmob"]->idx, 2);
    EXPECT_EQ(fakes["admob"]->inits.size(), 1u);  // an unlisted network stays as it was
    // chartboost comes back at the end, after admob at 1 and revmob at 2, though it is listed
    // first. admob is already in, so its entry renews it in place and calls init() again.
    configure({entry("chartboost", 10, 2), entry("admob", 50, 1)});
    EXPECT_EQ(fakes["chartboost"]->idx, 3);
    EXPECT_EQ(fakes["chartboost"]->inits.size(), 2u);
    EXPECT_EQ(fakes["admob"]->inits.size(), 2u);
    // Switching off a network that is not in use counts as handled: addNetwork returns true and
    // the idx stays 0.
    json unknownOff = entry("houseads", 10, 4);
    unknownOff["enabled"] = false;
    EXPECT_TRUE(addNetwork(unknownOff));
    EXPECT_EQ(fakes["houseads"]->idx, 0);
}

// A network is switched off by its name alone; its weight and priority are not asked for.
TEST_F(Mediation, AMinimalDisabledEntryTakesItsNetworkOut) {
    const json offs[] = {
        {{"name", "admediator_chartboost"}, {"enabled", false}},
        {{"name", "admediator_chartboost"}, {"enabled", false}, {"weight", "none"}},
    };
    // admob has no ad here, so each show() looks for a fallback and would ask chartboost if it
    // were still in the list.
    fakes["admob"]->answer = noAd();
    for (const json& off : offs) {
        configure({entry("admob", 50, 1), entry("chartboost", 50, 2)});
        fakes["chartboost"]->requests = 0;
        configure({off, entry("admob", 100, 1)});
        show(nullptr);
        EXPECT_EQ(fakes["chartboost"]->requests, 0) << off.dump();  // no fallback to it
        EXPECT_EQ(fakes["admob"]->inits.back(), nullptr);
    }
    EXPECT_TRUE(addNetwork({{"name", "admediator_admob"}, {"enabled", false}}));
    show(nullptr);
    EXPECT_EQ(current_network, "");
}

TEST_F(Mediation, BadEntriesAreSkippedAndTheTableIsStillBuilt) {
    // Each row breaks one rule: the name needs its prefix and a registered adapter, the weight
    // must be a number of 0 or more, the priority a number, and the entry itself an object. The
    // admob rows would give that fake an idx if they were let through.
    const json bad[] = {
        {{"name", "admediator_nosuch"}, {"weight", 10}, {"backfillpriority", 1}},
        {{"name", "admediator_lifestreet"}, {"weight", 10}, {"backfillpriority", 1}},
        {{"name", "admob"}, {"weight", 10}, {"backfillpriority", 1}},
        {{"weight", 10}, {"backfillpriority", 1}},
        {{"name", "admediator_admob"}, {"weight", "ten"}, {"backfillpriority", 1}},
        {{"name", "admediator_admob"}, {"weight", -5}, {"backfillpriority", 1}},
        {{"name", "admediator_admob"}, {"weight", 10}, {"backfillpriority", "first"}},
        {{"name", "admediator_admob"}, {"weight", 10}},
        "admediator_admob",
    };
    for (const json& b : bad) {
        // The bad entry comes first, so a loop that gave up on it would not reach chartboost.
        configure({b, entry("chartboost", 50, 2)});
        EXPECT_EQ(fakes["admob"]->idx, 0) << b.dump();
    }
    u = 0;
    show(nullptr);
    EXPECT_EQ(fakes["chartboost"]->requests, 1);  // its weight grew to 100
    configure({entry("chartboost", 0, 2)});
    u = 0.99;
    show(nullptr);  // weights of 0: no range, no division, nobody asked
    EXPECT_EQ(fakes["chartboost"]->requests, 1);
}

TEST_F(Mediation, DestroyFetchesAgainOnlyAfterAnHour) {
    harness().clock().setOsTime(1'000'000);
    configure({entry("admob", 100, 1)});
    ASSERT_EQ(sent("api/adconfig").size(), 1u);
    struct Case {
        std::int64_t after;
        std::size_t fetches;
    };
    // The limit itself is not enough: 3600 seconds after the fetch there is still one request, and
    // 3601 makes the second. The counts are totals, as nothing is reset between rows.
    const Case cases[] = {{3599, 1}, {3600, 1}, {3601, 2}};
    for (const Case& c : cases) {
        harness().clock().setOsTime(1'000'000 + c.after);
        show(nullptr);
        destroy();
        EXPECT_EQ(sent("api/adconfig").size(), c.fetches) << c.after;
    }
    EXPECT_EQ(sent("api/adconfig").back()["device"], "iphone");
}

TEST_F(Mediation, FailedConfigurationsChangeNothingAndTheListenerIsOne) {
    answerNothing("api/adconfig");
    init({{"game", "trinkle"}});
    settle();
    EXPECT_EQ(engine::events::listenerCount("adMediator_adResponse"), 0u);
    // Success without data is no configuration either, so the user agent stays unset.
    answer("api/adconfig", {{"success", 1}});
    init({{"game", "trinkle"}});
    settle();
    EXPECT_FALSE(getUserAgentString());
    configure({entry("admob", 100, 1)});
    // A second configuration must not add a second listener, or each answer would be handled
    // twice.
    configure({entry("admob", 100, 1)});
    EXPECT_EQ(engine::events::listenerCount("adMediator_adResponse"), 1u);
    EXPECT_NE(getUserAgentString()->find("iPhone OS 4_2"), std::string::npos);
}

TEST_F(Mediation, NativeMessagesMarkCachesAndClose) {
    configure({entry("admob", 50, 1), entry("revmob", 50, 2)});
    int closes = 0;
    show([&] { ++closes; });
    struct Case {
        json msg;
        json cached;
        int closes;
    };
    // The rows build on each other, as the cache and the closes carry over. A cache is kept under
    // the network's idx as text, so revmob is "2" and an unknown name falls to "0"; false or a
    // missing last part takes the key out again. A bare string can close the ad but cannot mark a
    // cache.
    const Case cases[] = {
        {{{"message", "ad_cached.revmob.true"}}, {{"2", true}}, 0},
        {{{"message", "ad_cached.nosuch.true"}}, {{"2", true}, {"0", true}}, 0},
        {{{"message", "ad_cached.revmob.false"}}, {{"0", true}}, 0},
        {{{"message", "ad_cached.nosuch"}}, json::object(), 0},
        {{{"message", "ad_dismiss"}}, json::object(), 1},
        {"ad_closed", json::object(), 2},
        {{{"message", 42}}, json::object(), 2},
        {{{"note", "ad_closed"}}, json::object(), 2},
        {"ad_cached.admob.true", json::object(), 2},
        {json::array({"ad_closed"}), json::object(), 2},
        {nullptr, json::object(), 2},
    };
    for (const Case& c : cases) {
        adresponse(c.msg);
        EXPECT_EQ(cachedNetworks, c.cached) << c.msg.dump();
        EXPECT_EQ(closes, c.closes) << c.msg.dump();
    }
    fakes["revmob"]->requests = 0;
    u = 0;  // admob current
    show(nullptr);
    // The current admob fails, so revmob is asked; its fake has no answer and the request stays
    // open.
    adresponse("ad_not_received");
    EXPECT_EQ(fakes["revmob"]->requests, 1);
    engine::events::dispatchEvent({{"name", "admediator"}, {"response", "ad_not_received"}});
    EXPECT_EQ(fakes["revmob"]->requests, 1);  // every network has failed this request
}

TEST_F(Mediation, ThePopupLoadsOnlyItsOwnPage) {
    configure({entry("admob", 100, 1)});
    fakes["admob"]->answer = json{{"name", "adMediator_adResponse"},
                                  {"available", true},
                                  {"htmlContent", "<html><body>ad</body></html>"}};
    show(nullptr);
    // Holding the pointer keeps the popup object alive after the mediation lets go of it, so its
    // page can still be read below.
    auto popup = engine::native::webPopup();
    ASSERT_NE(popup, nullptr);
    harness().advance(50);
    EXPECT_EQ(popup->page().text, "ad");
    popup->navigate("file:///etc/passwd");
    harness().advance(50);
    EXPECT_EQ(popup->page().text, "ad");
    EXPECT_EQ(engine::native::webPopup(), nullptr);  // the leaving link closed it
    EXPECT_TRUE(engine::native::urlRecord().opened.empty());
    for (const char* link : {"https://ads.example.invalid/landing", "http://127.0.0.1:9601/land"}) {
        show(nullptr);
        engine::native::webPopup()->navigate(link);
        harness().advance(50);
    }
    // An ad opens only what stays on this machine, as its images come.
    EXPECT_EQ(engine::native::urlRecord().opened,
              std::vector<std::string>{"http://127.0.0.1:9601/land"});
}

TEST_F(Mediation, AGroupItsCallerRemovedIsStillTakenDownByTheNextShow) {
    configure({entry("admob", 100, 1)});
    fakes["admob"]->answer = json{{"name", "adMediator_adResponse"},
                                  {"available", true},
                                  {"htmlContent", "<html><body>old ad</body></html>"}};
    auto group = show(nullptr);
    harness().stage().insert(group);
    ASSERT_NE(engine::native::webPopup(), nullptr);
    // Taking the group off the stage leaves the mediation's own state alone: the ad still counts
    // as active and its popup is still to be closed.
    group->removeSelf();
    EXPECT_TRUE(isActive());  // until destroy
    // Without an answer the next show() opens no popup of its own, so one seen afterwards could
    // only be the old one.
    fakes["admob"]->answer.reset();
    show(nullptr);
    EXPECT_EQ(fakes["admob"]->destroys, 1);
    EXPECT_EQ(engine::native::webPopup(), nullptr);  // the old page is not shown again
}

TEST_F(Mediation, AnAdsLinkWhereNoBrowserCanStartSaysSo) {
    configure({entry("admob", 100, 1)});
    fakes["admob"]->answer = json{{"name", "adMediator_adResponse"},
                                  {"available", true},
                                  {"htmlContent", "<html><body>ad</body></html>"}};
    show(nullptr);
    testsupport::NothingOpens nothing;
    // The link has to be a local one: an outside link is not opened at all, so it could not fail
    // to open.
    engine::native::webPopup()->navigate("http://127.0.0.1:9601/land");
    harness().advance(500);
    EXPECT_TRUE(showing("No browser could be opened for the ad"));
}

TEST_F(Mediation, AFullScreenImageAdClosesByItsImageAndOpensByTheAd) {
    std::ifstream png(testsupport::assetsDir() + "/images/loading_bg.png", std::ios::binary);
    network().script("http://127.0.0.1/ad.png",
                     {.text = std::string(std::istreambuf_iterator<char>(png), {})});
    configure({entry("houseads", 100, 1)});
    fakes["houseads"]->answer = json{{"name", "adMediator_adResponse"},
                                     {"available", true},
                                     {"imageUrl", "http://127.0.0.1/ad.png"},
                                     {"adUrl", "http://127.0.0.1:9601/go"},
                                     {"style", "fullscreen"}};
    int closes = 0;
    auto group = show([&] { ++closes; });
    harness().stage().insert(group);
    settle();
    ASSERT_EQ(group->numChildren(), 2u);
    auto picture = group->child(0);
    EXPECT_NEAR(picture->contentWidth(), 320, 1e-6);  // scaled to the screen
    EXPECT_NEAR(picture->contentHeight(), 480, 1e-6);
    tapImage("images/revmob/close_button.png");
    // The close button runs the callback and opens nothing. The picture can still be tapped
    // afterwards, which runs the callback again and opens adUrl.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(engine::native::urlRecord().opened.empty());
    harness().tap(picture);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(engine::native::urlRecord().opened,
              std::vector<std::string>{"http://127.0.0.1:9601/go"});
    show(nullptr);
    destroy();  // the image of this show arrives after it came down, and is dropped
    // Counted after destroy() and before the image arrives, so a late picture added to the stage
    // would raise the number.
    std::size_t before = harness().stage().numChildren();
    settle();
    EXPECT_EQ(harness().stage().numChildren(), before);
}

}  // namespace

namespace {

// The development server's configuration names every network with an adapter, each entry well
// formed, and its weights fill the hundred draws.
TEST(ShippedAdConfig, UsesEveryKnownNetwork) {
    std::ifstream in(testsupport::sourceDir() + "/server/world/adconfig.json");
    ASSERT_TRUE(in);
    json config = json::parse(in);
    std::set<std::string> named;
    double total = 0;
    for (const json& entry : config["networks"]) {
        named.insert(entry["name"].get<std::string>());
        EXPECT_TRUE(entry["weight"].is_number() && entry["backfillpriority"].is_number());
        total += entry["weight"].get<double>();
    }
    for (std::string_view name : knownNetworks()) {
        EXPECT_TRUE(named.contains("admediator_" + std::string(name))) << name;
    }
    // With the loop above this makes the two sets equal: no known network is missing and no other
    // name is added.
    EXPECT_EQ(named.size(), knownNetworks().size());
    // At 100 there is nothing left to spread, so buildWeightTable keeps the weights as written.
    EXPECT_EQ(total, 100);
}

}  // namespace
