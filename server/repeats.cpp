/*
 * Looks up and stores answers in one queue per sender, newest at the back, so that a repeated
 * request id can be given its first answer.
 */
#include "server/repeats.hpp"

#include <algorithm>

namespace devserver {

std::optional<nlohmann::json> Repeats::answered(const std::string& sender,
                                                const std::string& requestId) const {
    auto answers = kept_.find(sender);
    if (answers == kept_.end()) {
        return std::nullopt;
    }
    auto found = std::ranges::find(answers->second, requestId,
                                   &std::pair<std::string, nlohmann::json>::first);
    if (found == answers->second.end()) {
        return std::nullopt;
    }
    return found->second;
}

void Repeats::keep(const std::string& sender, const std::string& requestId,
                   nlohmann::json payload) {
    auto& answers = kept_[sender];
    answers.emplace_back(requestId, std::move(payload));
    // Checked after adding, so the 65th answer pushes out the first and 64 remain.
    if (answers.size() > kKeptPerSender) {
        answers.pop_front();
    }
}

}  // namespace devserver
