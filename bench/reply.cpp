// The reply parser on a signed reply of about 100 KB, against the least any check must do with
// the same bytes: one plain JSON parse and one SHA-1.
#include "protocol/reply.hpp"
#include "protocol/sha1.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks build their reply from the same fixed inputs before timing starts. One pays for
// a bare parse and a digest, the other for the whole of parse_async_response, and both report
// bytes processed so their throughput can be compared.
constexpr const char* kSalt = "bench-salt";
constexpr std::size_t kReplyBytes = 100 * 1024;

// A player reply with as many trinkles as fill 100 KB.
std::string signedReply() {
    nlohmann::json items = nlohmann::json::object();
    nlohmann::json payload = {{"success", 1},
                              {"data", {{"user", {{"id", 1}, {"user_name", "mira"}}}}}};
    std::string body;
    // The size changes only when the body is rebuilt at every 50th id, so ids 1 to 50 all start
    // against an empty body. The result holds a multiple of 50 items and is at least 102,400
    // bytes. Rebuilding for each id would serialise the growing payload far more often.
    for (int id = 1; body.size() < kReplyBytes; ++id) {
        payload["data"]["user_items_stashed"][std::to_string(id)] = {
            {"id", id},
            {"trinkletypeid", 1000 + id % 50},
            {"name", "Rusty Compass"},
            {"type", "Tool"},
            {"location", "stash"},
            {"quality", id % 9},
            {"rarity", id % 10},
            {"research", 40},
            {"attack", 3},
            {"defense", 1},
            {"life", 30},
            {"ownerid", 1}};
        if (id % 50 == 0) {
            body = protocol::replyBody(payload, 1767225600, kSalt);
        }
    }
    return body;
}

void plainParseAndSha1(benchmark::State& state) {
    const std::string body = signedReply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(body, nullptr, false));
        benchmark::DoNotOptimize(protocol::sha1Hex(body));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
    // The body overshoots its target, so the real size is reported.
    state.counters["reply_bytes"] = static_cast<double>(body.size());
}

void parseAsyncResponse(benchmark::State& state) {
    // Must match the salt signedReply signs with.
    gen_config["api_salt"] = kSalt;
    engine::network::Response event;
    event.text = signedReply();
    // Tried once before timing, since a rejected reply would otherwise be timed as if it had been
    // parsed. A missing success field counts as 0 and fails too.
    if (parse_async_response(event).value("success", 0) != 1) {
        state.SkipWithError("the reply did not verify");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_async_response(event));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * event.text.size()));
}

}  // namespace

BENCHMARK(plainParseAndSha1);
BENCHMARK(parseAsyncResponse);
BENCHMARK_MAIN();
