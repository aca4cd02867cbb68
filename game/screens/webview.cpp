/*
 * Shows a web page between the game's top bar and menu bar, provided its origin is one the game
 * knows. The address comes from the params or defaults to the forum. WebViewMayOpen checks it
 * before a view is made, and WebViewMayLoad applies the same check to what the view is asked to
 * load. A refused address gets a line of text instead of a view.
 */
#include "screens/webview.hpp"

#include "engine/url.hpp"
#include "engine/web_view.hpp"
#include "kit/frame.hpp"
#include "kit/menubar.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr const char* kSiteKeys[] = {"maker_site_url", "howto_site_url", "main_site_url"};
constexpr double kViewTop = 67;       // below the top bar
constexpr double kChromeHeight = 97;  // the top bar and the menu bar
constexpr double kBeginnerRoom = 15;  // the beginner's taller menu bar

std::string site(const char* key) {
    const json& value = field(gen_config, key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

void addView(display::Group& page, const std::string& url) {
    // With a game height of 480 the view is 383 tall, or 368 for a beginner.
    double height = gameHeight() - kChromeHeight - (user::isBeginnerMode() ? kBeginnerRoom : 0);
    auto view = engine::native::newWebView(&page, 0, 0, gameWidth(), height);
    view->setAnchor(0, 0);
    view->setPosition(0, kViewTop);
    // A link away from the game's sites is not followed.
    view->setGate(WebViewMayLoad);
    // Requested only after the gate is set, so that the gate is in place for the first load too.
    view->request(url);
}

}  // namespace

std::string ForumPageUrl() {
    // The path is appended as it stands, so the configured address has to end in a slash; the same
    // goes for the two functions below.
    return site("maker_site_url") + "boards/trinkle/";
}

std::string HowtoPageUrl() {
    return site("howto_site_url") + "howto";
}

std::string TwitterPageUrl() {
    return site("main_site_url") + "twitter";
}

std::string WebViewAddress(const json& params) {
    const json& url = field(params, "url");
    return url.is_string() && !url.get<std::string>().empty() ? url.get<std::string>()
                                                              : ForumPageUrl();
}

bool WebViewMayOpen(const std::string& url) {
    // Empty addresses are skipped here and in the loop, so an unset one takes no part in the
    // comparison.
    if (!WEB_URL.empty() && engine::native::sameOrigin(url, WEB_URL)) {
        return true;
    }
    for (const char* key : kSiteKeys) {
        const std::string known = site(key);
        if (!known.empty() && engine::native::sameOrigin(url, known)) {
            return true;
        }
    }
    return false;
}

bool WebViewMayLoad(const engine::native::UrlRequestEvent& event) {
    // An event that carries an error code passes whatever its address.
    return event.errorCode != 0 || WebViewMayOpen(event.url);
}

PageGroup webview(const PageParams& params) {
    auto page = display::newGroup();
    const std::string url = WebViewAddress(*params);
    if (WebViewMayOpen(url)) {
        addView(*page, url);
    } else {
        page->insert(GameUtils::GetBG());
        page->insert(
            centerText(kWebViewRefused, 160, gameHeight() / 2, 14, true, cl_infotext, 280));
    }
    // Both outcomes get the bars, so a refused page keeps the game's menu.
    page->insert(GameUtils::GetTopBar());
    page->insert(GameUtils::GetButtonBar());
    return {.group = page};
}

}  // namespace GamePages
