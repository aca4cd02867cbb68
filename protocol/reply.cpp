#include "protocol/reply.hpp"

#include "protocol/number_text.hpp"
#include "protocol/sha1.hpp"

namespace protocol {
namespace {

constexpr std::string_view kPayloadOpening = "{\"payload\":";

CheckedReply failed(ReplyFault fault) {
    return CheckedReply{fault, nullptr};
}

// Reads what the check needs from a body without building its payload: whether the body is JSON
// and an object, and its top-level members payload, ts and sig (a later duplicate wins, as in a
// full decode). Containers stand as empty ones. The payload is decoded once, from the verified
// slice.
class Envelope final : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool readable() const { return readable_; }
    bool isObject() const { return isObject_; }
    const nlohmann::json* member(const std::string& name) const {
        auto it = members_.find(name);
        return it == members_.end() ? nullptr : &*it;
    }

    bool null() override { return take(nullptr); }
    bool boolean(bool value) override { return take(value); }
    bool number_integer(number_integer_t value) override { return take(value); }
    bool number_unsigned(number_unsigned_t value) override { return take(value); }
    bool number_float(number_float_t value, const string_t&) override { return take(value); }
    bool string(string_t& value) override { return take(value); }
    bool binary(binary_t& value) override { return take(value); }
    bool start_object(std::size_t) override { return enter(nlohmann::json::value_t::object); }
    bool start_array(std::size_t) override { return enter(nlohmann::json::value_t::array); }
    bool end_object() override { return leave(); }
    bool end_array() override { return leave(); }
    bool key(string_t& name) override {
        if (depth_ == 1) {
            key_ = name;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
        readable_ = false;
        return false;
    }

  private:
    // Values below the members are passed over without being copied.
    template <class Value>
    bool take(Value&& value) {
        if (depth_ == 0) {
            nlohmann::json body(std::forward<Value>(value));
            readable_ = !body.is_null();
            isObject_ = body.is_object();
        } else if (depth_ == 1 && isObject_ &&
                   (key_ == "payload" || key_ == "ts" || key_ == "sig")) {
            members_[key_] = nlohmann::json(std::forward<Value>(value));
        }
        return true;
    }
    bool enter(nlohmann::json::value_t kind) {
        take(kind);
        ++depth_;
        return true;
    }
    bool leave() {
        --depth_;
        return true;
    }

    bool readable_ = false;
    bool isObject_ = false;
    int depth_ = 0;
    std::string key_;
    nlohmann::json members_ = nlohmann::json::object();
};

// Whether the records and lists of JSON text nest no deeper than the limit, counted by their
// brackets outside strings: for text that parses, that is its structure. The slice is cut by
// bytes, not by the body's structure, so its nesting can exceed the body's and is counted on the
// slice itself, before the decode.
bool nestsWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

CheckedReply decodePayload(std::string_view text) {
    if (!nestsWithin(text, kMaxReplyDepth)) {
        return failed(ReplyFault::tooDeep);
    }
    auto payload = nlohmann::json::parse(text, nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) {
        return failed(ReplyFault::payloadNotObject);
    }
    return CheckedReply{ReplyFault::none, std::move(payload)};
}

// Builds a record as it is read and stops at the first record or list deeper than the cap, so
// the nesting is counted in the same pass that decodes.
class CappedDecode {
  public:
    using Json = nlohmann::json;
    explicit CappedDecode(Json& result) : dom_(result, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool value) { return dom_.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return dom_.number_float(value, text);
    }
    bool string(Json::string_t& value) { return dom_.string(value); }
    bool binary(Json::binary_t& value) { return dom_.binary(value); }
    bool key(Json::string_t& name) { return dom_.key(name); }
    bool start_object(std::size_t size) {
        return ++depth_ <= kMaxReplyDepth && dom_.start_object(size);
    }
    bool start_array(std::size_t size) {
        return ++depth_ <= kMaxReplyDepth && dom_.start_array(size);
    }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& error) {
        return dom_.parse_error(at, token, error);
    }

  private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
};

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the text is {"payload": with nothing but white space around it.
bool plainOpening(std::string_view text) {
    while (!text.empty() && isJsonSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isJsonSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text == kPayloadOpening;
}

// The verdict on the body's members and the signature; the payload text is the slice cut from
// the body, nothing when none could be cut.
ReplyFault envelopeFault(std::string_view body, std::optional<std::string_view> payloadText,
                         std::string_view salt) {
    Envelope envelope;
    if (!nlohmann::json::sax_parse(body, &envelope) || !envelope.readable()) {
        return ReplyFault::notJson;
    }
    const auto* payloadMember = envelope.member("payload");
    if (!envelope.isObject() || payloadMember == nullptr || payloadMember->is_null()) {
        return ReplyFault::noPayload;
    }
    const auto* ts = envelope.member("ts");
    if (ts == nullptr || !ts->is_number() || !(ts->get<double>() > 0)) {
        return ReplyFault::tsJacked;
    }
    const auto* sig = envelope.member("sig");
    if (sig == nullptr || sig->is_null()) {
        return ReplyFault::noSig;
    }
    if (!payloadText) {
        return ReplyFault::payloadNotObject;
    }
    if (!sig->is_string() ||
        replySignature(ts->get<double>(), *payloadText, salt) != sig->get<std::string>()) {
        return ReplyFault::badSignature;
    }
    return ReplyFault::none;
}

// The check in one pass over the payload, for a body that opens with its payload: when the slice
// decodes whole, the body is JSON exactly when it is with an empty record in the slice's place,
// and its members outside the payload are the same. Nothing when the body is of another shape.
std::optional<CheckedReply> checkOpeningPayload(std::string_view body, std::string_view payloadText,
                                                std::string_view salt) {
    const auto start = static_cast<std::size_t>(payloadText.data() - body.data());
    if (!plainOpening(body.substr(0, start))) {
        return std::nullopt;
    }
    nlohmann::json payload;
    CappedDecode decode(payload);
    if (!nlohmann::json::sax_parse(payloadText, &decode)) {
        return std::nullopt;
    }
    std::string envelope(body.substr(0, start));
    envelope += "{}";
    envelope += body.substr(start + payloadText.size());
    ReplyFault fault = envelopeFault(envelope, payloadText, salt);
    if (fault != ReplyFault::none) {
        return failed(fault);
    }
    return CheckedReply{ReplyFault::none, std::move(payload)};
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
        case ReplyFault::tooDeep:
            return "payload nested too deeply";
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
    return sha1Hex({numberText(ts), payloadText, salt});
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
    auto payloadText = cutPayload(body);
    if (payloadText) {
        if (auto checked = checkOpeningPayload(body, *payloadText, salt)) {
            return std::move(*checked);
        }
    }
    ReplyFault fault = envelopeFault(body, payloadText, salt);
    if (fault != ReplyFault::none) {
        return failed(fault);
    }
    // Decode the verified slice itself: a body with a second "payload" member must not hand the
    // caller a text other than the one the signature covers.
    return decodePayload(*payloadText);
}

}  // namespace protocol
