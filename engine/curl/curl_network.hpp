#pragma once

#include <cstddef>
#include <memory>

#include "engine/network.hpp"

namespace engine::network {

// The HTTP client on one libcurl multi handle: a request sets out when it is sent, and the loop's
// pump() drives it on and delivers what finished. http and https only (redirects too), connect
// and total time-outs, a cap on the reply size, TLS verification on.
class CurlNetwork : public Network {
  public:
    struct Limits {
        long connectTimeoutMs = 10'000;
        long totalTimeoutMs = 30'000;
        std::size_t maxReplyBytes = 32u << 20;
    };

    CurlNetwork();
    explicit CurlNetwork(Limits limits);
    ~CurlNetwork() override;
    CurlNetwork(const CurlNetwork&) = delete;
    CurlNetwork& operator=(const CurlNetwork&) = delete;

    // Applies to requests sent afterwards.
    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }

    void send(Request request, Callback done) override;
    void pump() override;
    bool busy() const override;

    // Returns at once when nothing is in flight or a refusal waits for the next pump.
    void wait(int maxMs) override;
    void wake() override;

    struct Transfer;  // one request in flight

  private:
    struct State;  // the multi handle, the transfers on it and the requests refused

    void start(std::unique_ptr<Transfer> transfer);

    Limits limits_;
    std::unique_ptr<State> state_;
};

}  // namespace engine::network
