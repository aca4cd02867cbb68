#include "model-content.hpp"

#include "engine/runtime.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <optional>
#include <utility>

namespace {

using nlohmann::json;

// False when the reply carries no content record.
bool keepContent(const json& reply) {
    const json& data = field(reply, "data");
    if (num(field(reply, "success")) != 1 || !data.is_object()) {
        return false;
    }
    GameContent::info = data;
    std::optional<double> serverTime = tonumber(field(data, "server_time"));
    // Without it there is no offset to measure, and the device clock stands for the server's.
    if (!serverTime) {
        print(
            "The content record carries no server_time; the device clock stands for the server's");
        return true;
    }
    double device = static_cast<double>(engine::runtime().clock().osTime());
    GameContent::info["time_offset"] = numberValue(device - *serverTime);
    return true;
}

}  // namespace

namespace GameContent {

void GetContent(const json& /*user_info*/, bool /*flag*/, std::function<void()> callback,
                std::function<void(const json& reply)> onFailure) {
    // The splash screen's next page change takes it down.
    GameUtils::ToggleActivityIndicator(true);
    ServerCommunication::ExecuteServerAction(
        "api/get_content", json::object(),
        [callback = std::move(callback),
         onFailure = std::move(onFailure)](const engine::network::Response& event) {
            json reply = parse_async_response(event);
            if (!keepContent(reply) && onFailure) {
                onFailure(reply);
            } else if (callback) {
                callback();
            }
        });
}

bool UpdateImages(const std::function<void()>& callback) {
    if (callback) {
        callback();
    }
    return true;
}

}  // namespace GameContent
