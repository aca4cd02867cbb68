// Texts read against what is drawn under them: the brown item panel with its light texts, the
// settings screen's statuses and notes, and a trinkle's own detail page.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/pages.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;

struct Case {
    const char* page;
    json params;
    // Texts not judged here: labels of labelled buttons, whose label and fill colours the palette
    // pairs, a text under the menu bar of the short screen, and a status shrunk to its floor, whose
    // few pixels are mostly the ink's edge.
    std::set<std::string> unjudged;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.page;
}

class Contrast : public ::testing::TestWithParam<Case>, public testsupport::ScreenFixture {
  protected:
    Contrast() : ScreenFixture({.devServer = true}) { GamePages::registerScreens(); }
    void SetUp() override { screens_test::signInAsMira(*this); }
};

TEST_P(Contrast, EveryTextReadsAgainstWhatLiesUnderIt) {
    const Case& c = GetParam();
    GamePages::ChangePage(c.page, std::make_shared<json>(c.params));
    screens_test::awaitReplies(*this);
    std::vector<std::string> faint;
    for (const auto& finding : layoutFindings()) {
        if (finding.find(" contrast: ") == std::string::npos) {
            continue;
        }
        const auto open = finding.find('"') + 1;
        if (!c.unjudged.contains(finding.substr(open, finding.find('"', open) - open))) {
            faint.push_back(finding);
        }
    }
    EXPECT_TRUE(faint.empty()) << testing::PrintToString(faint);
}

INSTANTIATE_TEST_SUITE_P(Screens, Contrast,
                         ::testing::Values(Case{"settings",
                                                json::object(),
                                                {"Turn Off", "Connect", "Register", "Enter",
                                                 "not entered", "not registered"}},
                                           Case{"trinkle_detail", {{"item_id", 101}}, {}}),
                         [](const auto& info) { return std::string(info.param.page); });

}  // namespace
