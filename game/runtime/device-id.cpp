/*
 * Reconciles the device's own id with the one kept under a single key in protected storage.
 * Without such storage nothing is kept and the device's own id stands.
 */
#include "runtime/device-id.hpp"

#include <optional>
#include <string_view>

#include "engine/runtime.hpp"
#include "engine/secure.hpp"
#include "engine/system.hpp"

namespace {

constexpr std::string_view kAcceptedKey = "accepted_device_id";

// Null where no protected storage is installed (a bare test runtime).
engine::secure::Storage* storage() {
    return engine::hasRuntime() ? engine::runtime().find<engine::secure::Storage>() : nullptr;
}

std::optional<std::string> acceptedDeviceId() {
    engine::secure::Storage* kept = storage();
    return kept ? kept->get(kAcceptedKey) : std::nullopt;
}

}  // namespace

std::string restoredDeviceId() {
    engine::system::Device& device = engine::system::current();
    std::optional<std::string> accepted = acceptedDeviceId();
    // With nothing kept, or the same id kept, the device is left untouched.
    if (accepted && *accepted != device.deviceId()) {
        device.restoreDeviceId(*accepted);
    }
    return device.deviceId();
}

void keepAcceptedDeviceId(const std::string& id) {
    engine::secure::Storage* kept = storage();
    // An empty id never replaces a kept one, and an unchanged id is not written again.
    if (kept != nullptr && !id.empty() && kept->get(kAcceptedKey) != id) {
        kept->set(kAcceptedKey, id);
    }
}

bool isAcceptedDeviceId(const std::string& id) {
    // An empty optional equals no string, so nothing kept means false.
    return acceptedDeviceId() == id;
}
