#pragma once

namespace app {

// A test page of the screen kit for people to look at: a framed page with an error box on it.
void buildModalDemo();

}  // namespace app
