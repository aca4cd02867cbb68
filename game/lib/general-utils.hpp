#pragma once

#include "engine/display.hpp"
#include "lib/tableView.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Texts, tables and numbers. Records iterate in their fixed order: lists by position (keys 1 to
// n), other records by key.

// The pieces of text between the separators, empty pieces kept; a one-character text is
// returned whole, even when it is the separator.
std::vector<std::string> explode(char separator, std::string_view text);

// The values' text forms joined by the separator; nothing for an empty record (so a request
// parameter built from an empty selection is left out).
std::optional<std::string> implode(std::string_view separator, const nlohmann::json& list);

// The text without leading and trailing white space.
std::string trim(std::string_view text);

// Every ASCII letter and digit replaced by "?".
std::string toHidden(std::string_view text);

// The number of members of a record or list; 0 for anything else.
std::size_t count(const nlohmann::json& record);

// True when some member's value equals value; numbers and texts never equal each other.
bool in_table(const nlohmann::json& value, const nlohmann::json& record);

// True when the record has a member under key: a text key for records, a position 1 to n for
// lists; numbers and texts are not converted.
bool in_table_keys(const nlohmann::json& key, const nlohmann::json& record);

// The first key whose value has the same text form as value (5 matches "5"); null when none.
nlohmann::json get_table_key(const nlohmann::json& value, const nlohmann::json& record);

// The record's keys as texts; empty for anything that is not a record.
std::vector<std::string> array_keys(const nlohmann::json& record);

// The number (or numeric text) with "," between each group of three digits of its leading
// digits; a text that is not a number is returned as it is, anything else gives "".
std::string number_format(const nlohmann::json& n);

// The estimated server time in whole seconds: device time minus the content record's
// time_offset, or device time until that offset is known.
std::int64_t adjusted_os_time();

// The short time text with at most two units, for instance 1d4h, 2h15m, 5m30s.
std::string prettyTime(const nlohmann::json& seconds);

// The long time text, for instance "2 hours 5 minutes ago"; maxUnits 1 keeps the largest unit.
std::string prettyTimeLong(const nlohmann::json& seconds, bool ago = false, int maxUnits = 2);

// Destroys a display object or group with everything in it, deepest first; nothing for an
// object already gone. Every removal of a page, modal, bubble or indicator goes through it.
bool killGroup(const engine::display::ObjectPtr& object);

struct TableListOptions {
    double padding = 6;
    bool horizontal_scroll = false;
    // The row tap; none does nothing.
    engine::display::Listener onRelease;
    // Absent: the list view's own defaults.
    std::optional<double> top, bottom;
};

// A group whose first child is a scrolling list of the rows: each row's cells side by side in
// columns as wide as their widest cell, centred on one line, as tall as the tallest cell plus the
// padding. An armed scroll restore moves the list back at once (GameUtils::CheckDoScroll).
std::shared_ptr<engine::display::Group> tableList(std::vector<tableView::RowRecord> rows,
                                                  const TableListOptions& options = {});
