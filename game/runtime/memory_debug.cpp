/*
 * Measures what the running game holds and prints it or shows it on screen. The object census
 * starts in load: take walks the global records, the notice queue and the registered display
 * objects into one Census, which print dumps. The census of globals is separate: globalCensus maps
 * each name to a count or a kind, and printGlobalCensus compares that with the map kept in the
 * registry from the call before. The on-screen texts and the meter read the engine's memory
 * figures afresh at each update.
 */
#include "runtime/memory_debug.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config-trinkle.hpp"
#include "engine/diagnostics.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "lib-debug.hpp"
#include "runtime/appstate.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "runtime/text-constructor.hpp"

namespace memoryDebug {
namespace {

// Counts one table for the record and one for each record nested in it, at any depth. The record's
// own member count is left to the caller, and the recursion adds it for nested ones: {"a": {"b":
// 1, "c": []}} tallies 3 tables and counts 2 members here, to which take adds 1 for the outermost.
void walk(const nlohmann::json& record, Census& census) {
    if (!record.is_structured()) {
        return;
    }
    ++census.tally["table"];
    for (const auto& member : record) {
        if (member.is_structured()) {
            walk(member, census);
            census.counted += static_cast<long>(member.size());
        }
    }
}

// A handle whose object is gone adds nothing to the tally.
void countObject(const engine::display::Handle<>& handle, Census& census) {
    if (auto object = handle.lock()) {
        ++census.tally[engine::display::kindName(object->kind())];
    }
}

// The notice queue holds the kit's own records: the queue, and each entry with its params.
void countNotices(Census& census) {
    auto entries = static_cast<long>(globalRegistry.pendingNotices.size());
    // These are not JSON, so walk cannot count them and the sums are worked out from the queue's
    // length: two waiting entries make 5 tables and 8 members.
    census.tally["table"] += 1 + 2 * entries;
    // The queue's members, then each entry's: operation, message and params.
    census.counted += entries + 3 * entries;
}

using NamedRecords = std::vector<std::pair<const char*, const nlohmann::json*>>;

// The game's global records.
NamedRecords records() {
    // Pointers rather than copies, so a census reads the records as they are at that moment.
    return {
        {"user.info", &user::info},
        {"GameContent.info", &GameContent::info},
        {"gen_config", &gen_config},
        {"game_config", &game_config},
        {"overall_config", &overall_config},
        {"appstate", &appstate},
        {"globalTempData", &globalRegistry.globalTempData},
    };
}

// A record or list gives a number and everything else a word; printGlobalCensus relies on that
// difference to know which entries can grow.
nlohmann::json kindOf(const nlohmann::json& value) {
    if (value.is_structured()) {
        return value.size();
    }
    if (value.is_null()) {
        return "nil";
    }
    return value.is_string() ? "string" : value.is_boolean() ? "boolean" : "number";
}

nlohmann::json kindOf(const std::optional<std::string>& value) {
    return value ? "string" : "nil";
}

namespace display = engine::display;

constexpr double kMemoryTextSize = 14;

std::shared_ptr<display::Text> memoryText(const std::string& text, double y) {
    return appText(nullptr, text, 170, y, display::kSystemFont, kMemoryTextSize);
}

// Builds a new text at each update instead of changing the old one. The handle is pointed at the
// new text last, so the next call finds and removes the one now on the stage.
void showMemoryText(display::Handle<display::Text>& kept, const std::string& text, double y) {
    killGroup(kept.lock());
    auto shown = memoryText(text, y);
    shown->setColor({200, 100, 0, 255});
    shown->toFront();
    kept = shown;
}

std::string meterLine() {
    return "objects: " + std::to_string(display::census().total()) +
           "  memory: " + std::to_string(engine::diagnostics::memoryInUseKb()) + " KB";
}

}  // namespace

void createMemoryTexts() {
    globalRegistry.memoryUsage = memoryText("memory: 0", 20);
    globalRegistry.textureMemoryUsage = memoryText("texture memory: 0", 35);
}

void updateMemoryTexts() {
    showMemoryText(globalRegistry.memoryUsage,
                   "memory: " + std::to_string(engine::diagnostics::memoryInUseKb()), 20);
    // The division is on doubles and megabytes are millions of bytes, so 2500000 bytes come out as
    // 2.5.
    showMemoryText(globalRegistry.textureMemoryUsage,
                   "textureMemory: " + textForm(textureMemory() / 1000000), 35);
}

// Sums over what each child of the stage has on show; objects other than images fail the cast and
// add nothing.
double textureMemory() {
    auto& stage = display::stage();
    const double scale = engine::system::current().profile().scale;
    double bytes = 0;
    for (std::size_t i = 0; i < stage.numChildren(); ++i) {
        for (const auto& shown : display::objectsOnShow(stage.child(i))) {
            if (auto image = std::dynamic_pointer_cast<display::Image>(shown)) {
                // The scale applies to both sides, hence twice: an image of 100 by 50 at scale 2
                // adds 100 * 50 * 2 * 2 * 4 = 80000.
                bytes += image->width() * image->height() * scale * scale * 4;
            }
        }
    }
    return bytes;
}

void startPerformanceMeter() {
    auto meter = display::newText(nullptr, meterLine(), 0, 0, display::kSystemFont, 10);
    meter->setAnchor(0, 0);
    meter->setPosition(2, 2);
    meter->setColor({0, 255, 0, 255});
    // The callback captures a handle and locks it at each tick, so it does nothing once the text
    // is gone.
    display::Handle<display::Text> held = meter;
    engine::timer::performWithDelay(
        1000,
        [held](const engine::timer::TimerEvent&) {
            if (auto shown = held.lock()) {
                shown->setText(meterLine());
                shown->toFront();
            }
        },
        0, meter);
}

nlohmann::json globalCensus() {
    nlohmann::json census = nlohmann::json::object();
    for (const auto& [name, value] : records()) {
        census[name] = kindOf(*value);
    }
    // Entered as a fixed kind; no variable is read for it.
    census["device_id"] = "string";
    for (const auto& [name, value] :
         {std::pair{"notification_token", &notification_token},
          std::pair{"j_mac_address", &j_mac_address}, std::pair{"j_udid", &j_udid},
          std::pair{"j_vendor_id", &j_vendor_id}, std::pair{"j_advertiser_id", &j_advertiser_id}}) {
        census[name] = kindOf(*value);
    }
    const GlobalRegistry& r = globalRegistry;
    census["globalRegistry.registeredPageVariables"] =
        r.registeredPageVariables.values.size() + r.registeredPageVariables.objects.size();
    census["globalRegistry.display_items"] = r.display_items.size();
    census["globalRegistry.tempData"] = r.tempData.size();
    census["globalRegistry.active_fetches"] = r.active_fetches.size();
    census["globalRegistry.pendingNotices"] = r.pendingNotices.size();
    census["globalRegistry.backtrack_registry"] = r.backtrack_registry.size();
    census["globalRegistry.page_timers"] = r.page_timers.size();
    census["globalRegistry.page_transitions"] = r.page_transitions.size();
    return census;
}

void printGlobalCensus() {
    nlohmann::json census = globalCensus();
    const nlohmann::json& old = globalRegistry.old_global_names;
    nlohmann::json added = nlohmann::json::object();
    nlohmann::json grown = nlohmann::json::object();
    for (const auto& [name, kind] : census.items()) {
        // A name missing from the last census reads as null, while a global that was null is
        // stored as the text "nil", so the two are not confused. On a first run with nothing kept,
        // every name counts as new.
        const nlohmann::json& before = field(old, name);
        if (before.is_null()) {
            added[name] = kind;
        } else if (kind.is_number() && before.is_number() && kind != before) {
            // Taken as signed longs because a record may have shrunk: from 5 members to 3 gives
            // -2.
            grown[name] = kind.get<long>() - before.get<long>();
        }
    }
    dump(census, "ALL GLOBALS");
    dump(added, "NEW GLOBALS");
    dump(grown, "ADDED TO TABLE");
    dump(census.size(), "gct");
    // Has to come last: old refers to this same registry member, and census is emptied by the
    // move.
    globalRegistry.old_global_names = std::move(census);
}

Census take() {
    Census census;
    ++census.tally["table"];  // the global state itself
    // Adds the member count of each outermost record, which walk leaves out.
    for (const auto& [name, value] : records()) {
        if (value->is_structured()) {
            walk(*value, census);
            census.counted += static_cast<long>(value->size());
        }
    }
    countNotices(census);
    // The three handles are converted to the general handle type so that one list can hold them.
    for (const auto& handle :
         {engine::display::Handle<>(globalRegistry.current_page.lock()),
          engine::display::Handle<>(globalRegistry.modal.lock()),
          engine::display::Handle<>(globalRegistry.activity_indicator.lock())}) {
        countObject(handle, census);
    }
    for (const auto& [name, text] : globalRegistry.display_items) {
        countObject(engine::display::Handle<>(text.lock()), census);
    }
    return census;
}

void print(const Census& census) {
    dump(census.counted, "CTTTTTTEE");
    nlohmann::json tally = nlohmann::json::object();
    for (const auto& [name, n] : census.tally) {
        tally[name] = n;
    }
    dump(tally, "CTSSS");
}

void load() {
    print(take());
}

}  // namespace memoryDebug
