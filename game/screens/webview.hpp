#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/web_view.hpp"
#include "runtime/pages.hpp"

// The web view page: one page of the game's web sites inside the game's frame, the top bar above
// and the menu bar below; the view scrolls its own content.
namespace GamePages {

// The fixed pages: the forum on the maker's site, the how-to page and the Twitter registration
// page on the game's sites.
std::string ForumPageUrl();
std::string HowtoPageUrl();
std::string TwitterPageUrl();

// The address the page loads: its `url`, else the forum page.
std::string WebViewAddress(const nlohmann::json& params);
// Only pages of the game's web server and of the configured sites are shown.
bool WebViewMayOpen(const std::string& url);
// Whether a view may load what it is asked: a page WebViewMayOpen, or the report of a failed load.
bool WebViewMayLoad(const engine::native::UrlRequestEvent& event);
// Shown in place of a page that may not be opened.
inline constexpr const char* kWebViewRefused = "This page cannot be shown here";

PageGroup webview(const PageParams& params);

}  // namespace GamePages
