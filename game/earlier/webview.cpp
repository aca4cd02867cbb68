/*
 * Opens a web address in a native popup over the game page. The address is checked first, and a
 * refused one gets a message on the page instead. The popup is not part of the page's display
 * group, so a repeating watch takes it down when a modal opens. The top bar is added in either
 * case.
 */
#include "earlier/webview.hpp"

#include <memory>
#include <string>

#include "earlier/frame.hpp"
#include "engine/timer.hpp"
#include "engine/web_view.hpp"
#include "kit/frame.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"
#include "screens/webview.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
namespace native = engine::native;

constexpr double kAboveNavBar = 45;
constexpr double kWatchEveryMs = 30;

// The native popup would stay above a modal; it gives way to the first one that opens.
void closeUnderModal(const std::shared_ptr<native::WebView>& popup) {
    // Held weakly, so the timer does not keep a closed popup alive.
    std::weak_ptr<native::WebView> shown = popup;
    auto watch = engine::timer::performWithDelay(
        kWatchEveryMs,
        [shown](const engine::timer::TimerEvent&) {
            // The comparison makes sure the watch cancels the popup it was started for and not a
            // different one opened since.
            if (globalRegistry.modal_mode && native::webPopup() == shown.lock()) {
                native::cancelWebPopup();
            }
        },
        0);
    globalRegistry.page_timers.set("webview_popup", watch);
}

}  // namespace

PageGroup ShowWebviewPage(const PageParams& params) {
    auto page = display::newGroup();
    const std::string url = ::GamePages::WebViewAddress(*params);
    if (::GamePages::WebViewMayOpen(url)) {
        const double top = GameUtils::UnderTopBar();
        // The height leaves out the top bar and the 45 at the bottom: with a top of 50 and a game
        // height of 480 it is 385. WebViewMayLoad goes along as the check for the popup's own
        // requests.
        auto popup = native::showWebPopup(0, top, gameWidth(), gameHeight() - top - kAboveNavBar,
                                          url, {.urlRequest = ::GamePages::WebViewMayLoad});
        closeUnderModal(popup);
    } else {
        page->insert(centerText(::GamePages::kWebViewRefused, 160, gameHeight() / 2, 14, true,
                                cl_infotext, 280));
    }
    page->insert(::GameUtils::GetTopBar());
    return {.group = page};
}

}  // namespace earlier::GamePages
