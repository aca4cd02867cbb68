#pragma once

// The carried modules' own state as before their first use: no scene, no layers or context menu,
// no form set aside, no tab bar to press. The test fixtures call it with resetGameGlobals, which
// cannot reach these modules.
namespace carried {

void resetGlobals();

}  // namespace carried
