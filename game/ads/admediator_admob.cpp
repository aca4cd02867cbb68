/*
 * Builds the ad request URL, sends it and turns the reply into an adMediator_adResponse event
 * carrying a page made ready for the popup. requestAd ends in raiseAnswer either at once, when
 * there is no slot, or later through answer. Links of the page come back through the listener of
 * customWebPopupListener to followLink, which acts on the link first and then tells whether the
 * popup may load it. The request counters last as long as the adapter, while the last click and
 * open addresses are forgotten at each request.
 */
#include "ads/admediator_admob.hpp"

#include <algorithm>
#include <cctype>
#include <map>

#include "ads/admediator.hpp"
#include "engine/ads.hpp"
#include "engine/events.hpp"
#include "engine/runtime.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "engine/url.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"

namespace AdMediator {

namespace {

using nlohmann::json;

constexpr const char* kDefaultAppIdentifier = "com.yourcompany.yourapp";
constexpr const char* kOwnViewport = "<meta name=\"viewport";

std::string setting(const char* key) {
    return paramText(gen_config, key);
}

std::int64_t nowSeconds() {
    return engine::runtime().clock().osTime();
}

struct Gmsg {
    std::string path;
    std::map<std::string, std::string> query;
};

Gmsg parseGmsg(const std::string& url) {
    std::string rest = url.substr(url.find("gmsg://") + 7);
    std::size_t slash = rest.find('/'), mark = rest.find('?');
    Gmsg gmsg;
    // npos is the largest size, so without a "?" any slash passes this test; a slash found only
    // after the "?" belongs to the query and leaves the path empty.
    if (slash != std::string::npos && slash < mark) {
        gmsg.path = rest.substr(slash, mark == std::string::npos ? mark : mark - slash);
    }
    std::string query = mark == std::string::npos ? "" : rest.substr(mark + 1);
    replaceAll(query, "&amp;", "&");
    replaceAll(query, "&lt;", "<");
    replaceAll(query, "&gt;", ">");
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        std::string piece = query.substr(start, end == std::string::npos ? end : end - start);
        if (auto eq = piece.find('='); eq != std::string::npos) {
            gmsg.query[piece.substr(0, eq)] = piece.substr(eq + 1);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return gmsg;
}

// A link that leaves the ad opens in the browser a moment later, outside the listener's answer.
void openLater(const char* timerName, const std::string& url) {
    globalRegistry.page_timers.set(timerName,
                                   engine::timer::performWithDelay(10, [url](const auto&) {
                                       openInBrowser(url);
                                       closeWebPopup();
                                   }));
}

// The app name and slot come from the configuration and go out as they are, but whatever could
// end the value or add a pair of its own is escaped, so outside text cannot change the query.
std::string asGiven(const std::string& value) {
    return engine::native::percentEncode(value, "-._~");
}

// A page of the ad's own hosts stays in the popup; any other leaves the ad for the browser.
void leaveForOtherHosts(const std::string& url) {
    auto parts = engine::native::parseUrl(url);
    auto server = engine::native::parseUrl(setting("admob_server_url"));
    std::string host = parts ? parts->host : std::string();
    // An address that does not parse has an empty host and goes to the browser. When
    // admob_server_url does not parse, only admob_services_host keeps a page in the popup.
    if (host.empty() ||
        ((!server || host != server->host) && host != setting("admob_services_host"))) {
        openLater("adOpenUrl2", url);
    }
}

// What the popup fetches over HTTP comes from this machine only, as ad images do; its file pages
// stay in its own directory, and other schemes load nothing.
bool mayLoad(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme != "http" && scheme != "https") || engine::ads::isLoopback(url);
}

std::string rewritePage(std::string page) {
    // The page's own viewport tag is renamed first; the other way round, this replacement would
    // also reach a viewport tag just inserted at the head.
    replaceAll(page, kOwnViewport, std::string(kOwnViewport) + "_disabled");
    replaceAll(page, "<head>", "<head>" + viewportMetaTagForPlatform() + "<meta charset='utf-8'>");
    return page;
}

void raiseAnswer(bool available, const std::string& html) {
    engine::events::dispatchEvent(
        {{"name", "adMediator_adResponse"}, {"available", available}, {"htmlContent", html}});
}

}  // namespace

// platform_ holds the device model. Both device texts are form-encoded here once, so requestUrl
// appends them as they are.
AdmobAdapter::AdmobAdapter()
    : platform_(engine::native::formEncode(engine::system::current().profile().model)),
      submodel_(engine::native::formEncode(engine::system::current().profile().architecture)),
      userAgent_(getUserAgentString().value_or("")) {}

void AdmobAdapter::init(const json& networkParams) {
    const json& params = networkParams.is_object() ? networkParams : json::object();
    publisherId_ = paramText(params, "publisherId");
    // Only the JSON boolean true turns test mode on; the number 1 or the text "true" does not.
    test_ = field(params, "test") == true;
    const json& app = field(params, "appIdentifier");
    appIdentifier_ = app.is_string() ? app.get<std::string>() : kDefaultAppIdentifier;
}

// Each call counts as a request and moves requests_ and askip_ on, so it must run once per request
// sent.
std::string AdmobAdapter::requestUrl() {
    std::string slot = test_ ? setting("admob_test_slot") : publisherId_;
    if (++requests_ == 1) {
        firstRequestAt_ = nowSeconds();
    }
    // Runs 1, 2, 3, 4, 0 and round again.
    askip_ = askip_ + 1 > 4 ? 0 : askip_ + 1;
    // The clock is read in whole seconds, so later requests give multiples of 1000: one made 7
    // seconds after the first sends 7000. The first sends 1.
    std::int64_t ptime = requests_ == 1 ? 1 : (nowSeconds() - firstRequestAt_) * 1000;
    std::string server = setting("admob_server_url");
    if (server.ends_with('/')) {
        server.pop_back();
    }
    std::string url = server + "/mads/gma?u_audio=1&hl=en&preqs=" + std::to_string(requests_) +
                      "&app_name=" + asGiven(appIdentifier_) +
                      "&u_h=480&cap_bs=1&u_so=p&u_w=320&ptime=" + std::to_string(ptime) +
                      "&js=afma-sdk-i-v5.0.5&slotname=" + asGiven(slot) + "&platform=" + platform_ +
                      "&submodel=" + submodel_ +
                      "&u_sd=2&format=300x250_mb&output=html&region=mobile_app&u_tz=-120&ex=1"
                      "&client_sdk=1&askip=" +
                      std::to_string(askip_) + "&caps=SdkAdmobApiForAds&jsv=3";
    if (requests_ > 1) {
        url += "&prl=" + std::to_string(randomWhole(500, 600)) + "&net=wi";
    }
    return test_ ? url + "&adtest=on" : url;
}

void AdmobAdapter::requestAd() {
    // A new ad may carry the same addresses as the last one, and its first click or open must
    // count again.
    lastClick_.clear();
    lastOpen_.clear();
    // Without a slot the network has nothing to give; the mediation asks the next network.
    if (!test_ && publisherId_.empty()) {
        raiseAnswer(false, "");
        return;
    }
    engine::network::Request request{.url = requestUrl()};
    if (!userAgent_.empty()) {
        request.headers.push_back("User-Agent: " + userAgent_);
    }
    // The reply may come after the adapter is gone; the weak pointer lets it be dropped then
    // instead of keeping the adapter alive.
    std::weak_ptr<AdmobAdapter> self = weak_from_this();
    engine::network::current().send(std::move(request), [self](const auto& response) {
        if (auto adapter = self.lock()) {
            adapter->answer(response);
        }
    });
}

void AdmobAdapter::answer(const engine::network::Response& response) {
    bool available = !response.isError && response.text.find("<html>") != std::string::npos;
    if (!available) {
        raiseAnswer(false, "");
        return;
    }
    std::string page = rewritePage(response.text);
    setPosition(0, 50);
    raiseAnswer(true, page);
}

std::optional<WebPopupListener> AdmobAdapter::customWebPopupListener() {
    std::weak_ptr<AdmobAdapter> self = weak_from_this();
    return [self](const engine::native::UrlRequestEvent& event) {
        auto adapter = self.lock();
        return !adapter || adapter->followLink(event.url);
    };
}

bool AdmobAdapter::followLink(const std::string& url) {
    if (url.find("file://") == std::string::npos) {
        // Tested before http, since a gmsg link may carry an http address in its query.
        if (url.find("gmsg://") != std::string::npos) {
            followGmsg(url);
        } else if (url.find("http://") != std::string::npos ||
                   url.find("https://") != std::string::npos) {
            leaveForOtherHosts(url);
        }
    }
    return mayLoad(url);
}

// Click pings and opened pages stay on this machine, as ad images do.
void AdmobAdapter::followGmsg(const std::string& url) {
    Gmsg gmsg = parseGmsg(url);
    auto target = gmsg.query.find("u");
    if (target == gmsg.query.end()) {
        return;
    }
    std::string address =
        engine::native::percentDecode(target->second, engine::native::Plus::Itself);
    if (!engine::ads::isLoopback(address)) {
        return;
    }
    // Only the last address is remembered: repeated clicks on A ping once, but A, B, A pings three
    // times. Clicks and opens are remembered apart.
    if (gmsg.path == "/click" && address != lastClick_) {
        engine::network::current().get(address, [](const auto&) {});
        lastClick_ = address;
    } else if (gmsg.path == "/open" && address != lastOpen_) {
        openLater("adOpenUrl", address);
        lastOpen_ = address;
    }
}

}  // namespace AdMediator
