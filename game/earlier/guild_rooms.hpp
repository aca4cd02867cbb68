#pragma once

#include "earlier/pages.hpp"

// The earlier guild bank, warehouse and activity log: the live rooms' content and rules in the
// earlier frame (the log under its filter strip).
namespace earlier::GamePages {

PageGroup ShowGuildBankPage(const PageParams& params);
PageGroup ShowGuildWarehousePage(const PageParams& params);
PageGroup ShowGuildRegistryPage(const PageParams& params);

}  // namespace earlier::GamePages
