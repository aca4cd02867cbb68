#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace protocol {

// Why a reply body was not accepted.
enum class ReplyFault {
    none,
    notJson,           // no text, or text that is not JSON
    noPayload,         // JSON without a "payload" member
    tsJacked,          // "ts" missing, not a number or not above 0
    noSig,             // "sig" missing
    payloadNotObject,  // no payload object could be cut out of the text
    badSignature,      // the digest does not match "sig"
    tooDeep,           // the payload nests records and lists deeper than kMaxReplyDepth
};

// The deepest nesting of records and lists a payload may have. Callers copy and print records
// recursively, so a deeper payload would overflow their stack.
inline constexpr int kMaxReplyDepth = 128;

// A few words on the fault, for logs and test messages.
std::string_view faultText(ReplyFault fault);

// True for the faults that mean no readable reply came at all (as against a reply that failed
// its check).
bool unanswered(ReplyFault fault);

struct CheckedReply {
    ReplyFault fault = ReplyFault::none;
    // The payload decoded from the very text that was verified; null unless the check passed.
    nlohmann::json payload;

    bool ok() const { return fault == ReplyFault::none; }
};

// The payload's text as it stands in the body: from the first "{" after the first {"payload":
// up to the last "}" that is followed by ",", at least one more character and a closing "}".
// Nothing when there is no such slice (the payload is not an object).
std::optional<std::string_view> cutPayload(std::string_view body);

// The SHA-1 over the number text of ts, the payload text exactly as sent, and the salt.
std::string replySignature(double ts, std::string_view payloadText, std::string_view salt);

// The body a server sends: {"payload":<payload>,"ts":<ts>,"sig":"<signature>"}.
std::string replyBody(const nlohmann::json& payload, double ts, std::string_view salt);

// The member that a refusal (`success` 0) of the player fetch sets to true when the account the
// request named is not known on the requesting device: no account has that id, or the account is
// not signed in there. Only such a refusal signs the device out; any other one is passing.
inline constexpr std::string_view kAccountUnknown = "account_unknown";

// The member that a refusal of a purchase's credit sets to true when the receipt can never be
// credited (it does not check out, or names a product not sold). Only then does the client finish
// the purchase with the store uncredited; after any other refusal it sends the credit again.
inline constexpr std::string_view kNeverCredited = "never_credited";

// Decodes and verifies a reply body. Never throws: every bad body gives a fault.
CheckedReply checkReply(std::string_view body, std::string_view salt);

}  // namespace protocol
