#include "app/ads_demo.hpp"

#include "ads/admediator.hpp"
#include "engine/timer.hpp"
#include "kit/frame.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"

namespace app {
namespace {

namespace display = engine::display;

// Where the development server's configuration lays the networks' draws: the house ads hold
// 1 to 30 and the HTML network 31 to 50.
constexpr double kHouseAdsDraw = 0.0;
constexpr double kHtmlAdDraw = 0.4;

GamePages::PageGroup adPage(const PageParams&) {
    auto page = display::newGroup();
    page->insert(GameUtils::GetBG());
    page->insert(centerText("An ad from the mediation", 160, 30, 16, true));
    return {.group = page};
}

display::Handle<display::Group> shownAd;

// As a screen would ask for its ad, once the page has come to rest and the configuration has
// arrived; each show takes down the ad before it.
void showAd(double draw, int shows) {
    auto page = globalRegistry.current_page.lock();
    if (!page || shows <= 0) {
        return;
    }
    if (!AdMediator::getUserAgentString()) {
        engine::timer::performWithDelay(200, [=](const auto&) { showAd(draw, shows); });
        return;
    }
    if (auto before = shownAd.lock()) {
        before->removeSelf();
    }
    AdMediator::setRandom([draw] { return draw; });
    auto ad = AdMediator::show(nullptr);
    page->insert(ad);
    shownAd = ad;
    engine::timer::performWithDelay(2500, [=](const auto&) { showAd(draw, shows - 1); });
}

void buildDemo(double draw, int shows) {
    GamePages::registerPage("ad_demo", adPage);
    GamePages::ChangePage("ad_demo");
    engine::timer::performWithDelay(600, [=](const auto&) { showAd(draw, shows); });
}

}  // namespace

void buildAdsDemo() {
    buildDemo(kHtmlAdDraw, 1);
}

void buildHouseAdsDemo() {
    buildDemo(kHouseAdsDraw, 2);
}

}  // namespace app
