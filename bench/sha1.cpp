// The request signature's digest: its first call in a process, and the first digest of OpenSSL 3
// (which loads its providers then), each as a ratio against a later call measured in the same
// run. A first call happens once per process, so that benchmark runs one iteration and is
// registered before anything else digests.
#include "protocol/sha1.hpp"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <stdexcept>
#include <string>

namespace {

const std::string kSigningText = "Zone=6:device_id=3:ts=1767225600:user_id=1:bench-salt";

// The mean wall time of the calls, in microseconds.
double microseconds(void (*work)(), int calls = 1) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        work();
    }
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

void digest() {
    benchmark::DoNotOptimize(protocol::sha1Hex(kSigningText));
}

void opensslDigest() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
    unsigned int length = 0;
    if (EVP_Digest(kSigningText.data(), kSigningText.size(), md.data(), &length, EVP_sha1(),
                   nullptr) != 1) {
        throw std::runtime_error("OpenSSL took no SHA-1 digest");
    }
    benchmark::DoNotOptimize(md);
}

void firstDigests(benchmark::State& state) {
    for (auto _ : state) {
        const double first = microseconds(digest);
        const double opensslFirst = microseconds(opensslDigest);
        const double later = microseconds(digest, 1000);
        state.counters["first_vs_later"] = first / later;
        state.counters["openssl_first_vs_later"] = opensslFirst / later;
    }
}

void laterDigests(benchmark::State& state) {
    for (auto _ : state) {
        digest();
    }
}

}  // namespace

BENCHMARK(firstDigests)->Iterations(1);
BENCHMARK(laterDigests);
BENCHMARK_MAIN();
