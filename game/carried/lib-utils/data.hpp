#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/network.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"
#include "runtime/text-pieces.hpp"

// The older global utilities' rounding, texts, tables, time texts and reply parser. Where the
// older edition behaves as the live one, the live function is used.
namespace carried::lib_utils {

using ::adjusted_os_time;
using ::array_keys;
using ::count;
using ::explode;
using ::get_table_key;
using ::implode;
using ::in_table;
using ::in_table_keys;
using ::number_format;
using ::trim;

// Halves round up: floor(value x 10^places + 0.5) / 10^places, places 0 or less meaning none.
double round(double value, int places = 0);
// 0 for a negative value, the value itself (not floored) otherwise.
double floor0(double value);

// Every ASCII letter and digit as "?"; every other byte stays.
std::string toHidden(std::string_view text);
// The first byte upper-cased when it is a to z; an absent text gives "".
std::string capitalize(const nlohmann::json& text);

// The sum of count over the record's values.
std::size_t nested_count(const nlohmann::json& record);
// Empties the record in place, the records inside it first. Returns true.
bool killTable(nlohmann::json& record);
// Forgets a loaded module so that its next load runs it again; the loader is the host's.
void unrequire(const std::string& name);

// The server records' unset time.
std::string zeroTime();

// The short duration text: days "d", hours "h", minutes "m" when no days were written, and the
// seconds left whenever no hours were written (one day and a second read 1d1s).
std::string prettyTime(const nlohmann::json& seconds);

// The long duration text: "Just now!" below 0; always the plural unit words, each between blanks;
// first_only keeps to the first of days, hours and minutes (the seconds do not look at it).
std::string prettyTimeLong(const nlohmann::json& seconds, bool ago = false,
                           bool first_only = false);

// The payload of a checked reply; {success 0, "No response from server", was_nil true} for a
// body that is not JSON or has no payload, {success 0, "Invalid response from server"} for one
// that fails its check. Never throws.
nlohmann::json parse_async_response(const engine::network::Response& event);

}  // namespace carried::lib_utils
