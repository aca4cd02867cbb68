#pragma once

namespace app {

// A page for people to look at: an ad asked of the mediation and answered with an HTML ad, shown
// in the web popup at the ad position over a page.
void buildAdsDemo();

}  // namespace app
