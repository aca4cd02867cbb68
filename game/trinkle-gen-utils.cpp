/*
 * Reduces a completed request to one JSON object, so callbacks read a failure the same way as a
 * payload.
 */
#include "trinkle-gen-utils.hpp"

#include "lib-network.hpp"

namespace {

nlohmann::json failure(const char* error) {
    return {{"success", 0}, {"error", error}, {"was_nil", true}};
}

}  // namespace

nlohmann::json parse_async_response(const engine::network::Response& event) {
    auto checked = NetworkApi::validate_sig(event.text);
    if (checked.ok()) {
        return std::move(checked.payload);
    }
    // A badSignature fault, for one, gives the "Invalid" text.
    return failure(protocol::unanswered(checked.fault) ? "No response from server"
                                                       : "Invalid response from server");
}
