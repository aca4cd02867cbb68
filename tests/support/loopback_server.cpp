/*
 * Runs an httplib server on its own thread for as long as the object lives, with a mutex-guarded
 * flag that blocks handlers until release() sets it for good.
 */
#include "tests/support/loopback_server.hpp"

#include <stdexcept>

namespace testsupport {

LoopbackServer::LoopbackServer(
    const std::function<void(LoopbackServer&, httplib::Server&)>& routes) {
    routes(*this, server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Throwing before the thread starts leaves nothing to join.
    if (port_ <= 0) {
        throw std::runtime_error("no loopback port");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop runs would be lost and join() would hang.
    while (!server_.is_running()) {
        std::this_thread::yield();
    }
}

LoopbackServer::~LoopbackServer() {
    // A handler still blocked in waitForRelease() would keep the server thread from finishing, so
    // the gate opens before join().
    release();
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::waitForRelease() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return release_; });
}

void LoopbackServer::release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
}

}  // namespace testsupport
