/*
 * Turns a parsed reply into the view a request's callback works on, reading texts of an unexpected
 * type as empty instead of failing.
 */
#include "runtime/records/server.hpp"

#include "runtime/loose-record.hpp"

namespace records {

ServerReply readServerReply(const nlohmann::json& reply) {
    // The data member is a reference, so it must be bound here and cannot be set later like the
    // rest.
    ServerReply read{field(reply, "data")};
    read.success = num(field(reply, "success")) == 1;
    const nlohmann::json& error = field(reply, "error");
    read.error = error.is_string() ? error.get<std::string>() : std::string();
    const nlohmann::json& message = field(reply, "message");
    if (message.is_string()) {
        read.message.push_back(message.get<std::string>());
    } else if (message.is_array()) {
        for (const nlohmann::json& line : message) {
            if (line.is_string()) {
                read.message.push_back(line.get<std::string>());
            }
        }
    }
    read.was_nil = field(reply, "was_nil") == true;
    return read;
}

}  // namespace records
