/*
 * Each reader copies a few members out of loose JSON. The player record is read without any check,
 * while a friend, a message or a social-network answer must at least be a JSON object; beyond
 * that, their missing members do not cause a refusal.
 */
#include "runtime/records/carried.hpp"

#include "runtime/loose-record.hpp"
#include "runtime/records/match.hpp"

namespace records {

FrameworkPlayer readFrameworkPlayer(const nlohmann::json& info) {
    FrameworkPlayer player;
    player.password_set = member::optionalNumber(info, "password_set");
    player.email = member::text(info, "email");
    player.email_username = member::text(info, "email_username");
    player.message = member::text(info, "message");
    player.facebook_id = readSocialId(field(info, "facebook_id"));
    player.facebook_access_token = member::text(info, "facebook_access_token");
    return player;
}

Read<FrameworkFriend> readFrameworkFriend(const nlohmann::json& record) {
    if (!record.is_object()) {
        return Read<FrameworkFriend>::incomplete("friend that is not a record");
    }
    // A friend without a readable uid still counts as read, so callers must check uid before using
    // it.
    return FrameworkFriend{member::id(record, "uid"), member::text(record, "user_name")};
}

Read<PromptMessageRecord> readPromptMessage(const nlohmann::json& record) {
    if (!record.is_object()) {
        return Read<PromptMessageRecord>::incomplete("message that is not a record");
    }
    return PromptMessageRecord{member::text(record, "type"), member::text(record, "user_name")};
}

Read<FacebookAnswer> readFacebookAnswer(const nlohmann::json& answer) {
    if (!answer.is_object()) {
        return Read<FacebookAnswer>::incomplete("social-network answer that is not a record");
    }
    FacebookAnswer read;
    // An error member alone marks the answer as failed, even when no code can be read from it:
    // {"error": {"code": 190}} gives code 190, {"error": {}} an error without a code. Callers
    // should therefore test `error` before they look at the code or the profile.
    if (member::has(answer, "error")) {
        read.error = FacebookError{member::optionalWhole(member::object(answer, "error"), "code",
                                                         -2'147'483'648, 2'147'483'647)};
    }
    read.id = readSocialId(field(answer, "id"));
    read.name = member::text(answer, "name");
    read.email = member::text(answer, "email");
    return read;
}

}  // namespace records
