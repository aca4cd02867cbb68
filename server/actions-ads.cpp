// The ad mediation's configuration.
#include "server/actions.hpp"

namespace devserver {
namespace {

nlohmann::json adconfig(Call& call) {
    return ok(call.world.part("adconfig"));
}

}  // namespace

void addAdActions(ActionTable& table) {
    table["api/adconfig"] = adconfig;
}

}  // namespace devserver
