/*
 * Turns an action and its parameters into a signed GET to the game server. A send copies the
 * caller's parameters, lays the common ones and its own over them, makes the address from the
 * result and hands it to the network with the callback. The address is made once, so a parameter
 * added after signedAddress is never sent. The request uses the full address, while the console
 * and `last_execution_url` get the masked one. Player, configuration and app state are read from
 * globals at each send.
 */
#include "runtime/server/servercommunication-utils.hpp"

#include "engine/runtime.hpp"
#include "engine/system.hpp"
#include "engine/url.hpp"
#include "protocol/settings.hpp"
#include "runtime/appstate.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace ServerCommunicationUtils {
namespace {

// An unknown identifier leaves the key untouched instead of writing null, so a value the caller
// gave under that name stays.
void addKnown(nlohmann::json& params, const char* name, const std::optional<std::string>& value) {
    if (value) {
        params[name] = *value;
    }
}

// The host of an address's authority: a bracketed IPv6 literal, or up to the port or the path.
std::string_view hostOf(std::string_view authority) {
    // The colons inside the brackets are not a port, so "[::1]:8080/x" gives "[::1]". Without a
    // closing bracket find returns npos, the length wraps to 0 and the empty host matches no
    // loopback name.
    if (authority.starts_with('[')) {
        return authority.substr(0, authority.find(']') + 1);
    }
    return authority.substr(0, authority.find_first_of(":/"));
}

bool isLoopbackHost(std::string_view host) {
    std::string literal(host);
    in_addr v4{};
    // inet_pton takes a full dotted quad and nothing else, so a name that merely begins with
    // "127." does not count as an address and falls through to the exact names below.
    if (inet_pton(AF_INET, literal.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    return host == "localhost" || host == "[::1]";
}

// Requests carry passwords, tokens and receipts: in the clear only to the development server on
// this machine.
void checkServerUrl(std::string_view url) {
    constexpr std::string_view kHttp = "http://";
    if (url.starts_with("https://") ||
        (url.starts_with(kHttp) && isLoopbackHost(hostOf(url.substr(kHttp.size()))))) {
        return;
    }
    throw std::runtime_error("refusing to send requests to \"" + std::string(url) +
                             "\": the game server must be https");
}

// A query name as the server reads it: form-encoded, so "+" is a blank.
std::string decodedName(std::string_view name) {
    return engine::native::percentDecode(name, engine::native::Plus::Blank);
}

struct QueryPair {
    std::string_view name;
    std::optional<std::string_view> value;  // nothing for a name without "="
};

// Splits without decoding: "a=1&b&c=" gives a with "1", b with no value and c with an empty one.
// At least one pair comes back, even for an empty query. The views point into the query's text,
// which must outlive them.
std::vector<QueryPair> queryPairs(std::string_view query) {
    std::vector<QueryPair> pairs;
    while (true) {
        auto end = query.find('&');
        auto pair = query.substr(0, end);
        auto equals = pair.find('=');
        pairs.push_back({pair.substr(0, equals), equals == std::string_view::npos
                                                     ? std::nullopt
                                                     : std::optional(pair.substr(equals + 1))});
        if (end == std::string_view::npos) {
            return pairs;
        }
        query = query.substr(end + 1);
    }
}

}  // namespace

void addCommonParams(nlohmann::json& params) {
    const auto& device = engine::system::current().profile();
    params["ts"] = engine::runtime().clock().osTime();
    if (!user::info.is_null()) {
        // An id that is no account's would have the server refuse the account as unknown.
        if (std::optional<records::Id> id = records::readId(field(user::info, "id"))) {
            params["user_id"] = *id;
        } else {
            // The record exists but gives no readable id, so a `user_id` brought by the caller
            // goes too.
            params.erase("user_id");
        }
    }
    params["_app_version"] = field(overall_config, "app_version");
    params["_model"] = device.model;
    params["_osname"] = device.platformName;
    params["_name"] = device.deviceName;
    params["_osversion"] = device.platformVersion;
    params["_architecture"] = device.architecture;
    addKnown(params, "_notification_token", notification_token);
    addKnown(params, "_mac", j_mac_address);
    addKnown(params, "_vendor_id", j_vendor_id);
    addKnown(params, "_advertiser_id", j_advertiser_id);
}

std::string signedAddress(const std::string& action, const nlohmann::json& params) {
    checkServerUrl(SERVER_URL);
    const auto& salt = field(gen_config, "api_salt");
    // A salt that is absent, not a text or empty throws as well. The throw leaves
    // ExecuteServerAction before startRequest, so no request starts and the callback does not run.
    if (!salt.is_string() || salt.get_ref<const std::string&>().empty()) {
        throw std::runtime_error("no API salt in gen_config: the configuration is not loaded");
    }
    return protocol::requestUrl(SERVER_URL, action, protocol::paramsFromJson(params),
                                salt.get<std::string>());
}

std::string printableAddress(std::string_view address) {
    auto queryAt = address.find('?');
    if (queryAt == std::string_view::npos) {
        return std::string(address);
    }
    auto pairs = queryPairs(address.substr(queryAt + 1));
    // All names are looked at before anything is written, because one secret also masks `sig` and
    // `ts`, which may stand ahead of it in the query.
    bool carriesSecret = std::any_of(pairs.begin(), pairs.end(), [](const QueryPair& pair) {
        return protocol::isSecretName(decodedName(pair.name));
    });
    std::string shown(address.substr(0, queryAt + 1));
    for (const QueryPair& pair : pairs) {
        // The first pair is told by its address in the vector, which works only while the loop
        // takes the pairs by reference.
        if (&pair != &pairs.front()) {
            shown += '&';
        }
        // Names are shown as they were encoded; the decoded form serves only to judge them.
        shown += pair.name;
        if (pair.value) {
            shown += '=';
            shown += protocol::printableParam(decodedName(pair.name), *pair.value, carriesSecret);
        }
    }
    return shown;
}

void printAddress(std::string_view address) {
    if (debug_api_urls) {
        print(printableAddress(address));
    }
}

void startRequest(const std::string& address, Callback callback, bool wrap) {
    // The callback moves into the closure, since the request completes after this function's own
    // parameter is gone.
    engine::network::current().get(
        address, [callback = std::move(callback), wrap](const engine::network::Response& event) {
            if (wrap) {
                fxpcall(callback, event);
            } else {
                callback(event);
            }
        });
}

void ExecuteServerAction(const std::string& action, const nlohmann::json& params, Callback callback,
                         bool wrap) {
    if (debug_quiet_mode) {
        return;
    }
    nlohmann::json sent = params;
    addCommonParams(sent);
    sent["_app_type"] = "free";
    sent["_id"] = device_id;
    // Without a set token the parameter is left as the caller gave it, if at all.
    if (const auto& token = field(appstate, "api_token"); isSet(token)) {
        sent["api_token"] = token;
    }
    const std::string address = signedAddress(action, sent);
    printAddress(address);
    // The whole address is searched, query included. This comes after the printing and before the
    // registry is written, so a cancelled call is still shown but leaves the previous
    // `last_execution_url` in place.
    if (debug_step_through_api && address.find("user_info") == std::string::npos) {
        print("Cancelling call");
        return;
    }
    globalRegistry.last_execution_url = printableAddress(address);
    startRequest(address, std::move(callback), wrap);
}

void installErrorReports() {
    setErrorReportSender([](const nlohmann::json& params) {
        // The reply is ignored, so there is nothing for fxpcall to guard, and the handling of a
        // report's reply cannot give rise to another report.
        ExecuteServerAction(
            "api/report_error", params, [](const engine::network::Response&) {}, false);
    });
}

}  // namespace ServerCommunicationUtils
