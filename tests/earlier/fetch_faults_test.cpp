#include "tests/screens/fetch_faults.hpp"

#include <tuple>

#include "earlier/pages.hpp"
#include "tests/earlier/earlier_screens.hpp"

namespace {

using fetch_faults::FetchingPage;
using fetch_faults::ReplyFault;

// Tomas (player 2) masters the Fogwardens (guild 1), so every guild page is his to open.
const FetchingPage kEarlierPages[] = {
    {"arena", "{}", "api/get_opponents"},
    {"favorites", "{}", "api/favorites_get"},
    {"opponent_detail", R"({"opponent_id": 1})", "api/get_opponent"},
    {"fight_history", "{}", "api/fight_history"},
    {"leaderboard", "{}", "api/leaders"},
    {"leaderboard_strength", "{}", "api/leaders_attack_defense"},
    {"rakkle", "{}", "api/rakkle"},
    {"rakkle_travel", "{}", "api/rakkle_sites"},
    {"store", "{}", "api/get_buyables"},
    {"trophies", "{}", "api/trophies"},
    {"trophies_featured", "{}", "api/featured_trophies_get"},
    {"manage_messages", "{}", "api/get_messages"},
    {"trinkle_history", R"({"trinkle_id": 201})", "api/trinkle_history"},
    {"guild_list", "{}", "api/guild_list"},
    {"guild_detail", R"({"guild_id": 1})", "api/guild_info"},
    {"guild_bank", "{}", "api/guild_info"},
    {"guild_warehouse", "{}", "api/warehouse_get"},
    {"guild_registry", "{}", "api/register_get"},
    {"guild_solicitations", "{}", "api/guild_solicitations"},
    {"guild_user_solicitations", "{}", "api/guild_usersolicitations"},
    {"guild_forum", "{}", "api/guild_forum_info"},
    {"guild_thread", R"({"thread_id": 1})", "api/guild_forum_topic_info"},
    {"guild_monsters", "{}", "api/guild_monsters"},
    {"guild_monster_attack", R"({"monster_id": 1})", "api/guild_monster"},
};

class EarlierPageUnderFault : public ::testing::TestWithParam<std::tuple<FetchingPage, ReplyFault>>,
                              public testsupport::ScreenFixture {
  protected:
    EarlierPageUnderFault() : ScreenFixture({.devServer = true}) {}
    void SetUp() override {
        earlier_test::useEarlierScreens(*this, {});
        screens_test::signInAsTomas(*this);
        earlier_test::visit(*this, "home");
    }
    // The earlier navigation bar, or a top bar's back button.
    bool wayOut() const {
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
                             return fetch_faults::caseName(std::get<0>(info.param),
                                                           std::get<1>(info.param));
                         });

}  // namespace
