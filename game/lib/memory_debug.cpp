/*
 * Sizes up the game's global state in one pass: take fills a Census from the json globals, the
 * notice queue and the registered display objects, and print dumps the result. Json records are
 * followed to their full depth, while a display object counts once under its kind, with no descent
 * into its children. The helpers add into the one Census that take hands them by reference.
 */
#include "lib/memory_debug.hpp"

#include <utility>
#include <vector>

#include "config-trinkle.hpp"
#include "lib-debug.hpp"
#include "lib/appstate.hpp"
#include "main.hpp"
#include "model-content.hpp"
#include "model-user/record.hpp"

namespace memoryDebug {
namespace {

// Adds one table per record or list but leaves the outermost record's own size to the caller,
// which is why take adds it after the walk. For {"a":[1,2],"b":3} the walk gives 2 tables and 2
// members, and take's 2 more bring counted to 4.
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

void countObject(const engine::display::Handle<>& handle, Census& census) {
    // A handle whose object is gone adds nothing.
    if (auto object = handle.lock()) {
        ++census.tally[engine::display::kindName(object->kind())];
    }
}

// The notice queue holds the kit's own records: the queue, and each entry with its params.
void countNotices(Census& census) {
    auto entries = static_cast<long>(globalRegistry.pendingNotices.size());
    // Two waiting notices add 5 tables here and 8 members below.
    census.tally["table"] += 1 + 2 * entries;
    // The queue's members, then each entry's: operation, message and params.
    census.counted += entries + 3 * entries;
}

}  // namespace

Census take() {
    const std::vector<std::pair<const char*, const nlohmann::json*>> globals = {
        {"user.info", &user::info},
        {"GameContent.info", &GameContent::info},
        {"gen_config", &gen_config},
        {"game_config", &game_config},
        {"overall_config", &overall_config},
        {"appstate", &appstate},
        {"globalTempData", &globalRegistry.globalTempData},
    };
    Census census;
    ++census.tally["table"];  // the global state itself
    for (const auto& [name, value] : globals) {
        if (value->is_structured()) {
            walk(*value, census);
            census.counted += static_cast<long>(value->size());
        }
    }
    countNotices(census);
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
