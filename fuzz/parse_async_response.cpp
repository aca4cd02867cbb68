// Any reply text gives a reply record: the parser never throws and never crashes. An input whose
// first byte is odd is taken as the payload text of a correctly signed body, so that the cut and
// the decode of what passed the signature are searched too.
#include "config-trinkle.hpp"
#include "protocol/reply.hpp"
#include "trinkle-gen-utils.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr const char* kSalt = "fuzz-salt0";

bool configured() {
    gen_config["api_salt"] = kSalt;
    // The check's console lines would only slow the search down.
    std::cout.rdbuf(nullptr);
    return true;
}

std::string signedBody(const std::string& payloadText) {
    return "{\"payload\":" + payloadText + ",\"ts\":5,\"sig\":\"" +
           protocol::replySignature(5, payloadText, kSalt) + "\"}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = configured();
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::network::Response event;
    event.text = size > 0 && (data[0] & 1) ? signedBody(text.substr(1)) : text;
    if (!parse_async_response(event).is_object()) {
        std::abort();
    }
    return 0;
}
