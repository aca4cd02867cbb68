#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/clock.hpp"
#include "engine/network.hpp"

namespace engine::testing {

// A network for tests: scripted answers by address prefix, delivered on the engine clock, and a
// record of every request sent. An address without a script gets an error event.
class ScriptedNetwork : public network::Network {
  public:
    struct Reply {
        std::string text;
        long status = 200;
        bool error = false;   // an error event, as when nothing answers
        bool silent = false;  // the request never completes
        double delayMs = 0;   // on the engine clock, counted from the send
    };

    explicit ScriptedNetwork(const Clock& clock) : clock_(clock) {}

    // Addresses beginning with `prefix` get `reply`; the longest matching prefix wins and a
    // later script for the same prefix replaces the earlier one.
    void script(std::string prefix, Reply reply);

    void send(network::Request request, network::Callback done) override;
    void pump() override;
    bool busy() const override;
    // Replies fall due on the engine clock, so there is nothing to wait on.
    void wait(int) override {}
    void wake() override {}

    const std::vector<network::Request>& requests() const { return requests_; }
    std::vector<std::string> urls() const;
    void clearRequests() { requests_.clear(); }

  private:
    struct Pending {
        double dueMs;
        std::uint64_t order;
        network::Request request;
        network::Callback done;
        Reply reply;
    };

    const Reply* scriptFor(const std::string& url) const;

    const Clock& clock_;
    std::vector<std::pair<std::string, Reply>> scripts_;
    std::vector<network::Request> requests_;
    std::vector<Pending> pending_;
    std::uint64_t sent_ = 0;
};

}  // namespace engine::testing
