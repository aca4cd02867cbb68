#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What a request's callback receives, as the reply parser left it.
namespace records {

// A view of a parsed reply; it lives no longer than the reply it was read from, so a large reply's
// data is never copied to be looked at.
struct ServerReply {
    const nlohmann::json& data;        // the action's own record, for its reader
    bool success = false;              // `success` 1: the action ran
    std::string error;                 // the server's text for the player; "" when it sent none
    std::vector<std::string> message;  // a purchase's texts for the player
    bool was_nil = false;              // no usable reply: the request counts as unanswered
};
ServerReply readServerReply(const nlohmann::json& reply);

}  // namespace records
