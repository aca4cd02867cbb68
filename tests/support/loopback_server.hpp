#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// An HTTP server on a free loopback port, answering on its own thread until the test ends, with
// the routes the test gives it. Handlers that must not answer yet call waitForRelease().
class LoopbackServer {
  public:
    explicit LoopbackServer(const std::function<void(LoopbackServer&, httplib::Server&)>& routes);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const;
    void waitForRelease();
    void release();

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

}  // namespace testsupport
