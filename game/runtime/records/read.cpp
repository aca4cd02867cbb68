/*
 * Converts single members of loose JSON records into typed values, for the record readers to build
 * on. The number readers are stacked: optionalNumber finds a finite number, optionalWhole cuts and
 * clamps it, and whole, amount and count add a fallback and fixed ranges. Every id goes through
 * idValue, whether it stands alone, in a list or in a joined text, so one rule decides what an id
 * is. Bad input gives none, a fallback or an empty value instead of an error.
 */
#include "runtime/records/read.hpp"

#include <algorithm>
#include <cmath>

#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/text-pieces.hpp"

namespace records {

namespace {

// Ids beyond 2^53 cannot be told apart as the doubles the server's JSON may carry.
constexpr double kLargestId = 9007199254740992.0;

// Calls take for each entry of a list, each piece of a text joined by "," (trimmed, empty ones
// left out) or the value itself.
template <class Take>
void eachListed(const nlohmann::json& value, Take take) {
    if (value.is_array()) {
        for (const nlohmann::json& entry : value) {
            take(entry);
        }
    } else if (value.is_string()) {
        std::string_view rest = value.get_ref<const std::string&>();
        while (!rest.empty()) {
            // find gives npos for the last piece, and min turns that into the length of the rest.
            // For "12, ,15" the pieces taken are "12" and "15".
            const std::size_t comma = std::min(rest.find(','), rest.size());
            const std::string piece = trim(rest.substr(0, comma));
            if (!piece.empty()) {
                take(nlohmann::json(piece));
            }
            // Steps over the comma too, but after the last piece there is none, and removing more
            // than the view holds is undefined.
            rest.remove_prefix(std::min(comma + 1, rest.size()));
        }
    } else {
        // Null and records arrive here as well, so each take has to refuse the kinds it does not
        // want.
        take(value);
    }
}

}  // namespace

std::string idKey(Id id) {
    return std::to_string(id);
}

std::optional<Id> readId(const nlohmann::json& value) {
    return member::idValue(value);
}

namespace member {

bool has(const nlohmann::json& record, std::string_view key) {
    return !field(record, key).is_null();
}

std::string text(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json& value = field(record, key);
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // A number beyond what a double holds exactly is no text a server means ("1e+308").
    if (!value.is_number() || std::abs(value.get<double>()) > kLargestId) {
        // Booleans, lists, records and null also read as "".
        return std::string();
    }
    return textForm(value);
}

std::optional<std::string> optionalText(const nlohmann::json& record, std::string_view key) {
    if (!has(record, key)) {
        return std::nullopt;
    }
    // A member that is given but is no text or number, such as true, yields "" here and not none.
    return text(record, key);
}

double number(const nlohmann::json& record, std::string_view key, double fallback) {
    return optionalNumber(record, key).value_or(fallback);
}

std::optional<double> optionalNumber(const nlohmann::json& record, std::string_view key) {
    std::optional<double> value = tonumber(field(record, key));
    // Infinity would be clamped to the upper bound and pass for a real figure, and NaN would slip
    // through clamp into the integer cast.
    if (value && !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::int64_t whole(const nlohmann::json& record, std::string_view key, std::int64_t low,
                   std::int64_t high, std::int64_t fallback) {
    return optionalWhole(record, key, low, high).value_or(fallback);
}

std::optional<std::int64_t> optionalWhole(const nlohmann::json& record, std::string_view key,
                                          std::int64_t low, std::int64_t high) {
    std::optional<double> value = optionalNumber(record, key);
    if (!value) {
        return std::nullopt;
    }
    // Clamping has to come before the cast, because casting a double outside the integer's range
    // is undefined. trunc cuts towards zero, so -2.7 becomes -2. `low` must not be above `high`,
    // and both should be exact as doubles.
    const double kept =
        std::clamp(std::trunc(*value), static_cast<double>(low), static_cast<double>(high));
    return static_cast<std::int64_t>(kept);
}

bool flag(const nlohmann::json& record, std::string_view key) {
    const nlohmann::json& value = field(record, key);
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    // Any number but 0 is true, negative ones included; a text that is no number, such as "yes",
    // is false.
    std::optional<double> number = tonumber(value);
    return number && *number != 0;
}

std::optional<Id> idValue(const nlohmann::json& value) {
    if (!value.is_number() && !value.is_string()) {
        return std::nullopt;
    }
    std::optional<double> number = tonumber(value);
    // 12.0 passes as 12, while 0, 12.5 and anything above 2^53 do not. NaN fails the last test, as
    // it never equals itself.
    if (!number || *number < 1 || *number > kLargestId || std::trunc(*number) != *number) {
        return std::nullopt;
    }
    return static_cast<Id>(*number);
}

std::optional<Id> id(const nlohmann::json& record, std::string_view key) {
    return idValue(field(record, key));
}

std::vector<Id> idList(const nlohmann::json& record, std::string_view key) {
    std::vector<Id> ids;
    // Entries that are no id are dropped without notice; order and duplicates stay, so "3,x,3"
    // gives 3 and 3.
    eachListed(field(record, key), [&ids](const nlohmann::json& entry) {
        if (std::optional<Id> id = idValue(entry)) {
            ids.push_back(*id);
        }
    });
    return ids;
}

std::vector<std::string> textList(const nlohmann::json& record, std::string_view key) {
    std::vector<std::string> texts;
    eachListed(field(record, key), [&texts](const nlohmann::json& entry) {
        // Numbers are turned into text so that 5 and "5" can match when compared. An empty text
        // inside a list is kept, though one between commas is not.
        if (entry.is_string() || entry.is_number()) {
            texts.push_back(textForm(entry));
        }
    });
    return texts;
}

std::int64_t amount(const nlohmann::json& record, std::string_view key) {
    return whole(record, key, -kLargestAmount, kLargestAmount, 0);
}

std::int64_t count(const nlohmann::json& record, std::string_view key) {
    return whole(record, key, 0, kLargestCount, 0);
}

const nlohmann::json& object(const nlohmann::json& record, std::string_view key) {
    // Static, so the reference returned stays valid after the call; otherwise the result points
    // into `record` and lives only as long as it does.
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json& value = field(record, key);
    return value.is_object() ? value : empty;
}

}  // namespace member

// Only prints the notice. `leftOut` is the number of entries dropped, not the length of the whole
// list.
void sayLeftOut(std::string_view what, std::size_t leftOut) {
    print(std::string(what) + ": " + std::to_string(leftOut) + " entries past the first " +
          std::to_string(kLongestList) + " left out");
}

}  // namespace records
