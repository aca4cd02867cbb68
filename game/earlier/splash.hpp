#pragma once

#include "earlier/pages.hpp"

// The earlier splash page: the live loading chain, whose later steps run within the page built
// first while the router only writes their status on the loading picture.
namespace earlier::GamePages {

PageGroup ShowSplashPage(const PageParams& params);

}  // namespace earlier::GamePages
