#pragma once

#include "earlier/pages.hpp"

// The earlier screens by page name, for UseRouter.
namespace earlier::GamePages {

PageTable screens();

}  // namespace earlier::GamePages
