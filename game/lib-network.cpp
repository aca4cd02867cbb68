#include "lib-network.hpp"

#include "config-trinkle.hpp"
#include "lib-debug.hpp"
#include "lib/loose-record.hpp"

namespace NetworkApi {

protocol::CheckedReply validate_sig(std::string_view text) {
    const auto& salt = field(gen_config, "api_salt");
    if (!salt.is_string()) {
        // Without the salt anyone could sign a reply: none passes.
        return {protocol::ReplyFault::badSignature, nullptr};
    }
    auto checked = protocol::checkReply(text, salt.get_ref<const std::string&>());
    if (checked.fault == protocol::ReplyFault::tsJacked ||
        checked.fault == protocol::ReplyFault::noSig) {
        print(protocol::faultText(checked.fault));
    }
    return checked;
}

}  // namespace NetworkApi
