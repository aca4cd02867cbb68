#pragma once

#include <string>

#include "earlier/pages.hpp"

// The earlier workbench, page "workbench": the live page's started sets, fetch and components,
// each set under its name in a frame of rows, and an assemble button that asks the server even
// while it looks inactive.
namespace earlier::GamePages {

// "" (the default colour) when every component is held and fully researched, else "inactive".
std::string AssembleColor(int ready, int components);

PageGroup ShowWorkbenchPage(const PageParams& params);

}  // namespace earlier::GamePages
