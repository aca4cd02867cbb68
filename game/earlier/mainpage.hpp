#pragma once

#include <string>

#include "earlier/pages.hpp"

// The earlier More menu, page "main": the live menu's rows and targets in one outlined box, and
// the rate-us banner that leads to the app's review page.
namespace earlier::GamePages {

// The banner shows when the content record asks for it, and always on Android.
bool RateBannerShown();

// The app's review page in the platform's store, from the settings `app_package_id` (Android),
// `app_store_host` and `app_store_id`; empty while the platform's settings are missing.
std::string ReviewPageUrl();

PageGroup ShowMainPage(const PageParams& params);

}  // namespace earlier::GamePages
