/*
 * Quiet mode is checked before any work is done, and the parameters are completed on a copy that
 * signedAddress then takes as it stands, so anything to be sent has to be in that copy before the
 * address is made.
 */
#include "lib-servercommunication.hpp"

#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"

namespace ServerCommunication {

void ExecuteServerAction(const std::string& action, const nlohmann::json& params, Callback callback,
                         bool wrap) {
    if (debug_quiet_mode) {
        return;
    }
    nlohmann::json sent = params;
    ServerCommunicationUtils::addCommonParams(sent);
    sent["device_id"] = device_id;
    if (j_udid) {
        sent["_udid"] = *j_udid;
    }
    const std::string address = ServerCommunicationUtils::signedAddress(action, sent);
    ServerCommunicationUtils::printAddress(address);
    ServerCommunicationUtils::startRequest(address, std::move(callback), wrap);
}

}  // namespace ServerCommunication
