/*
 * Reads values out of JSON records whose members may be missing or hold an unexpected type. A
 * lookup in field gives null for whatever is absent, and the number and id readers turn that null
 * into nothing, a fallback or an empty text, so calls nest with no checks between them. Numbers
 * and ids end up in one form however they arrived: tonumber sends texts through readDecimal, and
 * idEq compares what idText makes. The list helpers walk a record with eachMember and write keys
 * and values through textForm.
 */
#include "runtime/loose-record.hpp"

#include "protocol/number_text.hpp"
#include "runtime/text-pieces.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

// The sign is taken off by hand because from_chars accepts no leading "+": "-.5" gives -0.5, while
// "+-5" fails on its second sign.
std::optional<double> readDecimal(const std::string& given) {
    std::string trimmed = trim(given);
    std::string_view text = trimmed;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would take a second sign, "inf" and "nan"; a number starts with a digit or ".".
    if (text.empty() ||
        !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so "12abc" gives nothing, and neither does a number too
    // large for a double, such as "1e999".
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

const nlohmann::json& field(const nlohmann::json& record, std::string_view key) {
    // One null lives for the whole run, so the returned reference stays valid for an absent
    // member; otherwise it points into record and lasts only as long as that member.
    static const nlohmann::json absent;
    if (!record.is_object()) {
        return absent;
    }
    auto it = record.find(key);
    return it == record.end() ? absent : *it;
}

bool isSet(const nlohmann::json& value) {
    return !value.is_null() && !value.is_discarded() && !(value.is_boolean() && !value.get<bool>());
}

std::optional<double> tonumber(const nlohmann::json& value) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        return readDecimal(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

double num(const nlohmann::json& value, double fallback) {
    return tonumber(value).value_or(fallback);
}

int wholeWithin(double value, int low, int high) {
    // clamp would pass a NaN through, and casting it to int is undefined.
    if (std::isnan(value)) {
        return low;
    }
    // The bounds apply to the double, before the cast: within 0 and 100, 3.9 gives 3 and 1e300
    // gives 100.
    return static_cast<int>(
        std::clamp(std::trunc(value), static_cast<double>(low), static_cast<double>(high)));
}

nlohmann::json numberValue(double value) {
    // Beyond this an integer no longer holds every whole double.
    constexpr double kLargestWhole = 9.2e18;
    // NaN fails the first test and an infinity the second, so both stay doubles.
    if (std::trunc(value) == value && std::abs(value) < kLargestWhole) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

std::string idText(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        return protocol::numberText(value.get<double>());
    }
    return "";
}

bool idEq(const nlohmann::json& a, const nlohmann::json& b) {
    std::string left = idText(a);
    // Testing the left text is enough, since a match then means the right one is not empty either;
    // two nulls are unequal.
    return !left.empty() && left == idText(b);
}

std::string textForm(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return value.get<std::string>();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return protocol::numberText(value.get<double>());
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::object:
        case nlohmann::json::value_t::array: {
            std::ostringstream text;
            text << "table: " << static_cast<const void*>(&value);
            return text.str();
        }
        case nlohmann::json::value_t::binary: {
            std::ostringstream text;
            text << "userdata: " << static_cast<const void*>(&value);
            return text.str();
        }
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            break;
    }
    return "nil";
}

std::string shownText(const nlohmann::json& value) {
    const bool named = value.is_string() || value.is_boolean() ||
                       (value.is_number() && std::isfinite(value.get<double>()));
    return named ? textForm(value) : std::string();
}

std::optional<std::string> implode(std::string_view separator, const nlohmann::json& list) {
    std::optional<std::string> joined;
    eachMember(list, [&](const nlohmann::json&, const nlohmann::json& value) {
        // An unset joined marks the first value, which an empty text could not: "" and "a" joined
        // by "," give ",a".
        if (joined) {
            joined->append(separator);
            joined->append(textForm(value));
        } else {
            joined = textForm(value);
        }
        return false;
    });
    return joined;
}

std::vector<std::string> array_keys(const nlohmann::json& record) {
    std::vector<std::string> keys;
    eachMember(record, [&](const nlohmann::json& key, const nlohmann::json&) {
        keys.push_back(textForm(key));
        return false;
    });
    return keys;
}
