/*
 * Builds faults from control parameters, hands them out per request and damages replies with them.
 * A fault made by faultFromParams is stored with FaultTable::set, and take returns a copy while
 * counting down the stored one. Spoiling has two stages: spoilPayload changes the JSON before it
 * is signed and written out, spoilBody changes the finished text. The kinds neither one handles
 * leave the reply untouched here.
 */
#include "server/faults.hpp"

#include "protocol/number_text.hpp"

#include <cmath>

namespace devserver {
namespace {

constexpr int kLongestDelayMs = 10 * 60 * 1000;
// Above the 32 MiB the client takes at most.
constexpr std::size_t kHugeBytes = std::size_t{40} << 20;

const std::pair<const char*, Fault::Kind> kKinds[] = {
    {"none", Fault::Kind::none},
    {"drop", Fault::Kind::drop},
    {"delay", Fault::Kind::delay},
    {"badsig", Fault::Kind::badSignature},
    {"error", Fault::Kind::error},
    {"html", Fault::Kind::html},
    {"truncated", Fault::Kind::truncated},
    {"huge", Fault::Kind::huge},
    {"wrongshape", Fault::Kind::wrongShape},
    {"missing", Fault::Kind::missing},
};

// A whole number from low to high, or nothing.
std::optional<int> wholeNumber(const protocol::Params& params, const std::string& name, int low,
                               int high) {
    auto number = protocol::numberFromText(params.at(name));
    // The range is checked before the cast, so the value always fits an int; 2.5 fails the floor
    // test, and so does NaN. The parameter must be present, because at() throws otherwise.
    if (!number || *number != std::floor(*number) || *number < low || *number > high) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

}  // namespace

const char* kindName(Fault::Kind kind) {
    for (const auto& [name, k] : kKinds) {
        if (k == kind) {
            return name;
        }
    }
    return "none";
}

std::variant<Fault, std::string> faultFromParams(const protocol::Params& params) {
    Fault fault;
    auto kind = params.find("kind");
    if (kind == params.end()) {
        return std::string("kind is missing");
    }
    bool known = false;
    for (const auto& [name, k] : kKinds) {
        if (kind->second == name) {
            fault.kind = k;
            known = true;
        }
    }
    if (!known) {
        return "unknown kind '" + kind->second + "'";
    }
    if (params.contains("ms")) {
        auto ms = wholeNumber(params, "ms", 0, kLongestDelayMs);
        if (!ms) {
            return "ms must be a whole number from 0 to " + std::to_string(kLongestDelayMs);
        }
        fault.delayMs = *ms;
    }
    if (params.contains("status")) {
        auto status = wholeNumber(params, "status", 100, 599);
        if (!status) {
            return std::string("status must be an HTTP status");
        }
        fault.status = *status;
    }
    if (params.contains("count")) {
        // The count starts at 1 because take() only counts down values above 0: a stored 0 would
        // never run out, just like the default -1.
        auto count = wholeNumber(params, "count", 1, 1000000);
        if (!count) {
            return std::string("count must be a whole number above 0");
        }
        fault.remaining = *count;
    }
    if (auto member = params.find("member"); member != params.end()) {
        fault.member = member->second;
    }
    auto error = params.find("error");
    fault.error = error == params.end() ? "Server error" : error->second;
    return fault;
}

void spoilPayload(const Fault& fault, nlohmann::json& payload) {
    if (fault.kind == Fault::Kind::wrongShape) {
        payload["data"] = nlohmann::json::array({"not", "the", "data"});
    } else if (fault.kind == Fault::Kind::missing) {
        // With no member named, or with data that is absent or not an object, the whole data
        // becomes an empty object. Erasing a member that is not there changes nothing.
        if (fault.member.empty() || !payload["data"].is_object()) {
            payload["data"] = nlohmann::json::object();
        } else {
            payload["data"].erase(fault.member);
        }
    } else if (fault.kind == Fault::Kind::huge) {
        payload["padding"] = std::string(kHugeBytes, 'x');
    }
}

void spoilBody(const Fault& fault, std::string& body) {
    if (fault.kind == Fault::Kind::badSignature) {
        // The body ends in the signature's last digit, '"' and '}'.
        char& digit = body[body.size() - 3];
        // A '0' becomes '1' and any other digit becomes '0', so the signature always changes yet
        // stays valid hex and the JSON still parses.
        digit = digit == '0' ? '1' : '0';
    } else if (fault.kind == Fault::Kind::truncated) {
        body.resize(body.size() / 2);
    }
}

void FaultTable::set(const std::string& path, const Fault& fault) {
    if (fault.kind == Fault::Kind::none) {
        faults_.erase(path);
    } else {
        faults_[path] = fault;
    }
}

Fault FaultTable::take(const std::string& path) {
    auto it = faults_.find(path);
    // A path's own fault wins over "*", whose count is shared by all the paths that fall back to
    // it.
    if (it == faults_.end()) {
        it = faults_.find("*");
    }
    if (it == faults_.end()) {
        return Fault{};
    }
    Fault fault = it->second;
    // With a count of 2, the first request leaves 1 and the second reaches 0 and erases the entry.
    // The copy is taken beforehand, because erasing destroys the stored fault.
    if (it->second.remaining > 0 && --it->second.remaining == 0) {
        faults_.erase(it);
    }
    return fault;
}

}  // namespace devserver
