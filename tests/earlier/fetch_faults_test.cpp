/*
 * Opens each page that fetches through the earlier router, once for every kind of reply fault, and
 * checks that the player can still leave it. The fixture signs tomas in and shows home before the
 * visit. The visit and its checks are shared code, which gets two callbacks from here: one opens a
 * page the earlier way, the other looks for a way out.
 */
#include "tests/screens/fetch_faults.hpp"

#include <tuple>

#include "earlier/pages.hpp"
#include "tests/earlier/earlier_screens.hpp"

namespace {

using fetch_faults::FetchingPage;
using fetch_faults::ReplyFault;

// The site list and the trophy case are the generation's own.
const std::vector<FetchingPage> kEarlierPages = fetch_faults::pagesWith({
    {"rakkle_travel", "{}", "api/rakkle_sites"},
    {"trophies", "{}", "api/trophies"},
});

class EarlierPageUnderFault : public ::testing::TestWithParam<std::tuple<FetchingPage, ReplyFault>>,
                              public testsupport::ScreenFixture {
  protected:
    EarlierPageUnderFault() : ScreenFixture({.devServer = true}) {}
    // The router comes first, with no page replaced, so that home and the page under test are the
    // real screens.
    void SetUp() override {
        earlier_test::useEarlierScreens(*this, {});
        screens_test::signInAsTomas(*this);
        earlier_test::visit(*this, "home");
    }
    // The earlier navigation bar, or a top bar's back button.
    bool wayOut() const {
        // "More" is the label that gives the navigation bar away.
        return harness().findText("More") != nullptr || fetch_faults::barsOnShow(*this);
    }
};

TEST_P(EarlierPageUnderFault, LeavesAWayOutAsksOnceAndSpellsNoAbsence) {
    const auto& [page, fault] = GetParam();
    fetch_faults::visitUnderFault(
        *this, page, fault,
        [](const char* name, nlohmann::json params) {
            earlier::GamePages::ChangePage(name,
                                           std::make_shared<nlohmann::json>(std::move(params)));
        },
        [this] { return wayOut(); });
}

INSTANTIATE_TEST_SUITE_P(EveryFetch, EarlierPageUnderFault,
                         ::testing::Combine(::testing::ValuesIn(kEarlierPages),
                                            ::testing::ValuesIn(fetch_faults::kReplyFaults)),
                         [](const auto& info) {
                             // Names each case by its page and fault, so a failure can be told
                             // from the test's name.
                             return fetch_faults::caseName(std::get<0>(info.param),
                                                           std::get<1>(info.param));
                         });

}  // namespace
