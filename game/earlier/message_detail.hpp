#pragma once

#include "earlier/pages.hpp"

// The earlier message detail: the live page's message, with Reply and Block only when the params
// carry `allow_reply` true, in the earlier frame.
namespace earlier::GamePages {

PageGroup ShowMessageDetailPage(const PageParams& params);

}  // namespace earlier::GamePages
