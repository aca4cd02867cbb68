#pragma once

#include "earlier/pages.hpp"

// The earlier sign-up page: the live page's form, fields and actions, drawn on a panel of its
// own, without the tab bar.
namespace earlier::GamePages {

PageGroup ShowNewUserPage(const PageParams& params);

}  // namespace earlier::GamePages
