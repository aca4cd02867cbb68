/*
 * Recomputes a reply's signature from its `ts`, the caller's text and the API salt, and accepts
 * the reply only on an exact match.
 */
#include "carried/lib/network-utils.hpp"

#include "protocol/reply.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

namespace carried::framework::NetworkApi {

bool validate_sig(const nlohmann::json& reply, std::optional<std::string_view> signedText) {
    const nlohmann::json& ts = field(reply, "ts");
    // Negated, so that a NaN fails too.
    if (!ts.is_number() || !(ts.get<double>() > 0)) {
        print("ts is jacked");
        return false;
    }
    const nlohmann::json& sig = field(reply, "sig");
    if (sig.is_null()) {
        print("no sig");
        return false;
    }
    const std::string* salt = ::NetworkApi::apiSalt();
    // The type test must precede get_ref below, which throws on a non-string.
    if (salt == nullptr || !signedText || !sig.is_string()) {
        return false;
    }
    return protocol::replySignature(ts.get<double>(), *signedText, *salt) ==
           sig.get_ref<const std::string&>();
}

}  // namespace carried::framework::NetworkApi
