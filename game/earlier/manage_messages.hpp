#pragma once

#include "earlier/pages.hpp"

// The earlier message list, page "manage_messages": the live list's fetch, marks on open and row
// taps, each message a text row with its age, under the `title` heading.
namespace earlier::GamePages {

PageGroup ShowMessageManagementPage(const PageParams& params);

}  // namespace earlier::GamePages
