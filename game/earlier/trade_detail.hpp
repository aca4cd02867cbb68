#pragma once

#include "earlier/pages.hpp"

// The earlier trade detail: the live page's two sides and decisions in the earlier frame.
namespace earlier::GamePages {

PageGroup ShowTradeDetailPage(const PageParams& params);

}  // namespace earlier::GamePages
