/*
 * Recognises Android by its platform name or the Kindle Fire model.
 */
#include "runtime/device.hpp"

#include "engine/system.hpp"

bool isAndroid() {
    const auto& profile = engine::system::current().profile();
    return profile.platformName == "Android" || profile.model == "Kindle Fire";
}
