/*
 * Keeps a table of debug switches and turns JSON values into dumps for the console or the stage.
 * load checks the edits first, then writes each switch either into the app's live global or into
 * the module's own record, and switchValue reads from the same two places. The console dumps share
 * one text builder with three forms and differ in how the text goes out. vdump draws the members
 * itself and leaves its last y in the shared state.
 */
#include "carried/lib/debug-utils.hpp"

#include "engine/display.hpp"
#include "protocol/number_text.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"

#include <cmath>
#include <ctime>
#include <functional>
#include <iostream>
#include <stdexcept>

namespace carried::framework::debug {
namespace {

using nlohmann::json;

// Deeper records are shown by their text form only, so a hostile record cannot exhaust the stack.
constexpr int kMaxDepth = 32;

enum class Form { plain, nested, typed };

const Switch* findSwitch(std::string_view name) {
    for (const Switch& entry : switches()) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

void set(std::string_view name, const json& value) {
    if (bool* live = ::debugSwitch(name)) {
        *live = value.get<bool>();
    } else {
        state().own[std::string(name)] = value;
    }
}

// Runs to the end before load writes anything, so one bad entry leaves the switches as they were.
// The JSON types must be the same: 1 or null for a boolean switch is refused, and so is a list for
// debug_start_page_params.
void checkEdits(const json& edits) {
    if (!edits.is_object()) {
        throw std::invalid_argument("expected a record of debug switches");
    }
    for (const auto& [name, value] : edits.items()) {
        const Switch* entry = findSwitch(name);
        if (entry == nullptr) {
            throw std::invalid_argument("unknown switch \"" + name + "\"");
        }
        if (value.type() != entry->value.type()) {
            throw std::invalid_argument("\"" + name + "\" takes a value like its default");
        }
    }
}

std::string typeName(const json& value) {
    switch (value.type()) {
        case json::value_t::string:
            return "string";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "number";
        case json::value_t::boolean:
            return "boolean";
        case json::value_t::object:
        case json::value_t::array:
            return "table";
        case json::value_t::binary:
            return "userdata";
        case json::value_t::null:
        case json::value_t::discarded:
            break;
    }
    return "nil";
}

// Each member with its key as the dumps write it: a list's position counts from 1.
void eachEntry(const json& table, const std::function<void(const std::string&, const json&)>& fn) {
    if (table.is_array()) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            fn(std::to_string(i + 1), table[i]);
        }
    } else if (table.is_object()) {
        for (const auto& [key, value] : table.items()) {
            fn(key, value);
        }
    }
}

// For a member a holding a record with b = 1, the nested form writes a's line, then two blanks and
// b's line. The blanks are added once per nested record, so they set in its first line, not the
// later ones.
std::string memberLines(const json& table, Form form, int depth) {
    std::string text;
    eachEntry(table, [&](const std::string& key, const json& value) {
        text.append(key).append(" - ").append(::memberValueText(key, value));
        if (form == Form::typed) {
            text.append(" : ").append(typeName(value));
        }
        text += '\n';
        // Stops at a secret key, whose members would otherwise be printed under their own names,
        // and at the depth limit, where the member's own line is all that appears.
        if (form == Form::nested && value.is_structured() && !isSecretKey(key) &&
            depth < kMaxDepth) {
            text.append("  ").append(memberLines(value, form, depth + 1));
        }
    });
    return text;
}

std::string dumpText(const json& value, DumpTitle title, Form form) {
    std::string text;
    if (title) {
        text.append("**").append(*title).append("**\n");
    }
    if (value.is_structured()) {
        text += memberLines(value, form, 0);
    } else {
        text += textForm(value);
        if (form == Form::typed && !value.is_null()) {
            text.append(" : ").append(typeName(value));
        }
    }
    if (title) {
        text += "\n____";
    }
    return text;
}

void printFlushed(std::string_view text) {
    print(text);
    std::cout.flush();
}

}  // namespace

// Built once on first use, so pointers into it stay valid. Each default also fixes the type an
// edit must have, and a row added here is enough for load and switchValue to know a new switch.
const std::vector<Switch>& switches() {
    static const std::vector<Switch> table = {
        {"debug_devmode", false},
        {"debug_earn", false},
        {"debug_enterprise", false},
        {"debug_taps", false},
        {"debug_fonts", false},
        {"debug_map", false},
        {"debug_ads", false},
        {"debug_backtrack", false},
        {"debug_api_urls", false},
        {"debug_show_grid", false},
        {"debug_position_grid", false},
        {"debug_memory", false},
        {"debug_facebook", false},
        {"debug_bg", false},
        {"debug_console_mode", false},
        {"debug_sql", false},
        {"debug_system_info", false},
        {"debug_zoom", false},
        {"debug_time", false},
        {"debug_quiet_mode", false},
        {"debug_store", false},
        {"debug_spins", false},
        {"debug_taptester", false},
        {"debug_playpage", false},
        {"debug_font_names", false},
        {"debug_start_page", ""},
        {"debug_start_page_params", json::object()},
    };
    return table;
}

State& state() {
    static State current;
    return current;
}

void reset() {
    state() = State{};
}

void load(const json& edits) {
    checkEdits(edits);
    // Visits the whole table, not just the edits, so loading again without edits puts earlier ones
    // back to their defaults.
    for (const Switch& entry : switches()) {
        set(entry.name, edits.value(std::string(entry.name), entry.value));
    }
    // Has to follow the loop, which would otherwise set debug_earn again; it also wins over an
    // edit that turns debug_earn off.
    if (debug_enterprise) {
        debug_earn = true;
    }
}

json switchValue(std::string_view name) {
    if (findSwitch(name) == nullptr) {
        return nullptr;
    }
    if (const bool* live = ::debugSwitch(name)) {
        return *live;
    }
    return field(state().own, name);
}

bool dump(const json& value, DumpTitle title) {
    if (value == "trace") {
        printFlushed(exceptionTraceback());
        return true;
    }
    printFlushed(dumpText(value, title, Form::plain));
    return false;
}

std::string rdump(const json& value, DumpTitle title, bool as_text) {
    std::string text = dumpText(value, title, Form::nested);
    if (as_text) {
        return text;
    }
    printFlushed(text);
    return "";
}

void tdump(const json& value, DumpTitle title) {
    print(dumpText(value, title, Form::typed));
}

void vdump(const json& value) {
    auto& stage = engine::display::stage();
    double& offset = state().debug_offset;
    // A reference into the state, set back on each call: the first member is drawn at 25, the
    // second at 40. A lone value has no members and is drawn at 10 by the last call, which for a
    // record or list adds an empty text.
    offset = 10;
    eachEntry(value, [&](const std::string& key, const json& member) {
        offset += 15;
        print(protocol::numberText(offset));
        engine::display::newText(&stage, key + " - " + ::memberValueText(key, member), 10, offset,
                                 engine::display::kSystemFont, 10);
    });
    engine::display::newText(&stage, value.is_structured() ? "" : textForm(value), 10, offset,
                             engine::display::kSystemFont, 8);
}

void show_position_grid() {
    auto& stage = engine::display::stage();
    const double width = stage.contentWidth();
    const double height = stage.contentHeight();
    if (!(width > 0) || !(height > 0)) {
        return;
    }
    // 320 x 480 gives 15 rows of 32, as high as the columns are wide; 480 x 320 gives 6 rows of
    // about 53 against columns of 48. A height under a tenth of the width gives 0 rows, and the
    // row loop does not run.
    const int rows = static_cast<int>(std::floor(height / width * 10));
    for (int i = 1; i <= 9; ++i) {
        engine::display::newLine(&stage, width / 10 * i, 0, width / 10 * i, height);
    }
    for (int j = 1; j < rows; ++j) {
        engine::display::newLine(&stage, 0, height / rows * j, width, height / rows * j);
    }
}

// Spins instead of resting, since a resting thread uses no processor time. The clock counts the
// whole process, so other busy threads shorten the wait.
void sleep(double seconds) {
    const std::clock_t start = std::clock();
    // Without a processor clock both readings would be -1 and their difference 0, so the loop
    // below would not end.
    if (start == static_cast<std::clock_t>(-1)) {
        return;
    }
    while (static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC <= seconds) {
    }
}

std::string implode(std::string_view separator, const json& list) {
    return ::implode(separator, list).value_or("");
}

std::string key_implode(std::string_view separator, const json& table) {
    return ::key_implode(separator, table);
}

}  // namespace carried::framework::debug
