// Any reply text gives a reply record, and its data a whole player or the reason it is
// incomplete: neither the parser nor the player's readers ever throw or crash.
#include "reply_input.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/player.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json reply = parse_async_response(fuzzreply::event(data, size));
    if (!reply.is_object()) {
        std::abort();
    }
    const nlohmann::json& result = field(reply, "data");
    const auto whole = records::readFullUserResult(result);
    if (!whole && whole.reason().empty()) {
        std::abort();
    }
    records::readPlayerFace(result);
    return 0;
}
