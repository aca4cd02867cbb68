#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "protocol/request.hpp"

namespace devserver {

// What the server does to the requests of one path instead of answering them plainly.
struct Fault {
    enum class Kind {
        none,
        drop,
        delay,
        badSignature,
        error,
        html,
        truncated,
        huge,
        wrongShape,
        missing
    };

    Kind kind = Kind::none;
    int delayMs = 0;     // waited before the answer; an action is done first
    std::string error;   // kind error: the refusal's text
    int status = 500;    // kind html: the page's HTTP status
    int remaining = -1;  // requests it still applies to; -1 for all
    std::string member;  // kind missing: the member of the data left out; empty: all of them
};

const char* kindName(Fault::Kind kind);

// A fault as the control endpoint is given it: kind (drop, delay, badsig, error, html, truncated,
// huge, wrongshape, missing, none), ms, error, status, count, member. A text saying what is wrong
// when the parameters do not make one.
std::variant<Fault, std::string> faultFromParams(const protocol::Params& params);

// The kinds that answer after the action was performed, the way a reply lost on its way would be:
// wrongshape sends the payload's data as a list, missing leaves out one member of the data (or
// all of them), huge pads the payload past any client's cap on
// the reply size, badsig spoils the signed body's signature and truncated cuts it in half.
void spoilPayload(const Fault& fault, nlohmann::json& payload);
void spoilBody(const Fault& fault, std::string& body);

// Faults by path; "*" applies to every path that has none of its own.
class FaultTable {
  public:
    void set(const std::string& path, const Fault& fault);
    void clear() { faults_.clear(); }
    // The fault for this request, counted off; a fault of kind none when there is none.
    Fault take(const std::string& path);

  private:
    std::map<std::string, Fault> faults_;
};

}  // namespace devserver
