#include "trinkle-gen-utils.hpp"

#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"

namespace NetworkApi {

const std::string* apiSalt() {
    const auto& salt = field(gen_config, "api_salt");
    if (!salt.is_string() || salt.get_ref<const std::string&>().empty()) {
        return nullptr;
    }
    return &salt.get_ref<const std::string&>();
}

protocol::CheckedReply validate_sig(std::string_view text) {
    const std::string* salt = apiSalt();
    if (salt == nullptr) {
        // Without the salt anyone could sign a reply: none passes.
        return {protocol::ReplyFault::badSignature, nullptr};
    }
    auto checked = protocol::checkReply(text, *salt);
    if (checked.fault == protocol::ReplyFault::tsJacked) {
        print("ts is jacked");
    } else if (checked.fault == protocol::ReplyFault::noSig) {
        print("no sig");
    }
    return checked;
}

}  // namespace NetworkApi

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
