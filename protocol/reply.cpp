#include "protocol/reply.hpp"

#include "protocol/number_text.hpp"
#include "protocol/sha1.hpp"

namespace protocol {
namespace {

constexpr std::string_view kPayloadOpening = "{\"payload\":";

CheckedReply failed(ReplyFault fault) {
    return CheckedReply{fault, nullptr};
}

}  // namespace

std::string_view faultText(ReplyFault fault) {
    switch (fault) {
        case ReplyFault::none:
            return "valid reply";
        case ReplyFault::notJson:
            return "not JSON";
        case ReplyFault::noPayload:
            return "no payload";
        case ReplyFault::tsJacked:
            return "ts is jacked";
        case ReplyFault::noSig:
            return "no sig";
        case ReplyFault::payloadNotObject:
            return "payload is not an object";
        case ReplyFault::badSignature:
            return "signature does not match";
    }
    return "unknown fault";
}

bool unanswered(ReplyFault fault) {
    return fault == ReplyFault::notJson || fault == ReplyFault::noPayload;
}

std::optional<std::string_view> cutPayload(std::string_view body) {
    auto opening = body.find(kPayloadOpening);
    if (opening == std::string_view::npos) {
        return std::nullopt;
    }
    auto start = body.find('{', opening + kPayloadOpening.size());
    auto lastClose = body.rfind('}');
    if (start == std::string_view::npos || lastClose == std::string_view::npos ||
        lastClose < start + 3) {
        return std::nullopt;
    }
    // The payload's "}" needs "," and at least one more character before the body's last "}".
    for (auto end = lastClose - 3;; --end) {
        if (body[end] == '}' && body[end + 1] == ',') {
            return body.substr(start, end - start + 1);
        }
        if (end == start) {
            return std::nullopt;
        }
    }
}

std::string replySignature(double ts, std::string_view payloadText, std::string_view salt) {
    std::string text = numberText(ts);
    text += payloadText;
    text += salt;
    return sha1Hex(text);
}

std::string replyBody(const nlohmann::json& payload, double ts, std::string_view salt) {
    // Text that is not UTF-8 is replaced rather than thrown on: a reply always goes out.
    std::string payloadText =
        payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string body(kPayloadOpening);
    body += payloadText;
    body += ",\"ts\":";
    body += numberText(ts);
    body += ",\"sig\":\"";
    body += replySignature(ts, payloadText, salt);
    body += "\"}";
    return body;
}

CheckedReply checkReply(std::string_view body, std::string_view salt) {
    auto reply = nlohmann::json::parse(body, nullptr, false);
    if (reply.is_discarded() || reply.is_null()) {
        return failed(ReplyFault::notJson);
    }
    if (!reply.is_object() || !reply.contains("payload") || reply["payload"].is_null()) {
        return failed(ReplyFault::noPayload);
    }
    auto ts = reply.find("ts");
    if (ts == reply.end() || !ts->is_number() || !(ts->get<double>() > 0)) {
        return failed(ReplyFault::tsJacked);
    }
    auto sig = reply.find("sig");
    if (sig == reply.end() || sig->is_null()) {
        return failed(ReplyFault::noSig);
    }
    auto payloadText = cutPayload(body);
    if (!payloadText) {
        return failed(ReplyFault::payloadNotObject);
    }
    if (!sig->is_string() ||
        replySignature(ts->get<double>(), *payloadText, salt) != sig->get<std::string>()) {
        return failed(ReplyFault::badSignature);
    }
    // Decode the verified slice itself: a body with a second "payload" member must not hand the
    // caller a text other than the one the signature covers.
    auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) {
        return failed(ReplyFault::payloadNotObject);
    }
    return CheckedReply{ReplyFault::none, std::move(payload)};
}

}  // namespace protocol
