#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "server/world.hpp"

namespace devserver {

struct Options {
    std::string host = "127.0.0.1";  // loopback only
    int port = 9601;                 // 0 picks a free port
    std::string salt;                // the API salt requests and replies are signed with
    std::string receiptKey;          // the key the store signs its receipts with
    std::string seedDir = World::shippedSeedDir();
    std::string worldDir;      // where the world is kept between runs; "" keeps it in memory only
    bool logRequests = false;  // one line on stdout per request
    std::size_t requestLog = 1000;  // how many of the latest requests /_control/requests lists
    // What a control page's request carries in kControlTokenHeader; "" makes a random one.
    std::string controlToken;
};

// The header of the control token: a page the web view shows cannot send it.
inline constexpr const char* kControlTokenHeader = "X-Drossmoor-Control-Token";

// The development game server: answers the client's signed actions from a small world, serves
// the web host's pages, and for tests lists what it received and injects faults per path
// (under /_control/: requests, reset, fault, world).
class DevServer {
  public:
    // Throws std::runtime_error for a host that is not loopback or a world that cannot load.
    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds the port (throws std::runtime_error when it cannot) and returns it.
    int bind();
    // Answers requests until stop(); bind() first.
    void serve();
    // bind() and serve() on a thread of its own; returns the port.
    int start();
    // Stops serving, cuts short any answer held back by a delay, and joins start()'s thread.
    void stop();

    int port() const;
    const std::string& controlToken() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
