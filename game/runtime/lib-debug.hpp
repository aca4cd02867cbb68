#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

// Debug switches (all off unless the developer file turns them on) and the console dumps.

extern bool debug_devmode;
extern bool debug_enterprise;
extern bool debug_api_urls;
extern bool debug_backtrack;
extern bool debug_memory;
extern bool debug_console_mode;
extern bool debug_sql;
extern bool debug_system_info;
extern bool debug_time;
extern bool debug_quiet_mode;
extern bool debug_store;
extern bool debug_taplisteners;
extern bool debug_bg;
extern bool debug_taptester;
extern bool debug_fonts;
extern bool debug_leaks;
extern bool debug_earn;
extern bool debug_taps;
extern bool debug_map;
extern bool debug_show_grid;
extern bool debug_position_grid;
extern bool debug_zoom;
extern bool debug_invisible;
extern bool debug_step_through_api;
extern bool debug_facebook;
extern bool debug_ads;
extern bool debug_text;

// Turns every switch off.
void resetDebugSwitches();

// The switch of that name; nullptr for a name that is not a switch.
bool* debugSwitch(std::string_view name);

// Applies the developer file: a JSON record of switch names and true or false. A missing file
// changes nothing; a malformed one changes nothing and says why in one line on stderr.
void loadDeveloperModule(const std::filesystem::path& file);

// True for the member names whose values never reach the console (passwords, tokens, keys): the
// one list of protocol::isSecretName.
bool isSecretKey(std::string_view key);

// A member's value as the dumps write it: its text form, or a mask for a secret.
std::string memberValueText(std::string_view key, const nlohmann::json& value);

// One line on the console.
void print(std::string_view line);

using DumpTitle = std::optional<std::string_view>;

// Prints the value: with a title, between "**title**" and "____"; a record one "key - value"
// line per member. Never raises; secrets are masked.
void dump(const nlohmann::json& value, DumpTitle title = std::nullopt);

// As dump, descending into nested records; with as_text the text is returned and nothing is
// printed, else the text is printed and "" returned.
std::string rdump(const nlohmann::json& value, DumpTitle title = std::nullopt,
                  bool as_text = false);

// The device and display information: build, model, platform, content and pixel sizes, the
// content units per pixel, the origin, Android's display density and the orientation. What the
// platform does not tell is absent.
nlohmann::json systemInfo();
// Prints it under "System Info".
void printSystemInfo();

// Prints every font name that texts can ask for, one per line.
void printFontNames();

// The record's keys in iteration order joined by the separator; "" for an empty record.
std::string key_implode(std::string_view separator, const nlohmann::json& map);

namespace debug_detail {

std::string identifyingText(const void* address);

// Any value as something the dumps can print: handles to records by their record, what converts
// to JSON as JSON, anything else by its identifying text.
template <class T>
nlohmann::json dumpable(const T& value) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? nlohmann::json(value) : nlohmann::json();
    } else if constexpr (std::is_pointer_v<T> || requires {
                             value.get();
                             *value;
                         }) {
        return value ? dumpable(*value) : nlohmann::json();
    } else if constexpr (std::is_constructible_v<nlohmann::json, const T&>) {
        try {
            return nlohmann::json(value);
        } catch (...) {
            return identifyingText(&value);
        }
    } else {
        return identifyingText(&value);
    }
}

}  // namespace debug_detail

template <class T>
requires(!std::is_same_v<T, nlohmann::json>) void dump(const T& value,
                                                       DumpTitle title = std::nullopt) {
    dump(debug_detail::dumpable(value), title);
}

template <class T>
requires(!std::is_same_v<T, nlohmann::json>) std::string
    rdump(const T& value, DumpTitle title = std::nullopt, bool as_text = false) {
    return rdump(debug_detail::dumpable(value), title, as_text);
}
