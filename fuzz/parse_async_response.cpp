// Any reply text gives a reply record: the parser never throws and never crashes.
#include "reply_input.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!parse_async_response(fuzzreply::event(data, size)).is_object()) {
        std::abort();
    }
    return 0;
}
