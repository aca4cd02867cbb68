// The ad networks' adapters: the HTML network's requests, page and links; the house ads and the
// special offer; the networks whose own software shows their ads, against the stand-ins.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ads/adadapter.hpp"
#include "ads/admediator.hpp"
#include "ads/admediator_admob.hpp"
#include "ads/admediator_sdk.hpp"
#include "ads/ads.hpp"
#include "engine/ads.hpp"
#include "engine/events.hpp"
#include "engine/files.hpp"
#include "engine/system.hpp"
#include "engine/url.hpp"
#include "engine/web_view.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/registry.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
using namespace AdMediator;
using Reply = engine::testing::ScriptedNetwork::Reply;

constexpr const char* kAdServer = "http://127.0.0.1:9700/";

// A null params leaves networkParams out altogether, which the tests tell apart from an empty list
// or object.
json entry(const std::string& shortName, double weight, double priority, json params = nullptr) {
    json e = {
        {"name", "admediator_" + shortName}, {"weight", weight}, {"backfillpriority", priority}};
    if (!params.is_null()) {
        e["networkParams"] = params;
    }
    return e;
}

// Values stay percent-encoded, so the tests compare them as they were sent. Without a '?' the
// whole text is read, since npos + 1 is 0, and a key given twice keeps its last value.
std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> query;
    std::string rest = url.substr(url.find('?') + 1);
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = std::min(rest.find('&', start), rest.size());
        std::string piece = rest.substr(start, end - start);
        std::size_t eq = piece.find('=');
        query[piece.substr(0, eq)] = eq == std::string::npos ? "" : piece.substr(eq + 1);
        start = end + 1;
    }
    return query;
}

// Runs the mediation against a scripted network and records each ad response event in heard. The
// listener captures this, so the destructor has to remove it before the fixture's members are
// gone. A test sets up its networks with configure(), asks for ads through show() or an adapter,
// and then reads heard or the recorded requests.
class Adapters : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Adapters() {
        harness().runtime().install(std::make_unique<engine::files::Directories>(dataDir()));
        installExceptionHandler();
        gen_config["admob_server_url"] = kAdServer;
        gen_config["admob_services_host"] = "services.example.invalid";
        gen_config["admob_test_slot"] = "a1234567890abcd";
        setRandom([] { return 0.0; });  // the first network is drawn
        answers = engine::events::addEventListener(
            "adMediator_adResponse",
            [this](const engine::events::Event& e) { heard.push_back(e); });
    }
    ~Adapters() override { engine::events::removeEventListener(answers); }

    // The reply has to be in place before init() asks for it. A second call in one test swaps the
    // configuration but leaves heard and the recorded requests as they are.
    void configure(const std::vector<json>& networks) {
        answer("api/adconfig", {{"success", 1}, {"data", {{"networks", json(networks)}}}});
        init({{"game", "trinkle"}, {"device", "iphone"}});
        settle();
    }

    // The ad server's requests that went out, as their queries.
    std::vector<std::map<std::string, std::string>> adRequests() {
        std::vector<std::map<std::string, std::string>> found;
        for (const auto& request : network().requests()) {
            if (request.url.starts_with(std::string(kAdServer) + "mads/gma?")) {
                found.push_back(queryOf(request.url));
            }
        }
        return found;
    }

    std::vector<std::string> requestsTo(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& url : network().urls()) {
            if (url.starts_with(prefix)) {
                found.push_back(url);
            }
        }
        return found;
    }

    int answers = 0;
    std::vector<json> heard;
};

TEST_F(Adapters, TheHtmlNetworkCountsItsRequestsAcrossConfigurations) {
    network().script(kAdServer, {.text = "no ad"});
    harness().clock().setOsTime(2'000'000);
    // The slot holds a space, '&', '=' and '#', which would split or cut the query if sent raw;
    // they are expected as %20, %26, %3D and %23.
    json params = {{"publisherId", "a1 b&c=1#x"}, {"appIdentifier", "com.drossmoor.trinkle"}};
    configure({entry("admob", 100, 1, params)});
    show(nullptr);
    // Three seconds after the first show, which the second request must report as a ptime of 3000
    // milliseconds.
    harness().clock().setOsTime(2'000'003);
    show(nullptr);
    configure({entry("admob", 100, 1, params)});  // counters carry on; the model is read once
    for (int i = 0; i < 3; ++i) {
        show(nullptr);
    }
    settle();
    auto sent = adRequests();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0]["preqs"], "1");
    EXPECT_EQ(sent[0]["ptime"], "1");
    EXPECT_EQ(sent[0]["askip"], "1");
    EXPECT_FALSE(sent[0].contains("prl"));
    EXPECT_EQ(sent[1]["preqs"], "2");
    EXPECT_EQ(sent[1]["ptime"], "3000");
    EXPECT_EQ(sent[1]["askip"], "2");
    EXPECT_GE(std::stoi(sent[1]["prl"]), 500);
    EXPECT_LE(std::stoi(sent[1]["prl"]), 600);
    EXPECT_EQ(sent[1]["net"], "wi");
    // The fifth request, sent after the second configuration, carries 0 where the first two carry
    // 1 and 2, so askip is not a plain request count.
    EXPECT_EQ(sent[4]["askip"], "0");
    for (auto& query : sent) {
        EXPECT_EQ(query["platform"], "iPhone+Simulator");
        EXPECT_EQ(query["submodel"], "iPhone5%2C2");
        EXPECT_EQ(query["slotname"], "a1%20b%26c%3D1%23x");
        EXPECT_FALSE(query.contains("c"));
        EXPECT_EQ(query["app_name"], "com.drossmoor.trinkle");
        EXPECT_FALSE(query.contains("adtest"));
    }
    const auto& request = network().requests().back();
    EXPECT_NE(std::find(request.headers.begin(), request.headers.end(),
                        "User-Agent: " + *getUserAgentString()),
              request.headers.end());
}

// The first configuration has test set and no publisherId, so the slot comes from admob_test_slot
// and the app name is the default one. The second has neither, and the answer is then "no ad"
// without a request.
TEST_F(Adapters, TestModeUsesTheTestSlotAndNoSlotFallsBack) {
    network().script(kAdServer, {.text = "no ad"});
    configure({entry("admob", 100, 1, {{"test", true}}), entry("houseads", 0, 2, json::array())});
    show(nullptr);
    settle();
    ASSERT_EQ(adRequests().size(), 1u);
    EXPECT_EQ(adRequests()[0]["slotname"], "a1234567890abcd");
    EXPECT_EQ(adRequests()[0]["app_name"], "com.yourcompany.yourapp");
    EXPECT_TRUE(adRequests()[0].contains("adtest"));
    configure({entry("admob", 100, 1, json::object())});
    heard.clear();
    show(nullptr);
    settle();
    EXPECT_EQ(adRequests().size(), 1u);  // no slot: nothing asked of the ad server
    ASSERT_GE(heard.size(), 1u);
    EXPECT_EQ(heard[0]["available"], false);
}

TEST_F(Adapters, ThePageIsRewrittenAndShownInThePopup) {
    network().script(kAdServer,
                     {.text = "<html><head><meta name=\"viewport\" content=\"width=device-width\">"
                              "<title>Ad</title></head><body>Mudlark Tea</body></html>"});
    configure({entry("admob", 100, 1, {{"publisherId", "a1000000000000a"}})});
    show(nullptr);
    settle();
    harness().advance(50);
    auto popup = engine::native::webPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->page().text, "Mudlark Tea");
    // The popup gives only the page's text, so the rewritten markup is checked in the file the
    // page was saved to.
    std::ifstream in(engine::files::current().temporary() / "webview.html");
    std::string page(std::istreambuf_iterator<char>(in), {});
    // The new viewport tag goes straight after the opening head tag, and the page's own one stays
    // under the name "viewport_disabled", where it no longer sets the width.
    EXPECT_NE(page.find("<head><meta name=\"viewport\" content=\"width=320; user-scalable=0;\"/>"
                        "<meta charset='utf-8'><meta name=\"viewport_disabled\""),
              std::string::npos)
        << page;
    // A page without head and body and a failed request both count as no ad. heard is cleared on
    // each pass so that exactly one answer per request can be checked.
    for (const Reply& bad : {Reply{.text = "<HTML>nothing</HTML>"}, Reply{.error = true}}) {
        network().script(kAdServer, bad);
        heard.clear();
        show(nullptr);
        settle();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0]["available"], false);
        EXPECT_EQ(heard[0]["htmlContent"], "");
    }
}

// Pings, opened pages and the popup's own loads stay on this machine, as ad images do.
TEST_F(Adapters, ThePopupsLinksPingOpenOrLoad) {
    const std::string track = "http://127.0.0.1:9601/track/";
    network().script(kAdServer, {.text = "<html><head></head><body>ad</body></html>"});
    network().script(track, {.text = ""});
    configure({entry("admob", 100, 1, {{"publisherId", "a1000000000000a"}})});
    show(nullptr);
    settle();
    // Calling the listener directly stands for a tap on a link. It is copied out, so it can still
    // be called once the popup has closed.
    auto listen = *loadAdapter("admediator_admob")->customWebPopupListener();
    // Ends in the encoded tracking address, so a case adds only the last path part: click + "1"
    // pings track/1.
    const std::string click = "gmsg://x/click?u=http%3A%2F%2F127.0.0.1%3A9601%2Ftrack%2F";
    const std::string shop = "http://localhost:9601/shop/tea+cake";
    // loads is the listener's expected answer, true to let the popup load the link. pings and
    // opened are running totals over all cases so far, so cases cannot be moved or dropped without
    // adjusting those after them.
    struct Case {
        std::string url;
        bool loads;
        std::size_t pings;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"file:///tmp/webview.html", true, 0, {}},
        {click + "1", true, 1, {}},
        {click + "1", true, 1, {}},
        {click + "2&amp;k=v", true, 2, {}},
        {"gmsg://x/click?u=https%3A%2F%2Ftrack.example.invalid%2F", true, 2, {}},
        {"gmsg://x/click?u=javascript%3Aalert(1)", true, 2, {}},
        {"gmsg://x/click?k=v", true, 2, {}},
        {"http://127.0.0.1:9700/more", true, 2, {}},
        {"https://services.example.invalid/why", false, 2, {}},
        {"gmsg://x/open?u=https%3A%2F%2Fshop.example.invalid%2Ftea", true, 2, {}},
        {"gmsg://x/open?u=http%3A%2F%2Flocalhost%3A9601%2Fshop%2Ftea+cake", true, 2, {shop}},
        {"gmsg://x/open?u=http%3A%2F%2Flocalhost%3A9601%2Fshop%2Ftea+cake", true, 2, {shop}},
        {"https://elsewhere.example.invalid/x", false, 2, {shop}},
        {"HTTP://ELSEWHERE.example.invalid/?from=file://", false, 2, {shop}},
        {"http://[::1]:9601/x+y", true, 2, {shop, "http://[::1]:9601/x+y"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listen({.url = c.url, .type = "link"}), c.loads) << c.url;
        harness().advance(20);
        EXPECT_EQ(requestsTo(track).size(), c.pings) << c.url;
        EXPECT_EQ(engine::native::urlRecord().opened, c.opened) << c.url;
    }
    EXPECT_EQ(requestsTo(track + "2").size(), 1u);
    EXPECT_TRUE(requestsTo("https://track.example.invalid/").empty());
    EXPECT_EQ(engine::native::webPopup(), nullptr);  // a link that left closed the popup
    show(nullptr);
    settle();
    EXPECT_TRUE(listen({.url = click + "1", .type = "link"}));  // a new request forgets the last
    EXPECT_EQ(requestsTo(track).size(), 3u);
}

class HouseAds : public Adapters {
  protected:
    // Goes straight to one adapter, past the draw that show() makes, so each entry in heard
    // belongs to a known network.
    void request(const std::string& network) { loadAdapter("admediator_" + network)->requestAd(); }
    std::string deviceId() { return engine::system::current().deviceId(); }
};

TEST_F(HouseAds, TheEntriesTakeTurnsAndANewConfigurationStartsAgain) {
    json list = json::array();
    for (const char* n : {"1", "2", "3"}) {
        list.push_back({{"target", std::string("http://h/") + n}, {"image", n}});
    }
    list[2]["style"] = "fullscreen";
    configure({entry("houseads", 100, 1, list)});
    // Five requests over three entries give 1, 2, 3, 1, 2. A carried-on turn would make the sixth
    // 3, so the 1 after the new configuration shows that the turn starts over.
    for (int i = 0; i < 5; ++i) {
        request("houseads");
    }
    configure({entry("houseads", 100, 1, list)});
    request("houseads");
    std::vector<std::string> images;
    for (const json& answer : heard) {
        images.push_back(answer["imageUrl"]);
        EXPECT_EQ(answer["available"], true);
    }
    EXPECT_EQ(images, (std::vector<std::string>{"1", "2", "3", "1", "2", "1"}));
    EXPECT_EQ(heard[0]["style"], "300x250");
    EXPECT_EQ(heard[2]["style"], "fullscreen");
    // An address without a query gets a "?" before "&uid="; one that already has a query, as in
    // the next test, gets only "&uid=".
    EXPECT_EQ(heard[0]["adUrl"], "http://h/1?&uid=" + deviceId());
}

TEST_F(HouseAds, PlaceholdersAreReplacedWhereTheIdsAreKnown) {
    j_vendor_id = "VEN";
    j_advertiser_id = "ADV";
    j_mac_address.reset();
    // Gives 0.25, 0.5, 0.75, 1, 0.1, 0.35 and so on; neighbouring draws differ, which the check
    // for two unlike salts relies on.
    setRandom([u = 0.0]() mutable { return u = u + 0.25 > 1 ? 0.1 : u + 0.25; });
    json list = json::array({{{"target", "http://h/t?d=DEVICEID&p=PAID&m=MID"},
                              {"image", "http://h/i?d=%D%&v=%V%&a=%A%&m=%M%"},
                              {"salt", true}}});
    configure({entry("houseads", 100, 1, list)});
    request("houseads");
    request("houseads");
    ASSERT_EQ(heard.size(), 2u);
    std::string id = deviceId();
    // PAID becomes PADV, while MID, like %M% in the image address, stays as written for want of a
    // MAC address.
    EXPECT_EQ(heard[0]["adUrl"], "http://h/t?d=" + id + "&p=PADV&m=MID&uid=" + id);
    std::string image = heard[0]["imageUrl"];
    std::string stem = "http://h/i?d=" + id + "&v=VEN&a=ADV&m=%M%&salt=";
    ASSERT_TRUE(image.starts_with(stem)) << image;
    long long salt = std::stoll(image.substr(stem.size()));
    EXPECT_GE(salt, 10'000'000);
    EXPECT_LE(salt, 999'999'999);
    EXPECT_NE(heard[1]["imageUrl"], image);
}

TEST_F(HouseAds, AnEmptyListAndAnOfferWithoutItsAdHaveNone) {
    // Two ways to have no ad: houseads with nothing in its list, and a special offer with a price
    // and product but no addresses. The third request, with both addresses set, shows that these
    // are what the offer was lacking.
    configure({entry("houseads", 50, 1, json::array()),
               entry("specialoffer", 50, 2, {{"price", 0.99}, {"product_id", "cash10"}})});
    request("houseads");
    request("specialoffer");
    configure({entry("specialoffer", 50, 2,
                     {{"target_url", "http://h/offer"}, {"image_url", "http://h/offer.png"}})});
    request("specialoffer");
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0]["available"], false);
    EXPECT_EQ(heard[1]["available"], false);
    EXPECT_EQ(heard[2]["available"], true);
    EXPECT_EQ(heard[2]["adUrl"], "http://h/offer?&uid=" + deviceId());
    EXPECT_EQ(heard[2]["style"], "300x250");
}

TEST_F(Adapters, TheShippedConfigurationStartsEveryNetworkAndPrintsNoSecret) {
    std::ifstream in(testsupport::sourceDir() + "/server/world/adconfig.json");
    json config = json::parse(in);
    engine::ads::installBridge();
    myflurry = &engine::ads::analytics();
    ::testing::internal::CaptureStdout();
    configure(config["networks"].get<std::vector<json>>());
    std::string printed = ::testing::internal::GetCapturedStdout();
    // Everything printed while the networks start is searched. The checks further down that the
    // same keys did reach them prove that the start really ran, so a silent log is not just an
    // idle one.
    for (const char* secret : {"dross-signature", "dross-playhaven-secret", "DROSSMOORFLURRYKEY00",
                               "dross-chartboost"}) {
        EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
    }
    EXPECT_TRUE(sent("api/report_error").empty());
    auto* bridge = engine::ads::bridge();
    EXPECT_TRUE(bridge->chartboostStartedWith("dross-chartboost", "dross-signature"));
    EXPECT_TRUE(bridge->playhavenStartedWith("dross-playhaven", "dross-playhaven-secret"));
    EXPECT_TRUE(myflurry->startedWithKey("DROSSMOORFLURRYKEY00"));
    auto millennial =
        std::dynamic_pointer_cast<ConfigOnlyAdapter>(loadAdapter("admediator_millennial"));
    EXPECT_EQ(millennial->value(), "dross-millennial");  // each network keeps its own id
    EXPECT_EQ(engine::ads::revmob().appIds(),
              (json{{"Android", "dross-revmob-android"}, {"iPhone OS", "dross-revmob-ios"}}));
    // myflurry is a global pointer, so it is cleared again for the tests that follow.
    myflurry = nullptr;
}

TEST_F(Adapters, NetworksThatNeedTheirParamsAreLeftOutWithout) {
    struct Case {
        const char* network;
        bool needs;
    };
    const Case cases[] = {{"chartboost", false},  {"crossinstall", true}, {"flurry", true},
                          {"inneractive", false}, {"lifestreet", true},   {"millennial", true},
                          {"playhaven", true},    {"revmob", false}};
    for (const Case& c : cases) {
        // Forgets the previous case, so idx speaks for this network alone.
        reset();
        configure({entry(c.network, 100, 1)});
        std::string name = std::string("admediator_") + c.network;
        // entry() without params leaves networkParams out. An idx of 0 means the network was left
        // out, 1 that it took the only place.
        EXPECT_EQ(loadAdapter(name)->idx, c.needs ? 0 : 1) << c.network;
    }
}

TEST_F(Adapters, PlugInsAskTheirSoftwareOnlyWhereItIsThere) {
    configure({entry("chartboost", 20, 1, {{"appId", "cb"}, {"appSignature", "sig"}}),
               entry("playhaven", 20, 2, {{"appToken", "ph"}, {"appSecret", "sec"}}),
               entry("flurry", 20, 3, {{"appKey", "KEY"}}),
               entry("lifestreet", 20, 4, {{"appUrl", "http://h/ls"}}),
               entry("millennial", 20, 5, {{"appId", "mm"}})});
    for (const char* network : {"chartboost", "playhaven", "flurry", "lifestreet", "millennial"}) {
        auto adapter = loadAdapter(std::string("admediator_") + network);
        adapter->requestAd();  // no bridge, no plug-in: nothing shows, nothing fails
        adapter->destroy();
        EXPECT_GT(adapter->idx, 0) << network;
    }
    EXPECT_TRUE(heard.empty());
    auto& bridge = engine::ads::installBridge();
    myflurry = &engine::ads::analytics();
    configure({entry("chartboost", 50, 1, {{"appId", "cb"}, {"appSignature", "sig"}}),
               entry("playhaven", 20, 2, {{"appToken", "ph"}, {"appSecret", "sec"}}),
               entry("flurry", 20, 3, {{"appKey", "KEY"}})});
    for (const char* network : {"chartboost", "playhaven", "flurry"}) {
        loadAdapter(std::string("admediator_") + network)->requestAd();
    }
    loadAdapter("admediator_flurry")->destroy();
    std::vector<std::string> calls;
    for (const auto& call : bridge.calls()) {
        calls.push_back(call.what);
    }
    // Both networks start during configure(), before any ad is asked for. flurry is missing here
    // because its calls go to myflurry's own list.
    EXPECT_EQ(calls, (std::vector<std::string>{"chartboostInit", "playhavenInit",
                                               "chartboostInterstitial", "playhavenInterstitial"}));
    EXPECT_TRUE(bridge.chartboostStartedWith("cb", "sig"));
    EXPECT_TRUE(bridge.playhavenStartedWith("ph", "sec"));
    EXPECT_TRUE(myflurry->startedWithKey("KEY"));
    std::vector<std::string> flurry;
    for (const auto& call : myflurry->calls()) {
        flurry.push_back(call.what);
    }
    EXPECT_EQ(flurry, (std::vector<std::string>{"init", "show", "hide"}));
    int closes = 0;
    // The draw of 0 picks chartboost, yet a dismissal sent by the flurry plug-in still runs this
    // callback, once.
    show([&] { ++closes; });
    myflurry->send({{"message", "ad_dismiss"}});  // the plug-in's listener is the mediation's
    EXPECT_EQ(closes, 1);
    myflurry = nullptr;
}

TEST_F(Adapters, TheAdsProviderStartsShowsAndHides) {
    configure({entry("crossinstall", 50, 1, {{"appId", "ci"}}),
               entry("inneractive", 50, 2, {{"appIdentifier", "ia"}})});
    auto& provider = engine::ads::provider();
    // Taken after configure(), so calls made earlier are not counted.
    std::size_t before = provider.calls().size();
    loadAdapter("admediator_crossinstall")->requestAd();
    loadAdapter("admediator_crossinstall")->destroy();
    loadAdapter("admediator_inneractive")->requestAd();
    std::vector<json> calls;
    for (std::size_t i = before; i < provider.calls().size(); ++i) {
        calls.push_back({{"what", provider.calls()[i].what}, {"args", provider.calls()[i].args}});
    }
    // Four calls: two for the crossinstall request (start, then show), one for its destroy and one
    // for the inneractive request.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0]["args"], (json{{"provider", "crossinstall"}, {"appId", "ci"}}));
    EXPECT_EQ(calls[1]["args"], (json{{"adType", "fullscreen"},
                                      {"options", {{"placement", "main"}, {"timeout", 10}}}}));
    EXPECT_EQ(calls[2]["what"], "hide");
    EXPECT_EQ(calls[3]["args"]["options"], (json{{"x", 0}, {"y", 0}, {"interval", 60}}));
    // The inneractive ad came after the hide and was not destroyed, so it is still up.
    EXPECT_TRUE(provider.isShowing());
}

TEST_F(Adapters, RevMobPreloadsAndAnswersNoFillAtOnce) {
    auto& sdk = engine::ads::revmob();
    // Set before configure(), since that already starts the first preload.
    sdk.setFill(false);
    configure({entry("revmob", 50, 1, {{"ios", "rm"}}), entry("houseads", 50, 2, json::array())});
    settle();  // the preload reports no ad
    auto revmob = loadAdapter("admediator_revmob");
    // Filling again comes too late for this request, which answers from the failed preload; it
    // helps only the next one.
    sdk.setFill(true);
    revmob->requestAd();  // answers at once and preloads again, this time with an ad
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]["available"], false);
    settle();
    auto preloaded = sdk.lastAd();
    revmob->requestAd();
    EXPECT_TRUE(preloaded->isShowing());
    revmob->requestAd();  // again the same ad, until a destroy preloads anew
    EXPECT_EQ(sdk.lastAd(), preloaded);
    EXPECT_EQ(heard.size(), 1u);
    int closes = 0;
    show([&] { ++closes; });
    preloaded->raise("adClicked");
    EXPECT_EQ(closes, 1);
    revmob->destroy();
    EXPECT_FALSE(preloaded->isShowing());
    EXPECT_NE(sdk.lastAd(), preloaded);
    // The new preload was never shown by a request, yet its close event still reaches the same
    // callback, which a click has already run once.
    sdk.lastAd()->raise("adClosed");
    EXPECT_EQ(closes, 2);
}

}  // namespace
