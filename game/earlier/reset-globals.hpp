#pragma once

// The earlier screens' own state as before their first page: no tab bar, no splash loading
// steps, no dark map views. The test fixtures call it with resetGameGlobals, which cannot reach
// this generation.
namespace earlier {

void resetGlobals();

}  // namespace earlier
