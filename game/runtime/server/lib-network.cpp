/*
 * Checks reply texts with the salt from the settings: validate_sig asks apiSalt for it, refuses
 * when there is none, and otherwise passes on the verdict of protocol::checkReply.
 */
#include "lib-network.hpp"

#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"

namespace NetworkApi {

const std::string* apiSalt() {
    const auto& salt = field(gen_config, "api_salt");
    if (!salt.is_string() || salt.get_ref<const std::string&>().empty()) {
        return nullptr;
    }
    // Points into gen_config itself, so use it at once and do not keep it across a change of the
    // settings.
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
