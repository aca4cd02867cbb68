#include "app/ads_demo.hpp"

#include "ads/admediator.hpp"
#include "engine/events.hpp"
#include "engine/timer.hpp"
#include "lib-game-utils/frame.hpp"
#include "lib/general-utils.hpp"
#include "lib/pages.hpp"
#include "main.hpp"

namespace app {
namespace {

namespace display = engine::display;

constexpr const char* kAdPage =
    "<html style=\"background:#1d3557\"><head><title>Ad</title></head><body "
    "style=\"margin:0;padding-top:1px;height:248px;background:#1d3557;color:#f1faee;"
    "font-family:sans-serif;text-align:center\"><h2 style=\"margin:18px 0 6px\">Mudlark "
    "Tea</h2><p style=\"margin:6px\">The brew of the moor, now in tins.</p><p><a "
    "href=\"http://127.0.0.1:9601/web/house\" style=\"color:#ffd166\">Try a tin</a></p>"
    "<p style=\"font-size:11px\">Advertisement</p></body></html>";

GamePages::PageGroup adPage(const PageParams&) {
    auto page = display::newGroup();
    page->insert(GameUtils::GetBG());
    page->insert(centerText("An ad from the mediation", 160, 30, 16, true));
    return {.group = page};
}

// Once the page has come to rest, as a screen would ask for its ad.
void showAd() {
    auto page = globalRegistry.current_page.lock();
    if (!page) {
        return;
    }
    AdMediator::setPosition(0, 50);
    page->insert(AdMediator::show(nullptr));
    // Answers as an HTML network would, since the demo configures no network.
    engine::events::dispatchEvent(
        {{"name", "adMediator_adResponse"}, {"available", true}, {"htmlContent", kAdPage}});
}

}  // namespace

void buildAdsDemo() {
    GamePages::registerPage("ad_demo", adPage);
    GamePages::ChangePage("ad_demo");
    engine::timer::performWithDelay(600, [](const auto&) { showAd(); });
}

}  // namespace app
