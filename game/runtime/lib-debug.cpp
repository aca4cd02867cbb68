/*
 * Keeps the debug switches as plain global flags and turns JSON values into console text. One
 * table pairs each switch's name with the address of its flag, and resetting, lookup by name and
 * the developer file all work through it. The dumps build their whole text before anything is
 * printed, and each record member passes through memberValueText on the way, which is where
 * secrets are masked.
 */
#include "lib-debug.hpp"

#include "engine/diagnostics.hpp"
#include "engine/display.hpp"
#include "engine/system.hpp"

#include "protocol/settings.hpp"
#include "runtime/device.hpp"
#include "runtime/loose-record.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

bool debug_devmode = false;
bool debug_enterprise = false;
bool debug_api_urls = false;
bool debug_backtrack = false;
bool debug_memory = false;
bool debug_console_mode = false;
bool debug_sql = false;
bool debug_system_info = false;
bool debug_time = false;
bool debug_quiet_mode = false;
bool debug_store = false;
bool debug_taplisteners = false;
bool debug_bg = false;
bool debug_taptester = false;
bool debug_fonts = false;
bool debug_leaks = false;
bool debug_earn = false;
bool debug_taps = false;
bool debug_map = false;
bool debug_show_grid = false;
bool debug_position_grid = false;
bool debug_zoom = false;
bool debug_invisible = false;
bool debug_step_through_api = false;
bool debug_facebook = false;
bool debug_ads = false;
bool debug_text = false;

namespace {

struct Switch {
    std::string_view name;
    bool* value;
};

// A new flag needs an entry here as well as its definition: without one it cannot be found by
// name, the developer file naming it is refused whole, and resetDebugSwitches leaves it as it was.
const std::array kSwitches = {
    Switch{"debug_devmode", &debug_devmode},
    Switch{"debug_enterprise", &debug_enterprise},
    Switch{"debug_api_urls", &debug_api_urls},
    Switch{"debug_backtrack", &debug_backtrack},
    Switch{"debug_memory", &debug_memory},
    Switch{"debug_console_mode", &debug_console_mode},
    Switch{"debug_sql", &debug_sql},
    Switch{"debug_system_info", &debug_system_info},
    Switch{"debug_time", &debug_time},
    Switch{"debug_quiet_mode", &debug_quiet_mode},
    Switch{"debug_store", &debug_store},
    Switch{"debug_taplisteners", &debug_taplisteners},
    Switch{"debug_bg", &debug_bg},
    Switch{"debug_taptester", &debug_taptester},
    Switch{"debug_fonts", &debug_fonts},
    Switch{"debug_leaks", &debug_leaks},
    Switch{"debug_earn", &debug_earn},
    Switch{"debug_taps", &debug_taps},
    Switch{"debug_map", &debug_map},
    Switch{"debug_show_grid", &debug_show_grid},
    Switch{"debug_position_grid", &debug_position_grid},
    Switch{"debug_zoom", &debug_zoom},
    Switch{"debug_invisible", &debug_invisible},
    Switch{"debug_step_through_api", &debug_step_through_api},
    Switch{"debug_facebook", &debug_facebook},
    Switch{"debug_ads", &debug_ads},
    Switch{"debug_text", &debug_text},
};

// The fixed length keeps the mask from showing how long the secret is.
constexpr std::string_view kMasked = "********";

// Deeper records are shown by their identifying text, so a hostile reply cannot exhaust the
// stack of a dump.
constexpr int kMaxDepth = 32;

// The match is exact, case included, and the result points at the live flag, so writing through it
// takes effect at once.
bool* findSwitch(std::string_view name) {
    auto it = std::find_if(kSwitches.begin(), kSwitches.end(),
                           [&](const Switch& entry) { return entry.name == name; });
    return it == kSwitches.end() ? nullptr : it->value;
}

// Why the developer file cannot be applied, or "" when every entry is a known switch set to
// true or false.
std::string developerFileFault(const nlohmann::json& switches) {
    if (!switches.is_object()) {
        return "expected a record of debug switches";
    }
    for (const auto& [name, value] : switches.items()) {
        if (!findSwitch(name)) {
            return "unknown switch \"" + name + "\"";
        }
        // No conversion is made: 1 or "true" is refused just like any other value that is not a
        // boolean.
        if (!value.is_boolean()) {
            return "\"" + name + "\" must be true or false";
        }
    }
    return "";
}

// Writes one line per member and, when recursive, the nested record's lines right after the
// member's own line. {"a":1,"b":{"c":2}} gives "a - 1", then "b - " with the text form of the
// inner record, then "  c - 2". The two spaces go before the nested text as a whole.
std::string recordText(const nlohmann::json& record, bool recursive, int depth) {
    std::string text;
    auto member = [&](std::string_view key, std::string_view keyText, const nlohmann::json& value) {
        text.append(keyText).append(" - ").append(memberValueText(key, value)).append("\n");
        // A record under a secret name is not entered, since its members would otherwise be
        // printed under their own harmless names.
        if (recursive && value.is_structured() && !isSecretKey(key) && depth < kMaxDepth) {
            text.append("  ").append(recordText(value, recursive, depth + 1));
        }
    };
    if (record.is_array()) {
        for (const nlohmann::json& value : record) {
            // List elements have no name, so they are looked up under an empty key and all share
            // the label "number".
            member("", "number", value);
        }
    } else {
        for (const auto& [key, value] : record.items()) {
            member(key, key, value);
        }
    }
    return text;
}

// A record's text already ends in a line break, so a titled record has a blank line before "____"
// while a plain value such as 5 has none. An empty title still counts as a title.
std::string dumpText(const nlohmann::json& value, DumpTitle title, bool recursive) {
    std::string text;
    if (title) {
        text.append("**").append(*title).append("**\n");
    }
    text += value.is_structured() ? recordText(value, recursive, 0) : textForm(value);
    if (title) {
        text += "\n____";
    }
    return text;
}

// Android's density bucket of an approximate dpi.
const char* densityName(double dpi) {
    // The limits are exclusive and must stay in ascending order, because the first one above the
    // dpi wins: 320 gives "xhdpi", and exactly 560 passes them all.
    constexpr std::array<std::pair<double, const char*>, 5> kBuckets = {
        {{140, "ldpi"}, {200, "mdpi"}, {280, "hdpi"}, {400, "xhdpi"}, {560, "xxhdpi"}}};
    for (const auto& [below, name] : kBuckets) {
        if (dpi < below) {
            return name;
        }
    }
    return "xxxhdpi";
}

void printFlushed(std::string_view text) {
    std::cout << text << '\n' << std::flush;
}

}  // namespace

void resetDebugSwitches() {
    for (const Switch& entry : kSwitches) {
        *entry.value = false;
    }
}

// Reads, parses and checks the whole file before touching a flag, so one bad entry leaves all
// switches unchanged. The error code overload of exists does not throw; a failed check counts as a
// missing file.
void loadDeveloperModule(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return;
    }
    auto ignored = [&](const std::string& why) {
        std::cerr << "DEV: ignored " << file.string() << ": " << why << '\n';
    };
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // A file that did not open also yields empty text, so it is told apart here from an empty
    // file, which fails later as invalid JSON.
    if (!in.is_open() || in.bad()) {
        ignored("cannot be read");
        return;
    }
    nlohmann::json switches;
    try {
        switches = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Gives only the byte position, as the library's own message can quote pieces of the file.
        ignored("not valid JSON (error at byte " + std::to_string(e.byte) + ")");
        return;
    } catch (const nlohmann::json::exception&) {
        ignored("not valid JSON");
        return;
    }
    if (std::string fault = developerFileFault(switches); !fault.empty()) {
        ignored(fault);
        return;
    }
    // Every name was found during the check above, so the lookup cannot return null here. Switches
    // the file does not mention keep their current value.
    for (const auto& [name, value] : switches.items()) {
        *findSwitch(name) = value.get<bool>();
    }
}

bool* debugSwitch(std::string_view name) {
    return findSwitch(name);
}

std::string memberValueText(std::string_view key, const nlohmann::json& value) {
    // A null secret is not masked, so a dump still shows that the value is missing.
    return isSecretKey(key) && !value.is_null() ? std::string(kMasked) : textForm(value);
}

bool isSecretKey(std::string_view key) {
    return protocol::isSecretName(key);
}

void print(std::string_view line) {
    std::cout << line << '\n';
}

void dump(const nlohmann::json& value, DumpTitle title) {
    printFlushed(dumpText(value, title, false));
}

std::string rdump(const nlohmann::json& value, DumpTitle title, bool as_text) {
    std::string text = dumpText(value, title, true);
    if (as_text) {
        return text;
    }
    printFlushed(text);
    return "";
}

nlohmann::json systemInfo() {
    const auto& device = engine::system::current();
    const auto& profile = device.profile();
    const auto& stage = engine::display::stage();
    // The Android entries start as null, so their keys exist on every platform. A profile scale of
    // 2 gives scale_x and scale_y of 0.5.
    nlohmann::json info = {
        {"build", profile.platformVersion},
        {"model", profile.model},
        {"platform", profile.platformName},
        {"content_height", stage.contentHeight()},
        {"content_width", stage.contentWidth()},
        {"pixel_height", profile.pixelHeight},
        {"pixel_width", profile.pixelWidth},
        {"scale_x", 1 / profile.scale},
        {"scale_y", 1 / profile.scale},
        {"origin_x", 0},
        {"androidDisplayDensityName", nullptr},
        {"androidDisplayApproximateDpi", nullptr},
        {"max_texture", nullptr},
        {"orientation", device.orientation()},
    };
    // The height must be known and above zero before it can divide: 1920 pixels over 4 inches
    // gives 480 dpi, hence "xxhdpi". The name is chosen from the unrounded value, so 559.6 is
    // reported as 560 but still named "xxhdpi".
    if (isAndroid() && profile.displayHeightInches && *profile.displayHeightInches > 0) {
        double dpi = profile.pixelHeight / *profile.displayHeightInches;
        info["androidDisplayApproximateDpi"] = std::lround(dpi);
        info["androidDisplayDensityName"] = densityName(dpi);
    }
    return info;
}

void printSystemInfo() {
    dump(systemInfo(), "System Info");
}

void printFontNames() {
    for (const std::string& name : engine::diagnostics::fontNames()) {
        print(name);
    }
}

std::string key_implode(std::string_view separator, const nlohmann::json& map) {
    return implode(separator, array_keys(map)).value_or("");
}

namespace debug_detail {

// The address tells objects apart only while they live, and its format depends on the standard
// library.
std::string identifyingText(const void* address) {
    std::ostringstream text;
    text << "userdata: " << address;
    return text.str();
}

}  // namespace debug_detail
