#pragma once

namespace app {

// Pages for people to look at: an ad asked of the mediation, configured by the game server,
// over a page. The HTML network's ad shows in the web popup at the ad position; the house ads
// show their first entry and, a moment later, the next (full-screen) one.
void buildAdsDemo();
void buildHouseAdsDemo();

}  // namespace app
