/*
 * Opens each page of a shared list, on the earlier screens and in every screen profile, and checks
 * that its layout is readable. The fixture takes the profile at construction, signs in and starts
 * from home. The test then changes to the page, lets five seconds run and checks the layout of
 * what stands there.
 */
#include "tests/screens/layout_screens.hpp"

#include "earlier/pages.hpp"
#include "tests/earlier/earlier_screens.hpp"

namespace {

using layout_screens::FetchingPage;

const std::vector<FetchingPage> kEarlierPages = layout_screens::pagesWith({
    {"rakkle_travel", "{}", "api/rakkle_sites"},
    {"trophies", "{}", "api/trophies"},
});

class EarlierPageLayout : public ::testing::TestWithParam<std::tuple<FetchingPage, const char*>>,
                          public testsupport::ScreenFixture {
  protected:
    // The profile goes to the base's constructor because the screen's options are needed before
    // SetUp opens the first page.
    EarlierPageLayout() : ScreenFixture(layout_screens::optionsFor(std::get<1>(GetParam()))) {}
    void SetUp() override {
        earlier_test::useEarlierScreens(*this, {});
        screens_test::signInAsTomas(*this);
        earlier_test::visit(*this, "home");
    }
};

TEST_P(EarlierPageLayout, ReadsAtAGlance) {
    const auto& page = std::get<0>(GetParam());
    earlier::GamePages::ChangePage(
        page.page, std::make_shared<nlohmann::json>(nlohmann::json::parse(page.params)));
    fetch_faults::runFiveSeconds(*this);
    // A page that failed to load may have led elsewhere, and the layout check would then judge the
    // wrong screen.
    ASSERT_EQ(globalRegistry.current_page_name, page.page);
    expectLayout();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, EarlierPageLayout,
                         ::testing::Combine(::testing::ValuesIn(kEarlierPages),
                                            ::testing::ValuesIn(layout_screens::kProfiles)),
                         [](const auto& info) {
                             return layout_screens::caseName(std::get<0>(info.param),
                                                             std::get<1>(info.param));
                         });

}  // namespace
