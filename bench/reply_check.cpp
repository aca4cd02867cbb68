// The reply check against a plain decode of the same body and against a check that decodes the
// body whole and then the verified slice: a player reply with 200 trinkles. Then the check
// followed by the reading of the whole player that every player reply goes through. Last, the
// check of a reply of 100 KB in turns with a JSON parse and a SHA-1 of the same reply.
#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "protocol/sha1.hpp"
#include "runtime/records/player.hpp"

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/in-turns.hpp"

namespace {

// All the reply benchmarks work on one body from playerReply and differ in how much they do with
// it: a decode, a check built from two decodes, checkReply alone, and checkReply followed by the
// player records. The gap between the last two is the cost of reading the player. signRequest
// stands apart and measures the outgoing side, a signed query.
constexpr const char* kSalt = "dross-salt";

std::string playerReply(int trinkles = 200) {
    nlohmann::json items = nlohmann::json::object();
    for (int id = 1; id <= trinkles; ++id) {
        items[std::to_string(id)] = {{"id", id},
                                     {"trinkletypeid", 1000 + id % 50},
                                     {"name", "Rusty Compass"},
                                     {"type", "Tool"},
                                     {"location", "stash"},
                                     {"quality", id % 9},
                                     {"rarity", id % 10 + 1},
                                     {"research", 40},
                                     {"attack", 3},
                                     {"defense", 1},
                                     {"life", 30},
                                     {"ownerid", 1}};
    }
    nlohmann::json payload = {
        {"success", 1},
        {"data",
         {{"user", {{"id", 1}, {"user_name", "mira"}}},
          {"user_data", {{"id", 1}, {"money", 1500}, {"energy", 20}, {"level", 4}}},
          {"unread_messages", nlohmann::json::array({{{"type", "direct"}, {"num", 2}}})},
          {"user_items_stashed", items}}}};
    return protocol::replyBody(payload, 1767225600, kSalt);
}

void decodeOnly(benchmark::State& state) {
    auto body = playerReply();
    for (auto _ : state) {
        // The false argument turns off exceptions, so malformed text would give a discarded value
        // instead of a throw.
        benchmark::DoNotOptimize(nlohmann::json::parse(body, nullptr, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

// The check as a whole decode of the body followed by a decode of the verified slice.
void decodeTwiceCheck(benchmark::State& state) {
    auto body = playerReply();
    for (auto _ : state) {
        auto reply = nlohmann::json::parse(body, nullptr, false);
        // Cut from the original text, because the signature is computed over the payload's text
        // and a decoded copy written out again could differ in its bytes.
        auto slice = protocol::cutPayload(body);
        // The timestamp is read as a double, which holds 1767225600 exactly. The result of the
        // comparison is kept but never branched on, so the second decode is paid for in each
        // iteration.
        bool match = protocol::replySignature(reply["ts"].get<double>(), *slice, kSalt) ==
                     reply["sig"].get<std::string>();
        benchmark::DoNotOptimize(match);
        benchmark::DoNotOptimize(nlohmann::json::parse(*slice, nullptr, false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void checkReply(benchmark::State& state) {
    auto body = playerReply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(protocol::checkReply(body, kSalt));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void checkThenReadPlayer(benchmark::State& state) {
    auto body = playerReply();
    for (auto _ : state) {
        auto checked = protocol::checkReply(body, kSalt);
        // The payload is indexed by data directly: the check hands back the inner payload, without
        // the ts and sig that surround it in the body.
        benchmark::DoNotOptimize(records::readFullUserResult(checked.payload["data"]));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}

void signRequest(benchmark::State& state) {
    // Built once outside the loop, so only signedQuery is timed. No byte count is set, so the
    // result is read as time per call.
    protocol::Params params = {{"ts", "1767225600"},       {"device_id", "drossmoor-dev-device"},
                               {"_app_version", "2.2"},    {"user_id", "1"},
                               {"_model", "iPhone"},       {"_osname", "iPhone OS"},
                               {"_name", "Mira's phone"},  {"_osversion", "17.2"},
                               {"_architecture", "arm64"}, {"trinkleids", "101,102,103"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(protocol::signedQuery(params, kSalt));
    }
}

// The fewest trinkles that make a player reply of 100 KB.
std::string replyOf100Kb() {
    int trinkles = 200;
    std::string body = playerReply(trinkles);
    while (body.size() < 100 * 1024) {
        body = playerReply(trinkles += 50);
    }
    return body;
}

void checkAgainstParseAndSha1InTurns(benchmark::State& state) {
    const std::string body = replyOf100Kb();
    std::vector<double> baseline, check;
    for (auto _ : state) {
        baseline.push_back(bench::cpuMs([&] {
            benchmark::DoNotOptimize(nlohmann::json::parse(body, nullptr, false));
            benchmark::DoNotOptimize(protocol::sha1Hex(body));
        }));
        check.push_back(
            bench::cpuMs([&] { benchmark::DoNotOptimize(protocol::checkReply(body, kSalt)); }));
    }
    state.counters["bytes"] = static_cast<double>(body.size());
    state.counters["parse_sha1_ms"] = bench::median(baseline);
    state.counters["check_ms"] = bench::median(check);
    state.counters["ratio"] = bench::median(check) / bench::median(baseline);
}

}  // namespace

BENCHMARK(decodeOnly);
BENCHMARK(decodeTwiceCheck);
BENCHMARK(checkReply);
BENCHMARK(checkThenReadPlayer);
BENCHMARK(signRequest);
BENCHMARK(checkAgainstParseAndSha1InTurns)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_MAIN();
