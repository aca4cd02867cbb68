#pragma once

#include <deque>
#include <string>
#include <vector>

#include "earlier/screens.hpp"
#include "main.hpp"
#include "tests/support/screen_fixture.hpp"

namespace earlier_test {

inline testsupport::ScreenFixture*& recorder() {
    static testsupport::ScreenFixture* fixture = nullptr;
    return fixture;
}

inline earlier::GamePages::PageGroup recordedPage(const PageParams& params) {
    recorder()->visits.push_back({globalRegistry.current_page_name, params});
    return {.group = engine::display::newGroup()};
}

// The earlier router over its screens, with plain pages that record each visit in the fixture's
// visits for the places they lead to.
inline void useEarlierScreens(testsupport::ScreenFixture& fixture,
                              const std::vector<std::string>& stubs) {
    static std::deque<std::string> names;  // the table holds their texts
    recorder() = &fixture;
    const auto screens = earlier::GamePages::screens();
    std::vector<earlier::GamePages::PageEntry> table(screens.begin(), screens.end());
    for (const std::string& name : stubs) {
        table.push_back({names.emplace_back(name).c_str(), recordedPage});
    }
    earlier::GamePages::UseRouter(table);
}

}  // namespace earlier_test
