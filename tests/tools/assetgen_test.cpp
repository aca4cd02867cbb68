/*
 * Checks the manifest in the source tree, and the parser and style rules that read it. The first
 * three tests each parse the real assets/manifest.txt afresh and compare its pictures, labels and
 * strips by stem, so a slip in the data fails here. The other three feed written-out lines and
 * paths to parseManifest, stemOf, isPressed and familyOf, so a change in the grammar or the rules
 * shows up without the real data. The tests share no state.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/paths.hpp"
#include "tools/assetgen/manifest.hpp"
#include "tools/assetgen/styles.hpp"

namespace {

using namespace assetgen;

// A file that cannot be opened gives an empty manifest without errors, because the parser just
// sees a stream with no lines; a test must check for itself that something was read.
Manifest realManifest() {
    std::ifstream in(testsupport::sourceDir() + "/assets/manifest.txt");
    return parseManifest(in);
}

TEST(AssetManifest, EveryPictureHasAStyleAndEveryButtonItsWord) {
    Manifest manifest = realManifest();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(manifest.errors.empty()) << manifest.errors.front();
    int pictures = 0;
    for (const Entry& entry : manifest.entries) {
        if (entry.kind != "image") {
            continue;
        }
        ++pictures;
        auto family = familyOf(entry.path);
        // ASSERT leaves the test at once, which keeps the dereferences of family below valid; the
        // pictures after it then go unchecked.
        ASSERT_TRUE(family) << entry.path << " has no style";
        if (needsLabel(*family)) {
            EXPECT_TRUE(manifest.labels.count(stemOf(entry.path)))
                << "the " << familyName(*family) << " " << entry.path << " has no label";
        }
        if (*family == Family::SpriteSheet) {
            // The width is tested first to keep the modulo from dividing by zero. That covers the
            // height too, since the parser reads both frame sizes together and refuses zero. A
            // 1200 by 1000 sheet with 200 by 100 frames passes as 6 columns and 10 rows.
            EXPECT_TRUE(entry.frameWidth > 0 && entry.width % entry.frameWidth == 0 &&
                        entry.height % entry.frameHeight == 0)
                << entry.path << " is not laid out in whole frames";
        }
    }
    // Without a lower bound an unread manifest would pass, as the loop would have nothing to
    // check.
    EXPECT_GT(pictures, 100);
}

TEST(AssetManifest, EveryLabelBelongsToAPicture) {
    Manifest manifest = realManifest();
    std::set<std::string> stems;
    for (const Entry& entry : manifest.entries) {
        stems.insert(stemOf(entry.path));
    }
    for (const auto& [stem, words] : manifest.labels) {
        EXPECT_TRUE(stems.count(stem)) << "label " << words << " names no picture: " << stem;
    }
}

TEST(AssetManifest, EveryStripButtonHasItsWordAndBothTwinsAndOneStrip) {
    Manifest manifest = realManifest();
    std::set<std::string> paths;
    for (const Entry& entry : manifest.entries) {
        paths.insert(entry.path);
    }
    ASSERT_FALSE(manifest.strips.empty());
    for (const auto& strip : manifest.strips) {
        for (const std::string& stem : strip) {
            EXPECT_TRUE(manifest.labels.count(stem)) << stem;
            // Only the _UP and _DN spellings count here; a _DOWN twin would fail, although stemOf
            // strips that suffix as well.
            EXPECT_TRUE(paths.count(stem + "_UP.png") && paths.count(stem + "_DN.png")) << stem;
            // stripOf returns the first strip holding the stem, so a stem repeated in a later,
            // different strip gets the earlier one back and fails.
            EXPECT_EQ(stripOf(manifest, stem), strip) << stem << " stands in one strip";
        }
    }
    EXPECT_TRUE(stripOf(manifest, "images/buttons/hostile_fight").empty());
}

TEST(AssetManifest, LinesAreReadOrRefusedWithTheirNumber) {
    struct Case {
        const char* line;
        bool refused;
    };
    const Case cases[] = {
        {"image images/a.png 10 20", false},
        {"image images/a.png 10 20 1 2 3", false},
        {"image images/a.png 10 20 1 2 3 4 frames 5 10", false},
        {"# a comment", false},
        {"", false},
        {"image images/a.png", true},
        {"image images/a.png 0 20", true},
        {"image images/a.png 10 20 1 2", true},
        {"image images/a.png 10 20 1 2 3 frames 5", true},
        {"image images/a.png 10 20 red", true},
        {"sound sounds/a.wav", true},
        {"label images/buttons/a", true},
        {"strip images/buttons/a images/buttons/b", false},
        {"strip images/buttons/a", true},
        {"picture images/a.png 10 10", true},
    };
    for (const Case& c : cases) {
        std::istringstream in(std::string("# first\n") + c.line + "\n");
        Manifest manifest = parseManifest(in);
        if (c.refused) {
            ASSERT_EQ(manifest.errors.size(), 1u) << c.line;
            EXPECT_EQ(manifest.errors[0].rfind("line 2: ", 0), 0u) << manifest.errors[0];
        } else {
            EXPECT_TRUE(manifest.errors.empty()) << c.line;
        }
    }
}

TEST(AssetManifest, AnImageLineKeepsItsColourAndFramesAndALabelItsWords) {
    std::istringstream in(
        "image images/s.png 1200 1000 90 90 120 200 frames 200 100\n"
        "label images/buttons/login_signup Sign Up\n");
    Manifest manifest = parseManifest(in);
    ASSERT_EQ(manifest.entries.size(), 1u);
    const Entry& sheet = manifest.entries[0];
    ASSERT_TRUE(sheet.colour);
    EXPECT_EQ(sheet.colour->b, 120);
    EXPECT_EQ(sheet.colour->a, 200);
    EXPECT_EQ(sheet.frameWidth, 200);
    EXPECT_EQ(sheet.frameHeight, 100);
    // The space between the words must survive parsing. A missing label would be created empty by
    // operator[] and fail the comparison.
    EXPECT_EQ(manifest.labels["images/buttons/login_signup"], "Sign Up");
}

TEST(AssetStyles, TwinsShareTheirStemAndNarrowRulesWinOverWideOnes) {
    struct Case {
        const char* path;
        const char* stem;
        bool pressed;
        Family family;
    };
    const Case cases[] = {
        {"images/buttons/login_signup_UP.png", "images/buttons/login_signup", false,
         Family::Button},
        {"images/buttons/login_signup_DN.png", "images/buttons/login_signup", true, Family::Button},
        {"images/buttons/back_DOWN.png", "images/buttons/back", true, Family::Button},
        {"images/buttons/button_left.png", "images/buttons/button_left", false,
         Family::ButtonSlice},
        {"images/buttons/header_button_blank.png", "images/buttons/header_button_blank", false,
         Family::Placeholder},
        {"images/buttons/header_button_empty.png", "images/buttons/header_button_empty", false,
         Family::Placeholder},
        {"images/buttons/menu_button_blank_UP.png", "images/buttons/menu_button_blank", false,
         Family::BlankButton},
        {"images/menu_pages/items_bg_top.png", "images/menu_pages/items_bg_top", false,
         Family::Frame},
        {"images/trinkle_bg_2.png", "images/trinkle_bg_2", false, Family::Background},
        {"images/menu_pages/screen_background.png", "images/menu_pages/screen_background", false,
         Family::Background},
        {"images/loading_bg.png", "images/loading_bg", false, Family::Background},
        {"images/menu_pages/listbox_empty_active.png", "images/menu_pages/listbox_empty_active",
         false, Family::Row},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stemOf(c.path), c.stem);
        EXPECT_EQ(isPressed(c.path), c.pressed) << c.path;
        // An empty optional is unequal to every family, so a path without a style fails here
        // without being dereferenced.
        EXPECT_EQ(familyOf(c.path), c.family) << c.path;
    }
    EXPECT_FALSE(familyOf("sounds/tap.mp3"));
}

}  // namespace
