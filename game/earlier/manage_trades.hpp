#pragma once

#include "earlier/pages.hpp"

// The earlier trade list, page "manage_trades": the live list's proposals, mark and taps, each
// proposal a text row with its age; any type but "outbox" empty says the inbox is.
namespace earlier::GamePages {

PageGroup ShowTradeManagementPage(const PageParams& params);

}  // namespace earlier::GamePages
