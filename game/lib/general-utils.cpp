/*
 * Turns loosely typed JSON, text and times into display text, keys and counts, and builds lists
 * with aligned columns. Most of the record helpers walk through eachMember, so lists and objects
 * read alike, list positions start at 1, and a scalar or null acts as an empty record. For a list,
 * tableList first measures the columns over all rows, then lets the list view build each row
 * against those widths, and last applies any armed scroll restore.
 */
#include "lib/general-utils.hpp"

#include "engine/runtime.hpp"
#include "lib-game-utils.hpp"
#include "lib/loose-record.hpp"
#include "lib/util.hpp"
#include "model-content.hpp"
#include "protocol/number_text.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Blanks, tabs, line feeds, carriage returns, vertical tabs and form feeds.
bool isBlank(char c) {
    // Without the cast, a byte above 127 could arrive as a negative char, for which std::isspace
    // is undefined.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string numberText(double value) {
    return protocol::numberText(value);
}

// Calls visit(key, value) for every member in iteration order, lists keyed by position from 1;
// stops early when visit returns true.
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

}  // namespace

std::vector<std::string> explode(char separator, std::string_view text) {
    // A text of one character comes back whole, even when that character is the separator.
    if (text.size() == 1) {
        return {std::string(text)};
    }
    return util::explode(std::string_view(&separator, 1), text).value();
}

// An empty record gives nullopt, not an empty string. Testing the optional rather than the text's
// length also keeps the separator after a first member whose text is empty.
std::optional<std::string> implode(std::string_view separator, const nlohmann::json& list) {
    std::optional<std::string> joined;
    eachMember(list, [&](const nlohmann::json&, const nlohmann::json& value) {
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

std::string trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    // A text of blanks alone is used up by the first loop; the empty test keeps back() from being
    // called on an empty view.
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string toHidden(std::string_view text) {
    std::string hidden(text);
    for (char& c : hidden) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            c = '?';
        }
    }
    return hidden;
}

// The kind is tested because size() answers 1 for a JSON number, string or bool.
std::size_t count(const nlohmann::json& record) {
    return record.is_array() || record.is_object() ? record.size() : 0;
}

bool in_table(const nlohmann::json& value, const nlohmann::json& record) {
    bool found = false;
    eachMember(record, [&](const nlohmann::json&, const nlohmann::json& member) {
        // Returning the result stops the walk at the first match; otherwise a later member would
        // overwrite it. This is JSON equality, so the text "5" does not match the number 5.
        found = member == value;
        return found;
    });
    return found;
}

bool in_table_keys(const nlohmann::json& key, const nlohmann::json& record) {
    if (record.is_object()) {
        return key.is_string() && record.contains(key.get_ref<const std::string&>());
    }
    if (record.is_array() && key.is_number()) {
        // A list's keys are its whole positions from 1. For two members, 1 and 2 are keys, while
        // 0, 1.5 and 3 are not.
        double position = key.get<double>();
        return position >= 1 && position <= static_cast<double>(record.size()) &&
               position == std::floor(position);
    }
    return false;
}

// Compares text forms, unlike in_table, and gives the first match: a number for a list, a string
// for an object, null when nothing matches.
nlohmann::json get_table_key(const nlohmann::json& value, const nlohmann::json& record) {
    std::string wanted = textForm(value);
    nlohmann::json found;
    eachMember(record, [&](const nlohmann::json& key, const nlohmann::json& member) {
        if (textForm(member) == wanted) {
            found = key;
            return true;
        }
        return false;
    });
    return found;
}

std::vector<std::string> array_keys(const nlohmann::json& record) {
    std::vector<std::string> keys;
    eachMember(record, [&](const nlohmann::json& key, const nlohmann::json&) {
        keys.push_back(textForm(key));
        return false;
    });
    return keys;
}

std::string number_format(const nlohmann::json& n) {
    std::optional<double> value = tonumber(n);
    if (!value) {
        // Text that is no number passes through unchanged; other values without a number give an
        // empty string.
        return n.is_string() ? n.get<std::string>() : "";
    }
    std::string text = numberText(*value);
    std::size_t start = text.front() == '-' ? 1 : 0;
    std::size_t end = start;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    std::string grouped = text.substr(0, start);
    // A comma goes in where the digits left divide by three. For "1234567.5" that is before the 2
    // (six left) and before the 5 (three left), giving "1,234,567.5". The at > start test keeps
    // "123" from starting with a comma; the sign and the fraction stay outside the count.
    for (std::size_t at = start; at < end; ++at) {
        if (at > start && (end - at) % 3 == 0) {
            grouped += ',';
        }
        grouped += text[at];
    }
    return grouped.append(text, end);
}

std::int64_t adjusted_os_time() {
    std::int64_t device = engine::runtime().clock().osTime();
    std::optional<double> offset = tonumber(field(GameContent::info, "time_offset"));
    if (!offset) {
        return device;
    }
    // The offset is subtracted and the result rounded down: device time 1000 with offset 2.5 gives
    // 997.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(device) - *offset));
}

// Larger units push out the small ones: days drop minutes and seconds, hours drop seconds. 90061
// gives "1d1h" and 3725 gives "1h2m". The limits are strict, so exactly 3600 reads "60m". Zero or
// less gives an empty text.
std::string prettyTime(const nlohmann::json& seconds) {
    double r = num(seconds);
    std::string text;
    bool days = false;
    bool hours = false;
    if (r > 86400) {
        double d = std::floor(r / 86400);
        text += numberText(d) + "d";
        r -= d * 86400;
        days = true;
    }
    if (r > 3600) {
        double h = std::floor(r / 3600);
        text += numberText(h) + "h";
        r -= h * 3600;
        hours = true;
    }
    if (r > 60 && !days) {
        double m = std::floor(r / 60);
        text += numberText(m) + "m";
        r -= m * 60;
    }
    if (r > 0 && !days && !hours) {
        text += numberText(r) + "s";
    }
    return text;
}

std::string prettyTimeLong(const nlohmann::json& seconds, bool ago, int maxUnits) {
    double r = num(seconds);
    // An age of 0 would otherwise read as the bare word "ago".
    if (!(r > 0)) {
        // The negated test also catches negative spans and NaN.
        return "Just now!";
    }
    std::string text;
    bool days = false;
    bool hours = false;
    double m = 0;
    // Only a maxUnits of 1 limits anything: once a unit is written, the smaller ones are skipped,
    // so 5400 gives "1 hour ". Other values let every unit through.
    auto roomForUnit = [&] { return maxUnits != 1 || text.empty(); };
    if (r > 86400) {
        double d = std::floor(r / 86400);
        text += numberText(d) + (d == 1 ? " day " : " days ");
        r -= d * 86400;
        days = true;
    }
    if (r > 3600 && roomForUnit()) {
        double h = std::floor(r / 3600);
        text += numberText(h) + (h == 1 ? " hour " : " hours ");
        r -= h * 3600;
        hours = true;
    }
    if (r > 60 && !days && roomForUnit()) {
        m = std::floor(r / 60);
        text += numberText(m) + (m == 1 ? " minute " : " minutes ");
        r -= m * 60;
    }
    // Seconds appear only below three minutes: 125 gives "2 minutes 5 seconds ", 185 just "3
    // minutes ". The closing blank stays when "ago" is not added.
    if (r > 0 && !days && !hours && m < 3 && roomForUnit()) {
        text += numberText(r) + " seconds ";
    }
    if (ago) {
        text += "ago";
    }
    return text;
}

// Null is accepted, so callers can pass the result of lock() unchecked. The answer is true either
// way.
bool killGroup(const engine::display::ObjectPtr& object) {
    if (object) {
        object->removeSelf();
    }
    return true;
}

namespace {

namespace display = engine::display;

struct Column {
    std::string key;
    double width = 0;
};

// Every column as wide as its widest cell, in the order the first row gives them.
std::vector<Column> columnsOf(const std::vector<tableView::RowRecord>& rows) {
    std::vector<Column> columns;
    for (const auto& row : rows) {
        for (const auto& [key, cell] : row) {
            auto it = std::find_if(columns.begin(), columns.end(),
                                   [&key = key](const Column& c) { return c.key == key; });
            if (it == columns.end()) {
                // Inserting may move the vector's storage, so the iterator is taken from insert. A
                // key first met in a later row goes to the end.
                it = columns.insert(columns.end(), Column{key, 0});
            }
            it->width = std::max(it->width, cell->contentWidth());
        }
    }
    return columns;
}

display::ObjectPtr buildTableRow(const tableView::RowRecord& record,
                                 const std::vector<Column>& columns, double padding) {
    auto group = display::newGroup();
    for (const auto& [key, cell] : record) {
        // The offset sums the columns before this one, not the cells before it, so a row lacking a
        // cell leaves a gap and stays aligned. Widths 40.6 and 25 with padding 10 put the third
        // column at 50 + 35 = 85.
        double left = 0;
        for (const auto& column : columns) {
            if (column.key == key) {
                break;
            }
            left += std::floor(column.width) + padding;
        }
        cell->setAnchor(0, 0);
        // Half the height up from 0, so cells of different heights share one centre line.
        cell->setPosition(left, -cell->contentHeight() / 2);
        group->insert(cell);
    }
    double half = std::floor(padding / 2);
    display::newRect(group.get(), 0, -half, group->width(), half)->setFillColor({0, 0, 0, 0});
    group->setAnchor(0, 0);
    group->setPosition(0, 0);
    // Measured before the last rectangle joins the group. Cells 20 high with padding 10 give a
    // transparent area 30 high.
    double width = group->width(), height = group->height() + padding;
    display::newRect(group.get(), 0, -height / 2, width, height)->setFillColor({0, 0, 0, 0});
    return group;
}

}  // namespace

std::shared_ptr<display::Group> tableList(std::vector<tableView::RowRecord> rows,
                                          const TableListOptions& options) {
    // Must come before the rows are moved into the list options below. The callback keeps its own
    // copy of the columns, so it does not depend on this call's locals.
    auto columns = columnsOf(rows);
    tableView::ListViewOptions list;
    list.data = std::move(rows);
    list.callback = [columns, padding = options.padding](const tableView::RowRecord& record) {
        return buildTableRow(record, columns, padding);
    };
    list.onRelease = options.onRelease
                         ? options.onRelease
                         : display::Listener([](const display::TouchEvent&) { return false; });
    list.top = options.top.value_or(list.top);
    list.bottom = options.bottom.value_or(list.bottom);
    list.horizontal_scroll = options.horizontal_scroll;
    auto group = display::newGroup();
    // The list has to be the group's first child before CheckDoScroll runs, because that is where
    // the check looks for it.
    group->insert(tableView::newList(std::move(list)));
    GameUtils::CheckDoScroll(group);
    return group;
}
