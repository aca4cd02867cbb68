/*
 * Hands one counter event to the shared request sender with an empty reply handler, so callers
 * never learn its outcome.
 */
#include "genlog.hpp"

#include "runtime/server/lib-servercommunication.hpp"

bool genlog(const std::string& bin, const nlohmann::json& subbin, double increment) {
    ServerCommunication::ExecuteServerAction(
        "api/genlog", {{"bin", bin}, {"subbin", subbin}, {"increment", increment}},
        [](const engine::network::Response&) {}, false);
    return false;
}
