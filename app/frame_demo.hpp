#pragma once

namespace app {

// A page for people to look at: a player's home framed with the top bar, an items panel, the
// arena strip and the bottom menu bar, shown through the page router.
void buildFrameDemo();

}  // namespace app
