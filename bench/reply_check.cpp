// The reply check against a plain decode of the same body and against a check that decodes the
// body whole and then the verified slice: a player reply with 200 trinkles. Then the check
// followed by the reading of the whole player that every player reply goes through.
#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "runtime/records/player.hpp"

#include <benchmark/benchmark.h>

namespace {

// All the reply benchmarks work on one body from playerReply and differ in how much they do with
// it: a decode, a check built from two decodes, checkReply alone, and checkReply followed by the
// player records. The gap between the last two is the cost of reading the player. signRequest
// stands apart and measures the outgoing side, a signed query.
constexpr const char* kSalt = "dross-salt";

std::string playerReply() {
    nlohmann::json items = nlohmann::json::object();
    for (int id = 1; id <= 200; ++id) {
        // The numbers vary with the id within fixed ranges: type 1000 to 1049, quality 0 to 8,
        // rarity 1 to 10. Id 200 gives 1000, 2 and 1.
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
    // The explicit array call makes unread_messages a list holding one object; with bare braces
    // the JSON library would decide between list and object by itself.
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

}  // namespace

// Benchmarks run in the order they are registered, which puts the plain decode first as the
// baseline for the checks below it.
BENCHMARK(decodeOnly);
BENCHMARK(decodeTwiceCheck);
BENCHMARK(checkReply);
BENCHMARK(checkThenReadPlayer);
BENCHMARK(signRequest);
BENCHMARK_MAIN();
