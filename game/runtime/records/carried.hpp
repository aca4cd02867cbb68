#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The records the carried framework reads beside the match game's: the members of the player
// record its kit and its older social-network layer read, a friend, a prompted message and the
// social network's answer to a request.
namespace records {

// The members of the player record that the framework kit and the older social-network layer
// read and that the player's typed face does not carry.
struct FrameworkPlayer {
    std::optional<double> password_set;  // 0 before the account has a password
    std::string email;
    std::string email_username;  // "" without an e-mail login name
    std::string message;         // the text the message composer starts with
    std::string facebook_id;     // the social-network id; "" without one
    std::string facebook_access_token;
};
// Of the record as the model holds it; a missing or odd member reads as its default.
FrameworkPlayer readFrameworkPlayer(const nlohmann::json& info);

// A friend as the caller of the friend actions hands one over.
struct FrameworkFriend {
    std::optional<Id> uid;
    std::string user_name;
};
// Incomplete for anything but a record.
Read<FrameworkFriend> readFrameworkFriend(const nlohmann::json& record);

// A message the kit prompts the player to answer.
struct PromptMessageRecord {
    std::string type;       // "friend_add" for an alliance request, "text" for a plain message
    std::string user_name;  // the asking player
};
// Incomplete for anything but a record.
Read<PromptMessageRecord> readPromptMessage(const nlohmann::json& record);

// The social network's answer to a request: an error, or a profile when "me" was asked.
struct FacebookError {
    std::optional<std::int64_t> code;  // 190: the access token is no longer accepted
};
struct FacebookAnswer {
    std::optional<FacebookError> error;
    std::string id;  // the profile's social-network id
    std::string name;
    std::string email;
};
// Incomplete for anything but a record (a text that was no JSON, a list).
Read<FacebookAnswer> readFacebookAnswer(const nlohmann::json& answer);

}  // namespace records
