#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace devserver {

// The first answers to the latest request ids of each sender, so that a request that arrives a
// second time (sent again by the network on its way) is answered without being done twice.
class Repeats {
  public:
    static constexpr std::size_t kKeptPerSender = 64;

    // The first answer to the sender's request of this id, if it is still kept.
    std::optional<nlohmann::json> answered(const std::string& sender,
                                           const std::string& requestId) const;
    // Keeps the answer; the sender's oldest one goes once it has kKeptPerSender.
    void keep(const std::string& sender, const std::string& requestId, nlohmann::json payload);
    void clear() { kept_.clear(); }

  private:
    std::map<std::string, std::deque<std::pair<std::string, nlohmann::json>>> kept_;
};

}  // namespace devserver
