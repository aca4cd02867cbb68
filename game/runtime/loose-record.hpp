#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Helpers for loosely typed records (server replies, the player and content records, page
// params): members may be missing, and numbers and ids arrive as numbers or as texts.

// The member under key, or null when the record lacks it or is not a record at all.
const nlohmann::json& field(const nlohmann::json& record, std::string_view key);

// True when the value counts as given: not null and not false (0 and "" count as given).
bool isSet(const nlohmann::json& value);

// A number, or a text that reads as a decimal number (blanks around it allowed); else nothing.
std::optional<double> tonumber(const nlohmann::json& value);

// The value as a number, or fallback when it does not read as one.
double num(const nlohmann::json& value, double fallback = 0);

// The number's whole part held within [low, high]: server numbers can be anything, and an int
// cast of one out of range is undefined. Low for a value that is not a number.
int wholeWithin(double value, int low, int high);

// The number as a record value: a whole number as an integer, so it reads and prints as one.
nlohmann::json numberValue(double value);

// An id as text whether it came as a number (5 and 5.0 give "5") or a text; "" for anything else.
std::string idText(const nlohmann::json& value);

// True when both are ids with the same text; an absent id equals nothing.
bool idEq(const nlohmann::json& a, const nlohmann::json& b);

// The value's text form: texts as they are, numbers as number text, "true"/"false", "nil" for
// null, and an identifying text such as "table: 0x55d0c0" for records and lists.
std::string textForm(const nlohmann::json& value);

// The value as a player reads it: texts as they are, numbers as number text, "true"/"false";
// nothing for null, records, lists and numbers beyond the finite, whose text forms name no value.
std::string shownText(const nlohmann::json& value);

// Calls visit(key, value) for every member in iteration order: lists by position (keys 1 to n),
// other records by key; stops early when visit returns true.
template <class Visit>
void eachMember(const nlohmann::json& record, Visit visit) {
    if (record.is_array()) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (visit(nlohmann::json(i + 1), record[i])) {
                return;
            }
        }
    } else if (record.is_object()) {
        for (const auto& [key, value] : record.items()) {
            if (visit(nlohmann::json(key), value)) {
                return;
            }
        }
    }
}

// The values' text forms joined by the separator; nothing for an empty record (so a request
// parameter built from an empty selection is left out).
std::optional<std::string> implode(std::string_view separator, const nlohmann::json& list);

// The record's keys as texts; empty for anything that is not a record.
std::vector<std::string> array_keys(const nlohmann::json& record);
