// The framework kit's avatar icon, avatar lookup, star badges, favourite test and embossed panel.
#include "carried/lib/game-utils/avatars.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "carried/match/lib/user.hpp"
#include "engine/files.hpp"
#include "runtime/appstate.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace kit = carried::framework::GameUtils;

const std::string kAvatars = "images/core/icons/avatars/";

// The match user's state is shared by the whole program, so it is reset both before and after each
// test.
class FrameworkAvatars : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FrameworkAvatars() {
        // Gives the runtime directories under the test's data directory, where the documents path
        // of a stored picture is then resolved.
        harness().runtime().install(std::make_unique<engine::files::Directories>(dataDir()));
        carried::match::user::reset();
    }
    ~FrameworkAvatars() override { carried::match::user::reset(); }

    // Looks through the direct children only, whatever their alpha, and returns the first image
    // with that path, or null when there is none.
    std::shared_ptr<display::Image> imageIn(display::Group& group, const std::string& path) {
        for (const auto& child : group.children()) {
            auto image = std::dynamic_pointer_cast<display::Image>(child);
            if (image && image->path() == path) {
                return image;
            }
        }
        return nullptr;
    }
};

TEST_F(FrameworkAvatars, TheAvatarNameIsThePlayersSideOfTheMatch) {
    struct Case {
        json match;
        json userId;
        std::string name;
    };
    // Ids match by number whatever their JSON type: the text "7" finds 7 and also 7.0. In the
    // second case both sides are player 7, but the first has no avatar, so the second side's "dog"
    // is taken. A matching side without an avatar, or no matching side at all, gives "smile".
    const Case cases[] = {
        {{{"user_id1", 7}, {"user1_avatar", "cat"}, {"user_id2", 9}, {"user2_avatar", "dog"}},
         "7",
         "cat"},
        {{{"user_id1", 7}, {"user_id2", 7.0}, {"user2_avatar", "dog"}}, "7", "dog"},
        {{{"user_id1", 7}, {"user_id2", 7}}, 7, "smile"},
        {{{"user_id1", 7}, {"user1_avatar", "cat"}, {"user_id2", 9}, {"user2_avatar", "dog"}},
         9,
         "dog"},
        {{{"user_id1", 8}, {"user1_avatar", "cat"}}, 7, "smile"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit::GetAvatarName({{"match", c.match}}, c.userId), c.name) << c.match;
    }
}

TEST_F(FrameworkAvatars, AnIconAlternatesTheAvatarAndThePictureUnlessAvatarsAreOff) {
    // With no match, player or picture id the icon is still built, and its frame is the last
    // child.
    auto plain = kit::GetAvatardedFBIcon(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(imageIn(*plain, kAvatars + "avatar_smile.png"));
    EXPECT_EQ(plain->ref("frame"), plain->child(plain->numChildren() - 1));

    json entry = {{"match", {{"user_id1", 7}, {"user1_avatar", "cat"}}}};
    auto icon = kit::GetAvatardedFBIcon(entry, 7, 123456789012345.0, json::object());
    auto avatar = imageIn(*icon, kAvatars + "avatar_cat.png");
    // The table of stored pictures is empty, so the smile image stands in the picture's place. The
    // avatar is a cat, which keeps the two images apart.
    auto picture = imageIn(*icon, kAvatars + "avatar_smile.png");
    ASSERT_TRUE(avatar && picture);
    EXPECT_EQ(picture->alpha(), 0);
    // One half of the cycle lasts 4600 + 400 = 5000, and the extra 50 carries the check past the
    // swap. The next 5000 lead to 10050, just after the swap back.
    harness().advance(4600 + 400 + 50);
    EXPECT_EQ(avatar->alpha(), 0);
    EXPECT_EQ(picture->alpha(), 1);
    harness().advance(4600 + 400);
    EXPECT_EQ(avatar->alpha(), 1);
    EXPECT_EQ(picture->alpha(), 0);

    // The setting is in place before the icon is built. An advance of 20000 would span four halves
    // of the cycle, so a cat still hidden then shows that nothing alternates.
    appstate["avatars_disabled"] = 1;
    auto still = kit::GetAvatardedFBIcon(entry, 7, 5, json::object());
    auto hidden = imageIn(*still, kAvatars + "avatar_cat.png");
    harness().advance(20000);
    EXPECT_EQ(hidden->alpha(), 0);
    EXPECT_EQ(imageIn(*still, kAvatars + "avatar_smile.png")->alpha(), 1);
}

TEST_F(FrameworkAvatars, AMissingPictureWaitsUnderItsWholeDigitNameAndAStoredOneIsShown) {
    json entry = {{"match", {{"user_id1", 7}, {"user1_avatar", "cat"}}}};
    auto icon = kit::GetAvatardedFBIcon(entry, 7, 123456789012345.0, json::object());
    auto placeholder = imageIn(*icon, kAvatars + "avatar_smile.png");
    ASSERT_TRUE(placeholder);
    // The id is passed as a double, and it must become plain digits in both the file name and the
    // list of needed icons. An exponent or a trailing ".0" would give a name that no stored
    // picture has.
    EXPECT_EQ(placeholder->data().value("fb_imagename", ""), "usericon_123456789012345.jpg");
    EXPECT_EQ(globalRegistry.registeredPageVariables.values["fb_icons_needed"],
              json::array({"123456789012345"}));

    // The file has to exist in the documents directory before the icon is built. The table maps
    // the id as text, "55", to the file name, and the image then carries the full path.
    auto file = *engine::files::current().documentsPath("usericon_55.jpg");
    std::ofstream(file) << "picture";
    auto stored = kit::GetAvatardedFBIcon(nullptr, nullptr, 55, {{"55", "usericon_55.jpg"}});
    bool found = false;
    for (const auto& child : stored->children()) {
        auto image = std::dynamic_pointer_cast<display::Image>(child);
        found = found || (image && image->path() == file.string());
    }
    EXPECT_TRUE(found);
    // A picture id needs a table to look in, so null is refused here, while the call without any
    // id accepts it.
    EXPECT_THROW(kit::GetAvatardedFBIcon(nullptr, nullptr, 55, nullptr), std::invalid_argument);
}

TEST_F(FrameworkAvatars, StarsCountTheThresholdsPassed) {
    struct Case {
        json count;
        std::size_t stars;
    };
    // The pairs stand on both sides of a threshold: 5 gives one star and 6 two, 2000 gives nine
    // and 2001 ten. A count of 99999 still gives ten, and null counts as zero.
    const Case cases[] = {{nullptr, 0}, {0, 0},    {1, 1},     {5, 1},     {6, 2},
                          {41, 4},      {2000, 9}, {2001, 10}, {99999, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(kit::GetUserDecorations(c.count)->numChildren(), c.stars) << c.count;
    }
    auto four = kit::GetUserDecorations(41);
    auto tintOf = [&](std::size_t i) {
        return std::dynamic_pointer_cast<display::Image>(four->child(i))->tint();
    };
    EXPECT_EQ(tintOf(1), cl_blue.color());
    EXPECT_EQ(tintOf(2), cl_orange.color());
    EXPECT_DOUBLE_EQ(four->child(3)->x(), 36);
}

TEST_F(FrameworkAvatars, AFavouriteMatchesByNumberAndNoIdIsNever) {
    // One id is stored as text and the other as a number, and each is asked for in the opposite
    // type. The inner braces build two objects, which stay an array.
    carried::match::user::state().info = {{"favorites", {{{"id", "12"}}, {{"id", 30}}}}};
    EXPECT_TRUE(kit::IsFavorite(12));
    EXPECT_TRUE(kit::IsFavorite("30"));
    EXPECT_FALSE(kit::IsFavorite(13));
    EXPECT_FALSE(kit::IsFavorite(nullptr));
}

TEST_F(FrameworkAvatars, TheEmbossedPanelIsScaledToItsWidth) {
    EXPECT_DOUBLE_EQ(kit::GetAssetScale(), 0.5);
    // Without the setting the scale is 0.5. The value 1 stays in force for the first panel and is
    // erased before the second.
    game_config["asset_scale"] = 1;
    EXPECT_DOUBLE_EQ(kit::GetAssetScale(), 1);
    auto panel = kit::GetEmbossedBG(100);
    EXPECT_NEAR(panel->contentWidth(), 290, 0.01);
    game_config.erase("asset_scale");
    auto doubled = kit::GetEmbossedBG(100);
    // The middle is stretched to twice the height in picture units, then scaled with the panel.
    auto middle = doubled->child(1)->contentBounds();
    EXPECT_NEAR(middle.yMax - middle.yMin, 100, 0.01);
    // This position is in the panel's own units, unlike the bounds above. At scale 0.5 a height of
    // 100 needs 100 / 0.5 = 200 units, and the middle starts at 20, so the last piece begins at
    // 220.
    EXPECT_NEAR(doubled->child(2)->y(), 20 + 200, 0.01);
}

}  // namespace
