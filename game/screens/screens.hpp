#pragma once

// The screen modules of the live app, registered with the router by page name.
namespace GamePages {

void registerScreens();

}  // namespace GamePages
