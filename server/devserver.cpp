#include "server/devserver.hpp"

#include "protocol/reply.hpp"
#include "protocol/settings.hpp"
#include "server/actions.hpp"
#include "server/encoding.hpp"
#include "server/faults.hpp"
#include "server/pages.hpp"
#include "server/repeats.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace devserver {
namespace {

bool isLoopback(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

int portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return -1;
}

// httplib keeps a connection's socket to itself; find it by the connection's two ports and shut
// it, so that the client gets no answer at all.
void dropConnection(const httplib::Request& req) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        auto name = entry.path().filename().string();
        int fd = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) {
            continue;
        }
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
            continue;
        }
        if (portOf(local) == req.local_port && portOf(peer) == req.remote_port) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

// The query as parameters; nothing when a name comes twice, since either value might be the
// one that was signed.
std::optional<protocol::Params> queryParams(const httplib::Request& req) {
    protocol::Params params;
    for (const auto& [name, value] : req.params) {
        if (!params.emplace(name, value).second) {
            return std::nullopt;
        }
    }
    return params;
}

// The query for the request list, secrets masked; a name that came twice lists every value.
nlohmann::json listedParams(const httplib::Request& req) {
    nlohmann::json listed = nlohmann::json::object();
    for (const auto& [name, value] : req.params) {
        auto shown = protocol::printable(name, value);
        if (!listed.contains(name)) {
            listed[name] = shown;
        } else {
            if (!listed[name].is_array()) {
                listed[name] = nlohmann::json::array({listed[name]});
            }
            listed[name].push_back(shown);
        }
    }
    return listed;
}

std::string paramOf(const protocol::Params& params, const std::string& name) {
    auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

// Whose request ids a request's id is told apart from: the player's, or before sign-up the
// device's.
std::string senderOf(const protocol::Params& params) {
    const std::string user = paramOf(params, "user_id");
    return user.empty() ? "device " + paramOf(params, "device_id") : "user " + user;
}

void sendJson(httplib::Response& res, const nlohmann::json& value, int status = 200) {
    res.status = status;
    res.set_content(value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
}

}  // namespace

using PageBuilder = std::function<std::string(World&, const protocol::Params&)>;

// How many connections may wait to be taken.
constexpr int kListenBacklog = 128;

struct DevServer::Impl {
    explicit Impl(Options o)
        : options(std::move(o)), world(options.seedDir, options.worldDir), files(world) {
        if (!isLoopback(options.host)) {
            throw std::runtime_error("the development server listens on loopback only, not " +
                                     options.host);
        }
        if (options.controlToken.empty()) {
            options.controlToken = randomHex(16);
        }
        routes();
    }

    void routes();
    Fault begin(const std::string& path, const httplib::Request& req,
                std::optional<bool> signatureOk);
    bool answeredByFault(const Fault& fault, const httplib::Request& req, httplib::Response& res);
    bool heldBack(const Fault& fault, const httplib::Request& req);
    bool wait(int ms);
    void answerAction(const httplib::Request& req, httplib::Response& res);
    nlohmann::json perform(const std::string& path, const protocol::Params& params);
    void saveWorld(std::uint64_t upTo);
    nlohmann::json act(const Action& action, const std::string& path,
                       const protocol::Params& params);
    void sendSigned(httplib::Response& res, nlohmann::json payload, const Fault& fault);
    void answerPage(const httplib::Request& req, httplib::Response& res, const PageBuilder& build);
    void answerAdImage(const httplib::Request& req, httplib::Response& res);
    void control(const std::string& pattern, httplib::Server::Handler handler);
    void setFault(const httplib::Request& req, httplib::Response& res);
    nlohmann::json listedRequests();

    Options options;
    httplib::Server http;
    int port = -1;
    socket_t listening = INVALID_SOCKET;
    std::thread thread;
    std::atomic<bool> served{false};

    std::mutex mutex;  // guards everything below up to files: handlers run on httplib's threads
    std::condition_variable woken;
    bool stopping = false;
    World world;
    FaultTable faults;
    Repeats repeats;
    std::deque<nlohmann::json> requests;  // the latest options.requestLog ones
    std::size_t requestCount = 0;
    std::uint64_t changes = 0;  // the world's changes so far, the reset included

    // Apart from mutex: one save at a time, writing the changes in the order they were taken.
    std::mutex saving;
    WorldFiles files;  // guarded by saving, as is savedUpTo
    std::uint64_t savedUpTo = 0;
};

void DevServer::Impl::routes() {
    // One request per connection: a client would send a request again on a kept-alive connection
    // that a drop fault closed, and the fault would not be seen.
    http.set_keep_alive_max_count(1);
    http.Get(R"(/api/.*)", [this](const auto& req, auto& res) { answerAction(req, res); });
    http.Get("/chatmobile/",
             [this](const auto& req, auto& res) { answerPage(req, res, pages::chatRoom); });
    // The room's form: its fields come with the room's own query.
    http.Post("/chatmobile/", [this](const auto& req, auto& res) {
        answerPage(req, res, [](World& world, const protocol::Params& params) {
            return pages::chatPost(world, params, static_cast<std::int64_t>(std::time(nullptr)));
        });
    });
    http.Get("/chatmobile/msg_indicators", [this](const auto& req, auto& res) {
        answerPage(req, res, pages::messageIndicators);
    });
    http.Get("/boards/trinkle/",
             [this](const auto& req, auto& res) { answerPage(req, res, pages::forum); });
    http.Get("/howto", [this](const auto& req, auto& res) { answerPage(req, res, pages::howto); });
    http.Get("/twitter",
             [this](const auto& req, auto& res) { answerPage(req, res, pages::twitter); });
    http.Get("/mads/gma",
             [this](const auto& req, auto& res) { answerPage(req, res, pages::htmlAd); });
    http.Get("/web/house",
             [this](const auto& req, auto& res) { answerPage(req, res, pages::houseAdLanding); });
    http.Get(R"(/web/(\w+)\.png)", [this](const auto& req, auto& res) { answerAdImage(req, res); });
    control("/_control/requests",
            [this](const auto&, auto& res) { sendJson(res, listedRequests()); });
    control("/_control/reset", [this](const auto&, auto& res) {
        std::uint64_t change = 0;
        {
            std::lock_guard lock(mutex);
            requests.clear();
            requestCount = 0;
            faults.clear();
            repeats.clear();
            world.reset();
            change = ++changes;
        }
        saveWorld(change);
        sendJson(res, {{"ok", true}});
    });
    control("/_control/fault", [this](const auto& req, auto& res) { setFault(req, res); });
    control("/_control/world", [this](const auto&, auto& res) {
        std::lock_guard lock(mutex);
        nlohmann::json shown = world.parts();
        for (auto& [id, player] : shown["users"].items()) {
            player.erase("auth");
        }
        sendJson(res, shown);
    });
}

// Only a caller that was told the token may list, reset or spoil what the server does.
void DevServer::Impl::control(const std::string& pattern, httplib::Server::Handler handler) {
    auto guarded = [this, handler = std::move(handler)](const httplib::Request& req,
                                                        httplib::Response& res) {
        if (!sameSecret(req.get_header_value(kControlTokenHeader), options.controlToken)) {
            sendJson(res, {{"error", "the control token is missing or wrong"}}, 403);
            return;
        }
        handler(req, res);
    };
    http.Get(pattern, guarded);
    http.Post(pattern, guarded);
}

void DevServer::Impl::setFault(const httplib::Request& req, httplib::Response& res) {
    protocol::Params params(req.params.begin(), req.params.end());
    auto path = params.find("action");
    if (path == params.end() || path->second.empty()) {
        sendJson(res, {{"error", "action is missing"}}, 400);
        return;
    }
    auto fault = faultFromParams(params);
    if (auto* problem = std::get_if<std::string>(&fault)) {
        sendJson(res, {{"error", *problem}}, 400);
        return;
    }
    std::lock_guard lock(mutex);
    faults.set(path->second, std::get<Fault>(fault));
    sendJson(res, {{"ok", true}});
}

Fault DevServer::Impl::begin(const std::string& path, const httplib::Request& req,
                             std::optional<bool> signatureOk) {
    std::lock_guard lock(mutex);
    Fault fault = faults.take(path);
    nlohmann::json entry = {{"seq", ++requestCount},
                            {"path", path},
                            {"params", listedParams(req)},
                            {"fault", kindName(fault.kind)}};
    if (signatureOk) {
        entry["signature_ok"] = *signatureOk;
    }
    if (options.logRequests) {
        std::string line = path;
        if (signatureOk && !*signatureOk) {
            line += " (bad signature)";
        }
        if (fault.kind != Fault::Kind::none) {
            line += std::string(" fault ") + kindName(fault.kind);
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    requests.push_back(std::move(entry));
    while (requests.size() > options.requestLog) {
        requests.pop_front();
    }
    return fault;
}

nlohmann::json DevServer::Impl::listedRequests() {
    std::lock_guard lock(mutex);
    return nlohmann::json(requests);
}

// False when the server stops before the time is up.
bool DevServer::Impl::wait(int ms) {
    std::unique_lock lock(mutex);
    return !woken.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

// False, with the connection dropped, when the server stops while it holds the answer back.
bool DevServer::Impl::heldBack(const Fault& fault, const httplib::Request& req) {
    if (fault.delayMs > 0 && !wait(fault.delayMs)) {
        dropConnection(req);
        return false;
    }
    return true;
}

// Drop and html answer in place of the action; a delay holds back whatever comes after it.
bool DevServer::Impl::answeredByFault(const Fault& fault, const httplib::Request& req,
                                      httplib::Response& res) {
    if (!heldBack(fault, req)) {
        return true;
    }
    switch (fault.kind) {
        case Fault::Kind::drop:
            dropConnection(req);
            return true;
        case Fault::Kind::html:
            res.status = fault.status;
            res.set_content(pages::errorPage(fault.status), "text/html; charset=utf-8");
            return true;
        default:
            return false;
    }
}

void DevServer::Impl::answerAction(const httplib::Request& req, httplib::Response& res) {
    const std::string path = req.path.substr(1);
    auto params = queryParams(req);
    bool signatureOk = params && protocol::requestSignatureValid(*params, options.salt);
    Fault fault = begin(path, req, signatureOk);
    const bool inPlace = fault.kind == Fault::Kind::drop || fault.kind == Fault::Kind::html;
    if (inPlace && answeredByFault(fault, req, res)) {
        return;
    }
    nlohmann::json payload;
    if (fault.kind == Fault::Kind::error) {
        payload = refusal(fault.error);
    } else if (!params) {
        payload = refusal("A request parameter came twice");
    } else if (!signatureOk) {
        payload = refusal("Bad request signature");
    } else {
        payload = perform(path, *params);
    }
    // A slow server has done the action by the time its late answer goes out.
    if (!inPlace && !heldBack(fault, req)) {
        return;
    }
    sendSigned(res, std::move(payload), fault);
}

nlohmann::json DevServer::Impl::perform(const std::string& path, const protocol::Params& params) {
    auto action = actions().find(path);
    if (action == actions().end()) {
        return refusal("Unknown action " + path);
    }
    std::unique_lock lock(mutex);
    const std::string requestId = paramOf(params, protocol::kRequestIdParam);
    const std::string sender = senderOf(params);
    if (!requestId.empty()) {
        if (auto first = repeats.answered(sender, requestId)) {
            return *first;
        }
    }
    nlohmann::json payload = act(action->second, path, params);
    if (!world.finishAction()) {
        return payload;
    }
    // Only a request that changed something would do harm when it is done again.
    if (!requestId.empty()) {
        repeats.keep(sender, requestId, payload);
    }
    const std::uint64_t change = ++changes;
    lock.unlock();
    saveWorld(change);
    return payload;
}

// Writes the world's changes up to the given one, unless a save since has written them. Outside
// the request lock, so that saving holds back only the answers that wait for their own changes
// to be written (an answer goes out once its changes are on disk), and the changes of the
// requests that wait meanwhile go out in one write.
void DevServer::Impl::saveWorld(std::uint64_t upTo) {
    std::lock_guard saveLock(saving);
    if (savedUpTo >= upTo) {
        return;
    }
    WorldChanges taken;
    std::uint64_t takenUpTo = 0;
    {
        std::lock_guard lock(mutex);
        taken = world.takeChanges();
        takenUpTo = changes;
    }
    savedUpTo = takenUpTo;
    try {
        files.write(taken);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the world was not saved: %s\n", e.what());
    }
}

nlohmann::json DevServer::Impl::act(const Action& action, const std::string& path,
                                    const protocol::Params& params) {
    Call call{world, params, static_cast<std::int64_t>(std::time(nullptr)),
              "http://" + options.host + ":" + std::to_string(port), options.receiptKey};
    try {
        return action(call);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", path.c_str(), e.what());
        return refusal("The server failed on " + path);
    }
}

void DevServer::Impl::sendSigned(httplib::Response& res, nlohmann::json payload,
                                 const Fault& fault) {
    spoilPayload(fault, payload);
    auto body = protocol::replyBody(payload, static_cast<double>(std::time(nullptr)), options.salt);
    spoilBody(fault, body);
    res.set_content(body, "application/json");
}

// A page may change the world too (a chat post, the posts a player has seen), kept as an
// action's changes are.
void DevServer::Impl::answerPage(const httplib::Request& req, httplib::Response& res,
                                 const PageBuilder& build) {
    Fault fault = begin(req.path.substr(1), req, std::nullopt);
    if (answeredByFault(fault, req, res)) {
        return;
    }
    protocol::Params query(req.params.begin(), req.params.end());
    std::unique_lock lock(mutex);
    res.set_content(build(world, query), "text/html; charset=utf-8");
    if (!world.finishAction()) {
        return;
    }
    const std::uint64_t change = ++changes;
    lock.unlock();
    saveWorld(change);
}

void DevServer::Impl::answerAdImage(const httplib::Request& req, httplib::Response& res) {
    Fault fault = begin(req.path.substr(1), req, std::nullopt);
    if (answeredByFault(fault, req, res)) {
        return;
    }
    auto image = pages::adImage(req.matches[1].str());
    if (!image) {
        res.status = 404;
        res.set_content(pages::errorPage(404), "text/html; charset=utf-8");
        return;
    }
    res.set_content(*image, "image/png");
}

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

DevServer::~DevServer() {
    stop();
}

int DevServer::bind() {
    // A dropped connection makes httplib's next write fail; that must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    auto& impl = *impl_;
    // httplib's default SO_REUSEPORT would let a second server share a port already taken and
    // split the requests between them; a taken port must fail instead.
    impl.http.set_socket_options([&impl](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        impl.listening = sock;
    });
    if (impl.options.port == 0) {
        impl.port = impl.http.bind_to_any_port(impl.options.host);
    } else if (impl.http.bind_to_port(impl.options.host, impl.options.port)) {
        impl.port = impl.options.port;
    }
    // httplib listens with a backlog of 5: a burst of clients would wait for a second to connect.
    if (impl.port <= 0 || ::listen(impl.listening, kListenBacklog) != 0) {
        throw std::runtime_error("cannot listen on " + impl.options.host + ":" +
                                 std::to_string(impl.options.port));
    }
    return impl.port;
}

void DevServer::serve() {
    impl_->http.listen_after_bind();
    impl_->served = true;
}

int DevServer::start() {
    int bound = bind();
    impl_->thread = std::thread([this] { serve(); });
    return bound;
}

void DevServer::stop() {
    auto& impl = *impl_;
    {
        std::lock_guard lock(impl.mutex);
        impl.stopping = true;
    }
    impl.woken.notify_all();
    if (impl.thread.joinable()) {
        // httplib only stops a server whose loop is running; the thread may not be there yet.
        while (!impl.http.is_running() && !impl.served) {
            std::this_thread::yield();
        }
    }
    impl.http.stop();
    if (impl.thread.joinable()) {
        impl.thread.join();
    }
}

int DevServer::port() const {
    return impl_->port;
}

const std::string& DevServer::controlToken() const {
    return impl_->options.controlToken;
}

}  // namespace devserver
