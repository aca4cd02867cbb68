// The content record: the catalogue tables and the game's rules.
#include "server/actions.hpp"

namespace devserver {
namespace {

nlohmann::json getContent(Call& call) {
    nlohmann::json content = call.world.part("content");
    content["server_time"] = call.now;
    return ok(std::move(content));
}

}  // namespace

void addContentActions(ActionTable& table) {
    table["api/get_content"] = getContent;
}

}  // namespace devserver
