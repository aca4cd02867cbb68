#pragma once

// What the reply targets share: the salt the check needs, and the reply text an input stands
// for. An input whose first byte is odd is taken as the payload text of a correctly signed body,
// so that the cut and the decode of what passed the signature are searched too.
#include "engine/network.hpp"
#include "protocol/reply.hpp"
#include "runtime/config-trinkle.hpp"

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>

namespace fuzzreply {

inline constexpr const char* kSalt = "fuzz-salt0";

inline bool configured() {
    gen_config["api_salt"] = kSalt;
    // The console lines would only slow the search down.
    std::cout.rdbuf(nullptr);
    return true;
}

inline engine::network::Response event(const std::uint8_t* data, std::size_t size) {
    static const bool ready = configured();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::network::Response reply;
    if (size > 0 && (data[0] & 1)) {
        std::string payloadText = text.substr(1);
        reply.text = "{\"payload\":" + payloadText + ",\"ts\":5,\"sig\":\"" +
                     protocol::replySignature(5, payloadText, kSalt) + "\"}";
    } else {
        reply.text = std::move(text);
    }
    return reply;
}

}  // namespace fuzzreply
