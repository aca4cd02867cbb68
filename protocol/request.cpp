/*
 * Turns a record of parameters into a signed query string and checks the signature of one that
 * came in. Signing and checking both go through requestSignature, which digests the raw values, so
 * received parameters have to be unescaped before requestSignatureValid sees them.
 */
#include "protocol/request.hpp"

#include "protocol/number_text.hpp"
#include "protocol/sha1.hpp"

#include <stdexcept>

namespace protocol {
namespace {

bool sentRaw(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '_';
}

}  // namespace

Params paramsFromJson(const nlohmann::json& record) {
    if (!record.is_object()) {
        throw std::invalid_argument("request parameters must be a record");
    }
    Params params;
    for (const auto& [name, value] : record.items()) {
        if (value.is_string()) {
            params[name] = value.get<std::string>();
        } else if (value.is_number()) {
            // Integers pass through double as well, so one beyond 2^53 may lose its last digits.
            params[name] = numberText(value.get<double>());
        } else if (!value.is_null()) {
            // Booleans, lists and records end up here.
            throw std::invalid_argument("request parameter '" + name +
                                        "' is neither text nor a number");
        }
    }
    return params;
}

std::string escapeQueryValue(std::string_view value) {
    static const char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        // Where char is signed, a byte above 0x7f would be negative and would index kHex out of
        // bounds.
        auto byte = static_cast<unsigned char>(c);
        if (sentRaw(byte)) {
            escaped += c;
        } else {
            // A space (0x20) becomes "%20".
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0f];
        }
    }
    return escaped;
}

// With a=1, b=x and the salt s, the digested text is "a=1:b=x:s".
std::string requestSignature(const Params& params, std::string_view salt) {
    std::string text;
    for (const auto& [name, value] : params) {
        text += name;
        text += '=';
        text += value;
        text += ':';
    }
    text += salt;
    return sha1Hex(text);
}

std::string signedQuery(Params params, std::string_view salt) {
    // Has to precede both the loop and the digest, so that the names sent and the names signed are
    // the same.
    params.erase("sig");
    std::string query = "?";
    bool first = true;
    for (const auto& [name, value] : params) {
        if (!first) {
            query += '&';
        }
        first = false;
        query += name;
        query += '=';
        query += escapeQueryValue(value);
    }
    query += "&sig=";
    query += requestSignature(params, salt);
    return query;
}

std::string requestUrl(std::string_view serverUrl, std::string_view action, const Params& params,
                       std::string_view salt) {
    std::string url(serverUrl);
    url += action;
    url += signedQuery(params, salt);
    return url;
}

bool requestSignatureValid(const Params& received, std::string_view salt) {
    auto sig = received.find("sig");
    if (sig == received.end()) {
        return false;
    }
    // The signature cannot cover itself, so it is taken out of a copy before the digest is made
    // again.
    Params signedParams = received;
    signedParams.erase("sig");
    return requestSignature(signedParams, salt) == sig->second;
}

}  // namespace protocol
