#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "runtime/config.hpp"
#include "tests/screens/fetch_faults.hpp"

// Every screen at rest on the development server's world, on each device profile, through the
// layout check.
namespace layout_screens {

using fetch_faults::FetchingPage;

inline const char* const kProfiles[] = {"iphone", "ipad", "android"};

// The screen options of the profile: its device and the content size the game gets on it.
inline testsupport::ScreenOptions optionsFor(const std::string& profileName) {
    auto profile = *engine::system::profileNamed(profileName);
    auto display =
        config::displaySettingsFor(profile.model, profile.pixelWidth, profile.pixelHeight);
    return {.device = profile,
            .width = display.contentWidth,
            .height = display.contentHeight,
            .devServer = true};
}

// The pages both generations build without a fetch of their own, for tomas; then the ones that
// fetch first.
inline std::vector<FetchingPage> pagesWith(const std::vector<FetchingPage>& own) {
    std::vector<FetchingPage> pages = {
        {"home", "{}", ""},         {"talk", "{}", ""},
        {"messaging", "{}", ""},    {"settings", "{}", ""},
        {"workbench", "{}", ""},    {"trinkle_detail", R"({"item_id": 201})", ""},
        {"achievements", "{}", ""},
    };
    auto fetching = fetch_faults::pagesWith(own);
    pages.insert(pages.end(), fetching.begin(), fetching.end());
    return pages;
}

inline std::string caseName(const FetchingPage& page, const char* profile) {
    std::string action = page.action;
    std::string fetch = action.empty() ? "" : "_" + fetch_faults::camelCase(action.substr(4));
    return fetch_faults::camelCase(page.page) + fetch + "_" + fetch_faults::camelCase(profile);
}

}  // namespace layout_screens
