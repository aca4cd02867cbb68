#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"
#include "earlier/screens.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace earlier_test {

inline testsupport::ScreenFixture*& recorder() {
    static testsupport::ScreenFixture* fixture = nullptr;
    return fixture;
}

inline earlier::GamePages::PageGroup recorded(const PageParams& params) {
    recorder()->visits.push_back({globalRegistry.current_page_name, params});
    return {.group = engine::display::newGroup()};
}

// The earlier router over its screens and, for the places they lead to, pages that record each
// visit in the fixture's visits (in place of a screen of the same name).
inline void useEarlierScreens(testsupport::ScreenFixture& fixture,
                              const std::vector<std::string>& stubs) {
    static std::set<std::string> names;
    recorder() = &fixture;
    auto screens = earlier::GamePages::screens();
    std::vector<earlier::GamePages::PageEntry> table;
    for (const auto& entry : screens) {
        if (std::find(stubs.begin(), stubs.end(), entry.name) == stubs.end()) {
            table.push_back(entry);
        }
    }
    for (const std::string& name : stubs) {
        table.push_back({names.insert(name).first->c_str(), recorded});
    }
    earlier::GamePages::UseRouter(table);
}

// Opens the page through the earlier router and answers what it asks for.
inline void visit(testsupport::ScreenFixture& fixture, const std::string& page,
                  nlohmann::json params = nlohmann::json::object()) {
    earlier::GamePages::ChangePage(page, std::make_shared<nlohmann::json>(std::move(params)));
    screens_test::awaitReplies(fixture);
}

// A tap at design x on the line of the text on show, and the replies it asks for.
inline void tapAtXOf(testsupport::ScreenFixture& fixture, const std::string& text, double x) {
    auto shown = fixture.harness().findText(text);
    ASSERT_NE(shown, nullptr) << text;
    const auto bounds = shown->contentBounds();
    fixture.harness().tapAt(x, (bounds.yMin + bounds.yMax) / 2);
    screens_test::awaitReplies(fixture);
    fixture.harness().advance(1000);
}

}  // namespace earlier_test
