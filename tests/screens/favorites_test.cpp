// The favourites against the development server: "No Favorites Yet" until the player bookmarks
// someone, a row scouting its player, and the attack button and arena strip only in full mode and,
// for the button, only while the favourite is unprotected.
#include "screens/favorites.hpp"

#include <gtest/gtest.h>

#include "engine/runtime.hpp"
#include "engine/sdl/offscreen.hpp"
#include "kit/frame.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// image() finds a drawn picture by its path and gives null when there is none, so these two paths
// stand for the button and the strip being on show.
constexpr const char* kAttack = "images/buttons/list_detailattack_UP.png";
constexpr const char* kStrip = "images/buttons/arena_arena_UP.png";

// The real screens are registered first and opponent_detail is then stubbed, so a tap on a row is
// judged by the params it passes on, read back with visitsOf(), and not by what that page draws.
class Favorites : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Favorites() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"opponent_detail"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // Empty params make a fresh visit that fetches. Passing api_call makes the page draw the list
    // already in user::info, which lets a test put its own records there.
    void visit(json params = json::object()) {
        GamePages::ChangePage("favorites", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // The list held with count favourites, tomas0, tomas1, ..., as on the way back.
    void showFavorites(int count) {
        json list = json::array();
        // Ids start at 2 because mira, the signed-in player, is player 1: a count of 3 gives ids
        // 2, 3 and 4.
        for (int i = 0; i < count; ++i) {
            list.push_back(
                {{"user_data", {{"id", 2 + i}, {"user_name", "tomas" + std::to_string(i)}}}});
        }
        user::info["favorites"] = list;
        visit({{"api_call", true}});
    }
};

TEST_F(Favorites, TheBookmarkedPlayersAreFetchedOnEveryVisitAndARowScoutsThem) {
    visit();
    EXPECT_TRUE(showing("No Favorites Yet"));
    EXPECT_TRUE(showing("You can add favorites when you are checking out other users"));

    // The bookmark is made on the server directly, behind the game's back, so the row can appear
    // only if the second visit fetches again.
    server().payload("api/favorites_add", {{"add_id", "2"}});
    visit();
    EXPECT_EQ(received("api/favorites_get"), 2);
    EXPECT_TRUE(showing("Favorites"));
    // One favourite was added, so "2" is tomas's id and not a count.
    EXPECT_EQ(field(user::data(), "favs"), "2");
    harness().tap(harness().findText("[FOG] tomas"));
    harness().advance(500);
    const auto scouted = visitsOf("opponent_detail");
    ASSERT_EQ(scouted.size(), 1u);
    EXPECT_EQ(scouted[0]["mode"], "scouting");
    EXPECT_EQ(scouted[0]["opponent"]["user_data"]["user_name"], "tomas");
}

// The strip depends on the mode alone. The button also needs a protect_timeout that is absent or
// not later than the clock: an end equal to now counts as over, while now + 3600 hides the button
// whether it comes as a number or as text.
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
            // Left out for the null case, so the page meets a record without the member and not
            // one holding null.
            tomas["user_data"]["protect_timeout"] = c.protect;
        }
        user::info["favorites"] = json::array({tomas});
        visit({{"api_call", true}});  // the list held, as on the way back
        EXPECT_EQ(image(kAttack) != nullptr, c.attack);
        EXPECT_EQ(image(kStrip) != nullptr, c.strip);
    }
}

// Rows begin at 40 and take 28 each: one favourite ends at 68 and gets a panel made for 43, three
// end at 124 and get 99, ten end at 320 and get 295. The expected height is read from a panel
// built the same way, because the built height need not equal the one asked for.
TEST_F(Favorites, ThePanelStopsTwentyFiveUnitsAboveTheLastRowsEnd) {
    for (int count : {1, 3, 10}) {
        SCOPED_TRACE(count);
        showFavorites(count);
        auto name = harness().findText("tomas0");
        ASSERT_NE(name, nullptr);
        // The name's parent is its row and the row's parent is the content, whose child 0 is the
        // panel.
        const auto& content = *name->parent()->parent();
        const double lastRowEnd = 40 + 28.0 * count;
        EXPECT_DOUBLE_EQ(content.child(0)->contentHeight(),
                         GameUtils::GetItemsBG(lastRowEnd - 25)->contentHeight());
    }
}

// The row's left end is a light cap, where a rank stands in dark ink; the light name starts past
// it.
TEST_F(Favorites, ANameStartsOnTheRowNotOnItsLightEndCap) {
    showFavorites(1);
    auto name = harness().findText("tomas0");
    auto art = image("images/menu_pages/listbox_empty.png");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(art, nullptr);
    engine::sdl::OffscreenRenderer renderer(harness().stage(), 1);
    renderer.draw(harness().stage());
    // Adds the red, green and blue of one pixel, 0 to 765, on the row's middle line, so both
    // samples differ only in x.
    const auto brightness = [&](double x) {
        const auto middle = art->contentBounds();
        const std::uint32_t argb =
            renderer.pixel(static_cast<int>(x), static_cast<int>((middle.yMin + middle.yMax) / 2));
        return ((argb >> 16) & 0xff) + ((argb >> 8) & 0xff) + (argb & 0xff);
    };
    // Five units in from the row's left edge is on the cap. The pixel just before the name must be
    // less than half as bright, which places the name past it.
    const double cap = art->contentBounds().xMin + 5;
    EXPECT_LT(brightness(name->contentBounds().xMin - 1), brightness(cap) / 2)
        << "the name's first letter is on the light cap";
}

}  // namespace
