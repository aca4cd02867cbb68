#pragma once

#include "earlier/pages.hpp"

// The earlier trades menu, page "trade_messaging": the live menu's five rows with their unread
// counts, as text rows in a bordered box.
namespace earlier::GamePages {

PageGroup ShowTradeMessagingPage(const PageParams& params);

}  // namespace earlier::GamePages
