/*
 * Runs one layout check for each pairing of a live page with a device profile. The parameter's
 * profile sizes the screen in the fixture's constructor, before sign-in opens home; the test body
 * then changes to the page with its params and gives it five seconds to settle.
 */
#include "tests/screens/layout_screens.hpp"

#include "runtime/pages.hpp"
#include "screens/screens.hpp"

namespace {

using layout_screens::FetchingPage;

const std::vector<FetchingPage> kLivePages = layout_screens::pagesWith({
    {"rakkle", R"({"no_rakkle": true})", "api/rakkle_sites"},
    {"trophies", R"({"rarity": 1})", "api/trophies"},
});

class LivePageLayout : public ::testing::TestWithParam<std::tuple<FetchingPage, const char*>>,
                       public testsupport::ScreenFixture {
  protected:
    LivePageLayout() : ScreenFixture(layout_screens::optionsFor(std::get<1>(GetParam()))) {
        GamePages::registerScreens();
    }
    void SetUp() override {
        screens_test::signInAsTomas(*this);
        open("home");
    }
};

TEST_P(LivePageLayout, ReadsAtAGlance) {
    const auto& page = std::get<0>(GetParam());
    GamePages::ChangePage(page.page,
                          std::make_shared<nlohmann::json>(nlohmann::json::parse(page.params)));
    fetch_faults::runFiveSeconds(*this);
    // A page that moved on by itself would have some other screen measured under its name, so the
    // test stops here.
    ASSERT_EQ(globalRegistry.current_page_name, page.page);
    expectLayout();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, LivePageLayout,
                         ::testing::Combine(::testing::ValuesIn(kLivePages),
                                            ::testing::ValuesIn(layout_screens::kProfiles)),
                         [](const auto& info) {
                             // Page, fetch and profile together keep the generated names apart.
                             return layout_screens::caseName(std::get<0>(info.param),
                                                             std::get<1>(info.param));
                         });

}  // namespace
