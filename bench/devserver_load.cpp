// The development server under load: requests a second and p50/p99 latency of api/get_user and a
// rakkle search at 1, 8 and 64 clients (threads with kept-alive httplib clients), each beside a
// trivial httplib server that answers a fixed small JSON, in the same run. The server keeps its
// world in a directory, as `drossmoor-devserver --world DIR` does; player 1 has energy for every
// search. A last run sends 100,000 requests and reports the heap in use before and after.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <malloc.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "protocol/request.hpp"
#include "protocol/settings.hpp"
#include "server/devserver.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first call to servers() starts both servers in this process, and they stay up for all runs.
// A run signs one path, lets drive() send it from several client threads, and turns the merged
// latencies into counters. Because drive() does its own repeating, each benchmark is registered
// for a single iteration. The memory run is registered last and uses the same development server,
// so in a full run its "before" figures already include what the load runs left behind.
constexpr int kRequestsPerRun = 4000;
constexpr int kMemoryRequests = 100'000;

class TrivialServer {
  public:
    TrivialServer() {
        server_.set_tcp_nodelay(true);
        // The pattern covers both actions, and the body carries "success":1, so drive() counts
        // these answers as successes.
        server_.Get(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"payload":{"success":1,"data":{"id":1}},"ts":1,"sig":"x"})",
                            "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            throw std::runtime_error("no loopback port");
        }
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waiting here means no client connects too early, and a later stop() finds a running
        // server to stop.
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~TrivialServer() {
        // stop() makes listen_after_bind return; without it join() would wait forever.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The shipped starting world with player 1 given energy for a few million searches.
std::string energeticSeed(const fs::path& root) {
    // The seed is copied so that the edit below leaves the shipped files as they are.
    fs::path start = root / "start";
    fs::create_directories(start);
    fs::copy(devserver::World::shippedSeedDir(), start,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream in(start / "users.json");
    auto users = nlohmann::json::parse(in);
    users["1"]["user_data"]["energy"] = 1e7;
    users["1"]["user_data"]["energy_max"] = 1e7;
    // The old text is fully parsed by now, so truncating the file is harmless. The temporary
    // stream closes at the end of this statement, so the new text is on disk before the path is
    // handed to the server.
    std::ofstream(start / "users.json") << users.dump(2);
    return start.string();
}

// The trivial server is a member with its own constructor, so it is already listening when this
// constructor's body prepares the world and starts the development server.
struct Servers {
    Servers()
        : root(fs::temp_directory_path() / ("bench-devserver-" + std::to_string(getpid()))),
          salt(protocol::Settings::load(protocol::Settings::defaultPath()).text("api_salt")) {
        fs::remove_all(root);
        devserver::Options options;
        // Port 0 leaves the choice of a free port to the system, which is why the value returned
        // by start() is kept.
        options.port = 0;
        options.salt = salt;
        options.seedDir = energeticSeed(root);
        options.worldDir = (root / "world").string();
        dev = std::make_unique<devserver::DevServer>(options);
        devPort = dev->start();
    }
    ~Servers() {
        // The server goes before its files do, so it is not running on a world directory that is
        // being deleted.
        dev.reset();
        fs::remove_all(root);
    }
    fs::path root;
    std::string salt;
    std::unique_ptr<devserver::DevServer> dev;
    int devPort = 0;
    TrivialServer trivial;
};

Servers& servers() {
    static Servers s;
    return s;
}

const char* const kActions[] = {"api/get_user", "api/rakkle"};

// The salt is the one the server was given, so the signature matches. The timestamp is fixed, so
// one signed path serves a whole run. Nothing is put between action and query here, so signedQuery
// has to supply the question mark itself.
std::string signedPath(const std::string& action) {
    protocol::Params params = {
        {"user_id", "1"}, {"device_id", "drossmoor-dev-device"}, {"ts", "1767225600"}};
    return "/" + action + protocol::signedQuery(params, servers().salt);
}

struct Load {
    std::vector<double> latenciesUs;
    int failures = 0;
};

// `requests` GETs of `path` shared by `clients` threads, each on its own kept-alive client.
Load drive(int port, const std::string& path, int clients, int requests) {
    std::vector<Load> each(static_cast<std::size_t>(clients));
    std::atomic<int> left{requests};
    std::vector<std::thread> threads;
    // The vector has its full size before the first thread starts, so these references stay valid.
    // Each thread writes to its own Load and needs no lock; the shared counter is atomic.
    for (auto& load : each) {
        threads.emplace_back([&load, &left, port, &path] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // fetch_sub returns the value before the subtraction, so a start of 4,000 hands out
            // exactly 4,000 requests. Each of 8 clients then subtracts once more and stops,
            // leaving the counter at -8.
            while (left.fetch_sub(1) > 0) {
                auto start = Clock::now();
                auto result = client.Get(path);
                std::chrono::duration<double, std::micro> took = Clock::now() - start;
                load.latenciesUs.push_back(took.count());
                // A refusal can arrive with status 200, so the body is checked too. Failed
                // requests keep their latency in the list.
                bool searched = result && result->status == 200 &&
                                result->body.find("\"success\":0") == std::string::npos;
                load.failures += searched ? 0 : 1;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    Load all;
    for (const auto& load : each) {
        all.latenciesUs.insert(all.latenciesUs.end(), load.latenciesUs.begin(),
                               load.latenciesUs.end());
        all.failures += load.failures;
    }
    return all;
}

// Expects ascending, non-empty input; with no elements size() - 1 would wrap around. The position
// is rounded down: of 4,000 latencies, p50 reads index 1999 and p99 index 3959.
double percentile(std::vector<double>& sorted, double share) {
    auto at = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

// Arguments: server (0 development, 1 trivial), action (index of kActions), clients.
void load(benchmark::State& state) {
    auto& s = servers();
    const int port = state.range(0) == 0 ? s.devPort : s.trivial.port();
    const std::string path = signedPath(kActions[state.range(1)]);
    const int clients = static_cast<int>(state.range(2));
    Load all;
    for (auto _ : state) {
        all = drive(port, path, clients, kRequestsPerRun);
    }
    std::sort(all.latenciesUs.begin(), all.latenciesUs.end());
    // kIsRate divides by the measured time, which is wall time because of UseRealTime. The main
    // thread mostly waits in join(), so its CPU time would give a far too high rate.
    state.counters["rps"] = benchmark::Counter(kRequestsPerRun, benchmark::Counter::kIsRate);
    state.counters["p50_us"] = percentile(all.latenciesUs, 0.50);
    state.counters["p99_us"] = percentile(all.latenciesUs, 0.99);
    state.counters["failed"] = all.failures;
    state.SetLabel(std::string(state.range(0) == 0 ? "devserver " : "trivial ") +
                   kActions[state.range(1)]);
}

// Skips the six characters of "VmRSS:"; stol then passes over the blanks and stops at the unit, so
// "VmRSS:  5120 kB" gives 5120. Returns -1 when the line is not found.
long rssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// 100,000 requests to the development server (one search in ten, the rest get_user, 8 clients):
// the heap in use and the process's RSS before and after.
void memory(benchmark::State& state) {
    auto& s = servers();
    const std::string user = signedPath("api/get_user");
    const std::string search = signedPath("api/rakkle");
    // Clients and both servers share this process, so heap and RSS cover all of them.
    const auto heapBefore = static_cast<double>(mallinfo2().uordblks);
    const auto rssBefore = static_cast<double>(rssKb());
    int failures = 0;
    for (auto _ : state) {
        // Each round sends 9,000 user requests and then 1,000 searches, so ten rounds make 100,000
        // with the two kinds interleaved.
        for (int round = 0; round < 10; ++round) {
            failures += drive(s.devPort, user, 8, kMemoryRequests / 10 * 9 / 10).failures;
            failures += drive(s.devPort, search, 8, kMemoryRequests / 10 / 10).failures;
        }
    }
    state.counters["heap_before_kb"] = heapBefore / 1024;
    state.counters["heap_after_kb"] = static_cast<double>(mallinfo2().uordblks) / 1024;
    state.counters["rss_before_kb"] = rssBefore;
    state.counters["rss_after_kb"] = static_cast<double>(rssKb());
    state.counters["failed"] = failures;
}

// The server varies fastest, which puts the two servers' results for the same action and client
// count on neighbouring lines. That makes 2 x 3 x 2 = 12 runs, with arguments in the order load()
// reads them.
void loadArgs(benchmark::internal::Benchmark* bench) {
    for (int action : {0, 1}) {
        for (int clients : {1, 8, 64}) {
            for (int server : {0, 1}) {
                bench->Args({server, action, clients});
            }
        }
    }
}

}  // namespace

BENCHMARK(load)->Apply(loadArgs)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(memory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
