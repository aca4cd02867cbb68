/*
 * Rounds numbers, shapes texts and durations, walks nested JSON records and turns a network reply
 * into a payload or an error record. No function keeps state between calls. Both duration texts
 * take units off a running remainder through takeUnits, largest unit first, so the order of their
 * steps matters.
 */
#include "carried/lib-utils/data.hpp"

#include <cctype>
#include <cmath>

#include "carried/hooks.hpp"
#include "protocol/number_text.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

namespace carried::lib_utils {

double round(double value, int places) {
    if (places > 0) {
        double shift = std::pow(10.0, places);
        return std::floor(value * shift + 0.5) / shift;
    }
    // Halves go towards positive infinity, unlike std::round: 2.5 gives 3 and -2.5 gives -2.
    return std::floor(value + 0.5);
}

double floor0(double value) {
    return value < 0 ? 0 : value;
}

std::string toHidden(std::string_view text) {
    std::string hidden(text);
    for (char& c : hidden) {
        // The cast is needed because isalnum is undefined for negative values, which bytes above
        // 127 can be where char is signed.
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            c = '?';
        }
    }
    return hidden;
}

std::string capitalize(const nlohmann::json& text) {
    std::string shown = text.is_null() ? std::string() : textForm(text);
    if (!shown.empty() && shown.front() >= 'a' && shown.front() <= 'z') {
        shown.front() = static_cast<char>(shown.front() - 'a' + 'A');
    }
    return shown;
}

std::size_t nested_count(const nlohmann::json& record) {
    std::size_t total = 0;
    if (record.is_array() || record.is_object()) {
        for (const auto& value : record) {
            // Looks one level down only, and the record's own entries are not added to the total.
            total += count(value);
        }
    }
    return total;
}

bool killTable(nlohmann::json& record) {
    if (record.is_array() || record.is_object()) {
        for (auto& value : record) {
            killTable(value);
        }
        record.clear();
    }
    return true;
}

void unrequire(const std::string& name) {
    callHook("unrequire", name);
}

std::string zeroTime() {
    return "943941600";
}

namespace {

// Appends the whole units in s followed by the word, takes them off s and returns their number.
double takeUnits(double& s, double unit, const char* word, std::string& text) {
    double n = std::floor(s / unit);
    text += protocol::numberText(n) + word;
    s -= n * unit;
    return n;
}

}  // namespace

std::string prettyTime(const nlohmann::json& seconds) {
    double s = num(seconds);
    std::string text;
    bool days = false, hours = false;
    // The comparisons are strict, so an exact unit is written in the next smaller one: 86400 reads
    // 24h, 3600 reads 60m and 60 reads 60s. Zero or less gives an empty text.
    if (s > 86400) {
        takeUnits(s, 86400, "d", text);
        days = true;
    }
    if (s > 3600) {
        takeUnits(s, 3600, "h", text);
        hours = true;
    }
    // Days suppress minutes and hours suppress seconds: 90061 seconds leave 61 after 1d1h, and
    // nothing more is written.
    if (s > 60 && !days) {
        takeUnits(s, 60, "m", text);
    }
    if (s > 0 && !hours) {
        text += protocol::numberText(s) + "s";
    }
    return text;
}

std::string prettyTimeLong(const nlohmann::json& seconds, bool ago, bool first_only) {
    double s = num(seconds);
    if (s < 0) {
        return "Just now!";
    }
    std::string text;
    bool days = false, hours = false;
    double minutes = 0;
    // Evaluated at each call, so it sees what earlier steps have written to the text.
    auto room = [&] { return !first_only || text.empty(); };
    if (s > 86400) {
        takeUnits(s, 86400, " days ", text);
        days = true;
    }
    if (s > 3600 && room()) {
        takeUnits(s, 3600, " hours ", text);
        hours = true;
    }
    if (s > 60 && !days && room()) {
        minutes = takeUnits(s, 60, " minutes ", text);
    }
    // Seconds appear only beside fewer than 3 minutes: 150 gives "2 minutes 30 seconds ", while
    // 200 gives "3 minutes " and drops the other 20.
    if (s > 0 && !days && !hours && minutes < 3) {
        text += protocol::numberText(s) + " seconds ";
    }
    return ago ? text + "ago" : text;
}

nlohmann::json parse_async_response(const engine::network::Response& event) {
    // With exceptions off, a malformed body yields a discarded value, which is not an object, so
    // it takes the same exit as a reply without a payload. This copy only tests the form; the
    // payload returned comes from validate_sig, which reads the raw text.
    auto decoded = nlohmann::json::parse(event.text, nullptr, false);
    if (!decoded.is_object() || !decoded.contains("payload")) {
        return {{"success", 0}, {"error", "No response from server"}, {"was_nil", true}};
    }
    auto checked = NetworkApi::validate_sig(event.text);
    if (!checked.ok()) {
        return {{"success", 0}, {"error", "Invalid response from server"}};
    }
    return std::move(checked.payload);
}

}  // namespace carried::lib_utils
