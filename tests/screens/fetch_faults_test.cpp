/*
 * Runs every pairing of a fetching page with a reply fault, 24 pages by 5 faults, signed in as
 * tomas. Sign-in and the home page come first and undisturbed, since visitUnderFault() sets the
 * fault only just before it opens the page under test; the two callables it is given open that
 * page and look for a way off it.
 */
#include "tests/screens/fetch_faults.hpp"

#include <tuple>

#include "runtime/pages.hpp"
#include "screens/screens.hpp"

namespace {

using fetch_faults::FetchingPage;
using fetch_faults::ReplyFault;

// The site list and the trophy case are the generation's own.
const std::vector<FetchingPage> kLivePages = fetch_faults::pagesWith({
    {"rakkle", R"({"no_rakkle": true})", "api/rakkle_sites"},
    {"trophies", R"({"rarity": 1})", "api/trophies"},
});

class LivePageUnderFault : public ::testing::TestWithParam<std::tuple<FetchingPage, ReplyFault>>,
                           public testsupport::ScreenFixture {
  protected:
    LivePageUnderFault() : ScreenFixture({.devServer = true}) { GamePages::registerScreens(); }
    void SetUp() override {
        screens_test::signInAsTomas(*this);
        open("home");
    }
};

TEST_P(LivePageUnderFault, LeavesAWayOutAsksOnceAndSpellsNoAbsence) {
    const auto& [page, fault] = GetParam();
    fetch_faults::visitUnderFault(
        *this, page, fault,
        [](const char* name, nlohmann::json params) {
            GamePages::ChangePage(name, std::make_shared<nlohmann::json>(std::move(params)));
        },
        [this] { return fetch_faults::barsOnShow(*this); });
}

INSTANTIATE_TEST_SUITE_P(EveryFetch, LivePageUnderFault,
                         ::testing::Combine(::testing::ValuesIn(kLivePages),
                                            ::testing::ValuesIn(fetch_faults::kReplyFaults)),
                         [](const auto& info) {
                             // Test names must be unique and rakkle is listed twice, so the action
                             // is part of the name: Rakkle_Rakkle_NoReply beside
                             // Rakkle_RakkleSites_NoReply.
                             return fetch_faults::caseName(std::get<0>(info.param),
                                                           std::get<1>(info.param));
                         });

}  // namespace
