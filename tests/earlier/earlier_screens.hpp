#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "earlier/screens.hpp"
#include "main.hpp"

namespace earlier_test {

struct Visit {
    std::string page;
    nlohmann::json params;
};

// The plain pages' builds, in order.
inline std::vector<Visit>& visits() {
    static std::vector<Visit> log;
    return log;
}

inline earlier::GamePages::PageGroup plainPage(const PageParams& params) {
    visits().push_back({globalRegistry.current_page_name, params ? *params : nlohmann::json()});
    return {.group = engine::display::newGroup()};
}

// The earlier router on, serving the earlier screens and a recorded plain page for each of the
// names, the places they lead to.
inline void useEarlierScreens(const std::vector<const char*>& plain) {
    static std::vector<earlier::GamePages::PageEntry> table;
    visits().clear();
    auto screens = earlier::GamePages::screens();
    table.assign(screens.begin(), screens.end());
    for (const char* name : plain) {
        table.push_back({name, plainPage});
    }
    earlier::GamePages::UseRouter(table);
}

}  // namespace earlier_test
