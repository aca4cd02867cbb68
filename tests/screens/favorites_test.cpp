// The favourites against the development server: "No Favorites Yet" until the player bookmarks
// someone, a row scouting its player, and the attack button and arena strip only in full mode and,
// for the button, only while the favourite is unprotected.
#include "screens/favorites.hpp"

#include <gtest/gtest.h>

#include "engine/runtime.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

constexpr const char* kAttack = "images/buttons/list_detailattack_UP.png";
constexpr const char* kStrip = "images/buttons/arena_arena_UP.png";

class Favorites : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Favorites() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"opponent_detail"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    void visit(json params = json::object()) {
        GamePages::ChangePage("favorites", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
};

TEST_F(Favorites, TheBookmarkedPlayersAreFetchedOnEveryVisitAndARowScoutsThem) {
    visit();
    EXPECT_TRUE(showing("No Favorites Yet"));
    EXPECT_TRUE(showing("You can add favorites when you are checking out other users"));

    server().payload("api/favorites_add", {{"add_id", "2"}});
    visit();
    EXPECT_EQ(received("api/favorites_get"), 2);
    EXPECT_TRUE(showing("Favorites"));
    EXPECT_EQ(field(user::data(), "favs"), "2");
    harness().tap(harness().findText("[FOG] tomas"));
    harness().advance(500);
    const auto scouted = visitsOf("opponent_detail");
    ASSERT_EQ(scouted.size(), 1u);
    EXPECT_EQ(scouted[0]["mode"], "scouting");
    EXPECT_EQ(scouted[0]["opponent"]["user_data"]["user_name"], "tomas");
}

TEST_F(Favorites, OnlyAFullModePlayerMayAttackAndOnlyAnUnprotectedFavourite) {
    const auto now = engine::runtime().clock().osTime();
    struct Case {
        const char* name;
        int mode;
        json protect;  // tomas's protect_timeout; null: none
        bool attack;
        bool strip;
    };
    const Case cases[] = {
        {"unprotected", 1, nullptr, true, true},
        {"never protected", 1, 0, true, true},
        {"protection over", 1, now - 5, true, true},
        {"protection ends now", 1, now, true, true},
        {"protected", 1, now + 3600, false, true},
        {"as text", 1, std::to_string(now + 3600), false, true},
        {"beginner", 0, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user::info["data"]["mode"] = c.mode;
        json tomas = {{"user_data", {{"id", 2}, {"user_name", "tomas"}}}};
        if (!c.protect.is_null()) {
            tomas["user_data"]["protect_timeout"] = c.protect;
        }
        user::info["favorites"] = json::array({tomas});
        visit({{"api_call", true}});  // the list held, as on the way back
        EXPECT_EQ(image(kAttack) != nullptr, c.attack);
        EXPECT_EQ(image(kStrip) != nullptr, c.strip);
    }
}

}  // namespace
