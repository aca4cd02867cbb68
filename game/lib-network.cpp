/*
 * Checks a reply's signature with the api_salt from gen_config and returns the verdict of
 * protocol::checkReply, logging two of its faults; acting on the fault is left to the caller.
 */
#include "lib-network.hpp"

#include "config-trinkle.hpp"
#include "lib-debug.hpp"
#include "lib/loose-record.hpp"

namespace NetworkApi {

protocol::CheckedReply validate_sig(std::string_view text) {
    const auto& salt = field(gen_config, "api_salt");
    // is_string has to come first, since get_ref throws on any other JSON type.
    if (!salt.is_string() || salt.get_ref<const std::string&>().empty()) {
        // Without the salt anyone could sign a reply: none passes.
        return {protocol::ReplyFault::badSignature, nullptr};
    }
    auto checked = protocol::checkReply(text, salt.get_ref<const std::string&>());
    if (checked.fault == protocol::ReplyFault::tsJacked) {
        print("ts is jacked");
    } else if (checked.fault == protocol::ReplyFault::noSig) {
        print("no sig");
    }
    return checked;
}

}  // namespace NetworkApi
