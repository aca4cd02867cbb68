#include "trinkle-gen-utils.hpp"

#include "lib-network.hpp"
#include "runtime/loose-record.hpp"

namespace {

nlohmann::json failure(const char* error) {
    return {{"success", 0}, {"error", error}, {"was_nil", true}};
}

// A payload without a `success` of 0 or 1 says neither that the action ran nor that it was
// refused; read as 0 it would pass for a refusal.
bool saysWhetherItRan(const nlohmann::json& payload) {
    std::optional<double> success = tonumber(field(payload, "success"));
    return success == 0 || success == 1;
}

}  // namespace

nlohmann::json parse_async_response(const engine::network::Response& event) {
    auto checked = NetworkApi::validate_sig(event.text);
    if (checked.ok()) {
        if (saysWhetherItRan(checked.payload)) {
            return std::move(checked.payload);
        }
        return invalid_response();
    }
    return protocol::unanswered(checked.fault) ? failure("No response from server")
                                               : invalid_response();
}

nlohmann::json invalid_response() {
    return failure("Invalid response from server");
}
