// What the callers do with a parsed reply survives any reply text: they keep a copy of the
// record, compare it and print it, flat, nested and as JSON text.
#include "reply_input.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json reply = parse_async_response(fuzzreply::event(data, size));
    const nlohmann::json kept = reply;
    dump(kept, "reply");
    const std::string nested = rdump(kept, "reply", true);
    const std::string compact = kept.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (kept != reply || nested.empty() || compact.empty()) {
        std::abort();
    }
    return 0;
}
