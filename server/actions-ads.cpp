// The ad mediation's configuration.
#include "server/actions.hpp"

#include <string_view>

namespace devserver {
namespace {

constexpr std::string_view kShippedOrigin = "http://127.0.0.1:9601";

// The world names the shipped port; the ads point at the port this server listens on.
void pointAtOrigin(nlohmann::json& value, const std::string& origin) {
    if (value.is_structured()) {
        for (auto& item : value) {
            pointAtOrigin(item, origin);
        }
    } else if (value.is_string() && value.get<std::string>().starts_with(kShippedOrigin)) {
        value = origin + value.get<std::string>().substr(kShippedOrigin.size());
    }
}

nlohmann::json adconfig(Call& call) {
    nlohmann::json config = call.world.part("adconfig");
    pointAtOrigin(config, call.origin);
    return ok(config);
}

}  // namespace

void addAdActions(ActionTable& table) {
    table["api/adconfig"] = adconfig;
}

}  // namespace devserver
