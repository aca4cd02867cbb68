#include "model-content.hpp"

#include "engine/runtime.hpp"
#include "protocol/reply.hpp"
#include "protocol/sha1.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/server/lib-servercommunication.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using nlohmann::json;

struct State {
    long fingerprint = 0;
};

State& state() {
    static State s;
    return s;
}

// Where a text that opens with the quote at `at` closes: its closing quote, or the end.
std::size_t textEnd(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i;
        }
    }
    return text.size();
}

std::size_t pastSpace(std::string_view text, std::size_t at) {
    while (at < text.size() &&
           std::string_view(" \t\n\r").find(text[at]) != std::string_view::npos) {
        ++at;
    }
    return at;
}

struct Span {
    std::size_t start, end;
};

// Where the value of `server_time` in the payload's `data` stands in the payload's text, read by
// its brackets and texts; nothing when there is none.
std::optional<Span> serverTimeSpan(std::string_view payload) {
    constexpr std::size_t kNone = std::string_view::npos;
    int depth = 0;
    bool dataNext = false, inData = false;
    std::size_t valueStart = kNone;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        const char c = payload[i];
        const bool closesValue = depth == 2 && valueStart != kNone;
        if (c == '"') {
            const std::size_t end = textEnd(payload, i);
            const std::size_t after = pastSpace(payload, end + 1);
            if (after < payload.size() && payload[after] == ':') {
                const std::string_view name = payload.substr(i + 1, end - i - 1);
                dataNext = depth == 1 ? name == "data" : dataNext;
                if (depth == 2 && inData && name == "server_time" && valueStart == kNone) {
                    valueStart = pastSpace(payload, after + 1);
                }
            }
            i = end;
        } else if (c == '{' || c == '[') {
            inData = ++depth == 2 ? dataNext && c == '{' : inData;
        } else if (closesValue && (c == ',' || c == '}')) {
            return Span{valueStart, i};
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::nullopt;
}

// False when the reply carries no content record.
bool keepContent(const json& reply, std::string_view body) {
    const json& data = field(reply, "data");
    if (num(field(reply, "success")) != 1 || !data.is_object()) {
        return false;
    }
    GameContent::info = data;
    state().fingerprint = GameContent::ReplyFingerprint(body);
    std::optional<double> serverTime = tonumber(field(data, "server_time"));
    // Without it there is no offset to measure, and the device clock stands for the server's.
    if (!serverTime) {
        print(
            "The content record carries no server_time; the device clock stands for the server's");
        return true;
    }
    double device = static_cast<double>(engine::runtime().clock().osTime());
    GameContent::info["time_offset"] = numberValue(device - *serverTime);
    return true;
}

}  // namespace

namespace GameContent {

void GetContent(const json& /*user_info*/, bool /*flag*/, std::function<void()> callback,
                std::function<void(const json& reply)> onFailure) {
    // The splash screen's next page change takes it down; a failure handed to `onFailure`, which
    // changes no page, takes it down here.
    GameUtils::ToggleActivityIndicator(true);
    ServerCommunication::ExecuteServerAction(
        "api/get_content", json::object(),
        [callback = std::move(callback),
         onFailure = std::move(onFailure)](const engine::network::Response& event) {
            json reply = parse_async_response(event);
            if (!keepContent(reply, event.text) && onFailure) {
                GameUtils::ToggleActivityIndicator(false);
                onFailure(reply);
            } else if (callback) {
                callback();
            }
        });
}

// Below 0, where a dump of the tables (the fingerprint of earlier versions, above 0) never lands,
// so a database stored under that rule is copied again.
long ReplyFingerprint(std::string_view body) {
    const std::string_view payload = protocol::cutPayload(body).value_or(body);
    const std::optional<Span> serverTime = serverTimeSpan(payload);
    const std::string digest = serverTime ? protocol::sha1Hex({payload.substr(0, serverTime->start),
                                                               payload.substr(serverTime->end)})
                                          : protocol::sha1Hex(payload);
    return -1 - (std::stol(digest.substr(0, 8), nullptr, 16) & 0x3fffffff);
}

long Fingerprint() {
    return state().fingerprint;
}

void reset() {
    info = nullptr;
    state() = {};
}

bool UpdateImages(const std::function<void()>& callback) {
    if (callback) {
        callback();
    }
    return true;
}

}  // namespace GameContent
