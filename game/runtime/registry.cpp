#include "runtime/registry.hpp"

#include "engine/runtime.hpp"

GlobalRegistry globalRegistry;

std::string device_id;
std::optional<std::string> notification_token;
std::optional<std::string> j_mac_address;
std::optional<std::string> j_udid;
std::optional<std::string> j_vendor_id;
std::optional<std::string> j_advertiser_id;

void createRegistry() {
    globalRegistry = GlobalRegistry{};
    // Before the first page an empty page is on show, so the first change has one to destroy.
    if (engine::hasRuntime()) {
        globalRegistry.current_page = engine::display::newGroup();
    }
}
