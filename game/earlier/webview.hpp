#pragma once

#include "earlier/pages.hpp"

// The earlier web page viewer, page "webview": the page in the platform's web popup under the
// top bar, there until the next page change or until a modal opens.
namespace earlier::GamePages {

PageGroup ShowWebviewPage(const PageParams& params);

}  // namespace earlier::GamePages
