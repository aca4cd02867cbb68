// 1,000 GETs to a loopback server through the app's loop (runLoop, headless, on CurlNetwork),
// against the same 1,000 through a libcurl multi handle driven directly with the options the
// engine sets; 8 requests in flight on connections opened before the timing starts.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/clock.hpp"
#include "engine/curl/curl_network.hpp"
#include "engine/network.hpp"
#include "engine/runtime.hpp"
#include "engine/sdl/loop.hpp"

namespace {

// Both benchmarks fetch the same URL from one shared loopback server and keep eight requests going
// by starting a new one whenever one completes. Each makes an untimed pass of eight first, so its
// connections are open before the loop. The custom reporter notes the time of each benchmark while
// the results are printed, and main passes it in so that the ratio can follow the table.
constexpr int kGets = 1000;
constexpr int kInFlight = 8;

class LoopbackServer {
  public:
    LoopbackServer() {
        // The server closes a connection after this many requests. A pass puts about 125 on each
        // of eight connections, so the high limit keeps reconnects out of the timing.
        server_.set_keep_alive_max_count(100'000);
        server_.set_tcp_nodelay(true);
        server_.Get("/api/get_user", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"payload":{"success":1,"data":{"id":7}},"ts":1,"sig":"x"})",
                            "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("no loopback port");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/api/get_user?user_id=7";
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// Built on first use and kept until the program exits, so both benchmarks talk to the same server
// and port.
LoopbackServer& server() {
    static LoopbackServer s;
    return s;
}

// `count` GETs through the app's loop, kInFlight at a time; false when one failed.
bool engineGets(engine::Runtime& runtime, const std::string& url, int count) {
    int sent = 0;
    int done = 0;
    bool ok = true;
    // A std::function, because the lambda has to call itself from its own callback. The callbacks
    // refer to this function's locals, so all of them must have run before it returns.
    std::function<void()> sendOne = [&] {
        ++sent;
        engine::network::current().get(url, [&](const engine::network::Response& r) {
            ok = ok && !r.isError && r.status == 200;
            ++done;
            if (sent < count) {
                sendOne();
            }
        });
    };
    // These eight go out without a look at count, so count must be at least kInFlight. With 1,000,
    // the callbacks send the other 992, and nothing is in flight once done reaches count.
    for (int i = 0; i < kInFlight; ++i) {
        sendOne();
    }
    engine::sdl::LoopOptions options;
    options.headless = true;
    options.onTurn = [&] {
        engine::sdl::LoopOptions::Turn turn;
        // Setting an exit status is what ends runLoop; until then the turn is returned without
        // one.
        if (done >= count) {
            turn.exitStatus = 0;
        }
        return turn;
    };
    engine::sdl::runLoop(runtime, options);
    return ok;
}

void BM_EngineNetwork(benchmark::State& state) {
    const std::string url = server().url();
    engine::Runtime runtime(std::make_unique<engine::RealClock>());
    // Has to come before engineGets, which reaches the network through engine::network::current().
    engine::setRuntime(&runtime);
    runtime.install<engine::network::Network>(std::make_unique<engine::network::CurlNetwork>());
    engineGets(runtime, url, kInFlight);
    for (auto _ : state) {
        if (!engineGets(runtime, url, kGets)) {
            state.SkipWithError("request failed");
        }
    }
    // The runtime is a local, so the global pointer is cleared before it goes out of scope.
    engine::setRuntime(nullptr);
    state.SetItemsProcessed(state.iterations() * kGets);
}
BENCHMARK(BM_EngineNetwork)->Unit(benchmark::kMillisecond)->UseRealTime();

// libcurl may deliver one reply in several pieces, hence the append. Returning anything other than
// the full byte count would make it abort the transfer.
std::size_t appendReply(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The options CurlNetwork gives every transfer (engine/curl/curl_network.cpp, configure()), so
// the baseline does the same work.
void setEngineOptions(CURL* easy, const std::string& url) {
    const engine::network::CurlNetwork::Limits limits;
    // libcurl keeps this pointer for the life of the handle, so the buffer must outlive it; static
    // storage does that. All handles share it, and its text is not read.
    static char errorText[CURL_ERROR_SIZE];
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With redirects off, the limit on the next line has no effect; it is set so that both sides
    // make the same calls.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(limits.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
}

// The same through the multi handle directly: one easy handle per request, reply into a string,
// in the loop's order (wait, then perform and collect).
bool directGets(CURLM* multi, const std::string& url, int count) {
    // Map nodes do not move, so the address given to CURLOPT_WRITEDATA stays valid while other
    // entries come and go.
    std::map<CURL*, std::string> replies;
    int sent = 0;
    int done = 0;
    bool ok = true;
    auto start = [&] {
        ++sent;
        CURL* easy = curl_easy_init();
        setEngineOptions(easy, url);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendReply);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &replies[easy]);
        curl_multi_add_handle(multi, easy);
    };
    for (int i = 0; i < kInFlight; ++i) {
        start();
    }
    while (done < count) {
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            ok = ok && message->data.result == CURLE_OK && status == 200;
            // Removing the handle invalidates the message, so the pointer is saved first and the
            // result is read above. The string is erased after the cleanup, when nothing can write
            // to it, and before start(), because a new handle may get the same address and must
            // find an empty string.
            CURL* easy = message->easy_handle;
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            replies.erase(easy);
            ++done;
            if (sent < count) {
                start();
            }
        }
    }
    return ok;
}

void BM_CurlMultiDirect(benchmark::State& state) {
    const std::string url = server().url();
    CURLM* multi = curl_multi_init();
    // The multi handle owns the connection cache, so connections opened here survive the cleanup
    // of their easy handles.
    directGets(multi, url, kInFlight);
    for (auto _ : state) {
        if (!directGets(multi, url, kGets)) {
            state.SkipWithError("request failed");
        }
    }
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * kGets);
}
BENCHMARK(BM_CurlMultiDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table, then the engine's time over the direct one.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the mean of the repetitions counts.
        for (const auto& run : runs) {
            // Single runs are stored as they come, each replacing the one before. When repetitions
            // are on, the mean is reported after them and replaces the last.
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (!run.error_occurred && (mean || run.run_type == Run::RT_Iteration)) {
                // function_name lacks the "/real_time" suffix that UseRealTime adds to the printed
                // name, so Finalize can look it up by the plain name. The adjusted time is in the
                // benchmark's own unit, milliseconds for both.
                msPerRun_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto engine = msPerRun_.find("BM_EngineNetwork");
        auto direct = msPerRun_.find("BM_CurlMultiDirect");
        // A filter may have left one of the two out, or a failed run may not have been stored;
        // then no ratio is printed. Times of 30 ms and 20 ms would print 1.50.
        if (engine != msPerRun_.end() && direct != msPerRun_.end() && direct->second > 0) {
            std::printf("engine::network / libcurl multi directly: %.2f (%.1f ms / %.1f ms)\n",
                        engine->second / direct->second, engine->second, direct->second);
        }
    }

  private:
    std::map<std::string, double> msPerRun_;
};

}  // namespace

// Written out in place of BENCHMARK_MAIN() because the reporter has to be passed to
// RunSpecifiedBenchmarks.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
