/*
 * Checks three strips: the subnav buttons, the rarity swatches and the line of hill kings. Most
 * tests run a table of cases, each with its own ScreenFixture, so that screen size, page visits
 * and played entries start anew. A test builds the strip, picks its parts out of the children by
 * casting them to the wanted type, and measures them with contentBounds. It then taps through the
 * harness and reads what the callbacks or the stubbed pages recorded.
 */
#include "kit/subnav.hpp"
#include "kit/rarity.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace display = engine::display;
using nlohmann::json;
using testsupport::ScreenFixture;
using testsupport::setStats;

// Makes up to five entries, the number of labels in the table; an active index of n or more leaves
// none active. Each callback keeps a reference to pressed, so that vector must outlive the strip,
// while the index is copied so that every button reports its own.
std::vector<GameUtils::SubnavEntry> entries(std::size_t n, std::size_t active,
                                            std::vector<int>& pressed) {
    static const char* const labels[] = {"arena_arena", "arena_favorite", "arena_history",
                                         "leaderbrd_strength", "leaderbrd_trophies"};
    std::vector<GameUtils::SubnavEntry> list;
    for (std::size_t i = 0; i < n; ++i) {
        list.push_back({.label = labels[i],
                        .onPress = [&pressed, i] { pressed.push_back(static_cast<int>(i)); },
                        .active = i == active});
    }
    return list;
}

TEST(SetSubnav, ColumnsButtonsAndTheInertActiveEntry) {
    struct Case {
        std::size_t n;
        bool framed;
        double buttonTop;    // within the strip
        double buttonWidth;  // 0: the image button's default width
        double screenWidth = 320;
    };
    // Three buttons use the default width and move down by 4 in a frame; five use the narrow width
    // and stay at 20. On a 480 wide screen the narrow 44 becomes 44 * 480 / 320 = 66, and scaling
    // it twice would give 99.
    const Case cases[] = {
        {3, false, 14, 0},
        {3, true, 18, 0},
        {5, false, 20, 44},
        {5, true, 20, 44},
        // The narrow width is scaled to the screen once.
        {5, false, 20, 66, 480},
        {3, false, 14, 0, 480},
    };
    for (const Case& c : cases) {
        ScreenFixture screen({.width = c.screenWidth});
        // The strip's height depends on this stat: with mode 1 it lies 71 above the bottom, and
        // without it the beginner test below expects 84.
        setStats({{"mode", 1}});
        std::vector<int> pressed;
        auto strip = GameUtils::SetSubnav(entries(c.n, 1, pressed), c.framed);
        SCOPED_TRACE(std::to_string(c.n) + (c.framed ? " framed" : "") + " on " +
                     std::to_string(c.screenWidth));
        // This gives 409 without a frame and 399 with one.
        double stripTop = 480 - 71 - (c.framed ? 10 : 0);
        // Buttons are centred in equal columns: five on a 320 wide screen have columns of 64 and
        // centres at 32, 96, 160, 224 and 288.
        double w = c.screenWidth / static_cast<double>(c.n);
        EXPECT_DOUBLE_EQ(strip->y(), stripTop);

        double width = c.buttonWidth > 0 ? c.buttonWidth : num(field(game_config, "button_width"));
        std::vector<std::shared_ptr<Pressable>> buttons;
        for (const auto& child : strip->children()) {
            // The strip may hold other children than its buttons, so those that are not Pressable
            // are passed over.
            if (auto button = std::dynamic_pointer_cast<Pressable>(child)) {
                buttons.push_back(button);
            }
        }
        // The loop and the taps below index buttons, so a wrong count has to stop the test here.
        ASSERT_EQ(buttons.size(), c.n);
        for (std::size_t i = 0; i < c.n; ++i) {
            auto b = buttons[i]->contentBounds();
            EXPECT_NEAR((b.xMin + b.xMax) / 2, w / 2 + static_cast<double>(i) * w, 1e-9);
            EXPECT_NEAR(b.xMax - b.xMin, width, 1e-9);
            EXPECT_NEAR(b.yMin, stripTop + c.buttonTop, 1e-9);
        }

        // Entry 1 is the active one. Its tap must leave both records empty, so that the single
        // press and single played entry seen afterwards can come only from entry 0.
        screen.harness().tap(buttons[1]);
        EXPECT_TRUE(pressed.empty()) << "the active entry ignores taps";
        EXPECT_EQ(screen.played().size(), 0u);
        EXPECT_EQ(buttons[1]->ref("active_mask")->alpha(), 1);
        screen.harness().tap(buttons[0]);
        EXPECT_EQ(pressed, std::vector<int>{0});
        EXPECT_EQ(screen.played().size(), 1u);
    }
}

TEST(SetSubnav, BeginnerStripSitsHigher) {
    ScreenFixture screen;
    std::vector<int> pressed;
    // No mode is set here, which puts the strip at 396, 13 higher than in mode 1. The frame lifts
    // it by the same 10 as there, to 386.
    EXPECT_DOUBLE_EQ(GameUtils::SetSubnav(entries(3, 0, pressed))->y(), 480 - 84);
    EXPECT_DOUBLE_EQ(GameUtils::SetSubnav(entries(3, 0, pressed), true)->y(), 480 - 94);
}

TEST(SetSubnav, LabelsThatAreNoFileNamesBecomeTextButtons) {
    struct Case {
        std::string label;
        bool has_button;
        bool image;
    };
    // An image is expected only for a plain file name with has_button set. The second label would
    // lead out of the buttons folder, the third has a space and the fourth is empty, so they
    // become text; the last names a real image but has the flag off.
    const Case cases[] = {
        {"arena_arena", true, true},   {"../core/menu_pages/menu_popup_close", true, false},
        {"guild log", true, false},    {"", true, false},
        {"arena_arena", false, false},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        bool tapped = false;
        GameUtils::SetSubnav({{.label = c.label, .has_button = c.has_button, .onPress = [&tapped] {
                                   tapped = true;
                               }}});
        auto image = screen.imageAtAnyAlpha("images/buttons/" + c.label + "_UP.png");
        EXPECT_EQ(image != nullptr, c.image) << c.label;
        if (!c.image) {
            // A label too long for its button shows its beginning.
            auto texts = screen.harness().texts();
            // A text button carries its label twice, once for the normal and once for the pressed
            // look.
            ASSERT_EQ(texts.size(), 2u) << c.label;
            auto text = texts.front();
            std::string shown = text->text();
            // Without the dots, a shortened label must be a prefix of the full one. An empty label
            // passes too, since every string starts with the empty one.
            if (shown.ends_with("...")) {
                shown.resize(shown.size() - 3);
            }
            EXPECT_TRUE(c.label.starts_with(shown)) << text->text();
            // The tap is aimed at the text itself and must still reach the button's callback.
            screen.harness().tap(text);
            EXPECT_TRUE(tapped) << c.label;
        }
    }
}

TEST(SetSubnav, TextLabelsShareOneSizeAndStayOnTheirButtons) {
    struct Case {
        std::vector<std::string> labels;
        double screenWidth = 320;
    };
    // Each case mixes short labels with a longer one, in two, three or five columns. It needs at
    // least two labels, as the trace below names the second.
    const Case cases[] = {
        {{"Rakkle", "Trinkles For Sale", "Hall"}},
        {{"Rakkle", "Trinkles For Sale", "Hall"}, 480},
        {{"Sales", "Added", "Removed", "Cash In", "A Cash Out Of The Guild's Own Bank"}},
        {{"Hall", "Create"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels[1] + " on " + std::to_string(c.screenWidth));
        ScreenFixture screen({.width = c.screenWidth});
        std::vector<GameUtils::SubnavEntry> list;
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            list.push_back({.label = c.labels[i], .has_button = false, .active = i == 0});
        }
        auto strip = GameUtils::SetSubnav(list);
        std::vector<double> sizes;
        for (const auto& child : strip->children()) {
            auto button = std::dynamic_pointer_cast<Pressable>(child);
            if (!button) {
                continue;
            }
            const auto b = button->contentBounds();
            std::vector<std::shared_ptr<display::Text>> texts;
            kit_test::collectTexts(*button, texts);
            ASSERT_EQ(texts.size(), 2u) << "the normal and the pressed look";
            for (const auto& text : texts) {
                const auto t = text->contentBounds();
                EXPECT_GE(t.xMin, b.xMin) << text->text();
                EXPECT_LE(t.xMax, b.xMax) << text->text();
                // Shrinking a label to fit stops at 10 units scaled to the screen; a longer text
                // has to be cut instead.
                EXPECT_GE(text->size(), scale320(10)) << text->text();
                sizes.push_back(text->size());
            }
        }
        // Two texts per label are expected. Stopping on another count also keeps the next lines
        // from dereferencing the end of an empty vector.
        ASSERT_EQ(sizes.size(), 2 * c.labels.size());
        // Equal smallest and largest sizes mean that one long label sets the size for the whole
        // strip, not just for its own button.
        EXPECT_EQ(*std::min_element(sizes.begin(), sizes.end()),
                  *std::max_element(sizes.begin(), sizes.end()));
    }
}

TEST(RaritySubnav, SwatchesReopenThePageWithTheirRarity) {
    struct Case {
        const char* page;
        std::optional<std::string> mode;
        std::size_t swatch;
        json params;
    };
    // Swatch 0 reopens the page with no rarity at all. A swatch's index is not always its rarity:
    // swatch 1 gives 1, but 11 gives 14 and 12 gives 15. A mode, when given, is passed on with
    // either kind.
    const Case cases[] = {
        {"trophies", std::nullopt, 0, json::object()},
        {"trophies", std::nullopt, 1, {{"rarity", 1}}},
        {"trophies", std::nullopt, 12, {{"rarity", 15}}},
        {"leaderboard", "guilds", 0, {{"mode", "guilds"}}},
        {"leaderboard", "guilds", 11, {{"rarity", 14}, {"mode", "guilds"}}},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        screen.stubPages({c.page});
        auto strip = GameUtils::GetRaritySubnav(c.page, c.mode);
        std::vector<std::shared_ptr<display::Rect>> swatches;
        for (const auto& child : strip->children()) {
            if (auto rect = std::dynamic_pointer_cast<display::Rect>(child)) {
                swatches.push_back(rect);
            }
        }
        ASSERT_EQ(swatches.size(), 13u);
        EXPECT_EQ(swatches[0]->fillColor(), cl_black.color(255));
        EXPECT_EQ(swatches[3]->fillColor(), GameUtils::GetRarityColor(3)->color(255));
        // The 13 swatches share 318 of the 320 units, about 24.46 each.
        EXPECT_NEAR(swatches[c.swatch]->contentWidth(), 318.0 / 13, 1e-9);

        screen.harness().tap(swatches[c.swatch]);
        ASSERT_EQ(screen.visits.size(), 1u);
        EXPECT_EQ(screen.visits[0].name, c.page);
        // Works on a copy, so that erasing "slide", which this test does not pin down, leaves the
        // recorded visit alone.
        json params = *screen.visits[0].params;
        params.erase("slide");
        EXPECT_EQ(params, c.params) << c.page << " swatch " << c.swatch;
        EXPECT_NE(screen.harness().findText("RARITY"), nullptr);
    }
}

TEST(HillKingSubnav, ShowsTheKnownHoldersAndScoutsThem) {
    ScreenFixture screen;
    screen.stubPages({"opponent_detail"});
    // Only the day has a holder, so the labels of the other two periods must not be drawn.
    user::info = {{"hill_kings", {{"day", {{"id", 31}, {"user_name", "Brannock"}}}}}};
    auto strip = GameUtils::GetHillKingSubnav();
    EXPECT_NE(screen.harness().findText("Day:"), nullptr);
    EXPECT_EQ(screen.harness().findText("Hour:"), nullptr);
    EXPECT_EQ(screen.harness().findText("All-Time:"), nullptr);
    auto name = screen.harness().findText("Brannock");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color(), cl_blue.color(255));

    screen.harness().tap(name);
    ASSERT_EQ(screen.visits.size(), 1u);
    EXPECT_EQ(field(*screen.visits[0].params, "opponent_id"), 31);
    EXPECT_EQ(field(*screen.visits[0].params, "mode"), "scouting");
}

TEST(HillKingSubnav, EachNameStaysInItsColumnBeforeTheNextLabel) {
    struct Case {
        const char* name;
        bool whole;  // shown as it is, at its size
    };
    // The short name must appear unchanged, while the other two must be shortened to fit, even the
    // one that is a single unbroken word.
    const Case cases[] = {
        {"orla", true},
        {"Brannockshire", false},
        {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", false},
    };
    const char* const labels[] = {"Hour:", "Day:", "All-Time:"};
    for (double width : {320.0, 480.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(width));
            ScreenFixture screen({.width = width});
            const json king = {{"id", 31}, {"user_name", c.name}};
            user::info = {{"hill_kings", {{"hour", king}, {"day", king}, {"alltime", king}}}};
            auto strip = GameUtils::GetHillKingSubnav();
            std::vector<std::shared_ptr<display::Text>> texts;
            kit_test::collectTexts(*strip, texts);
            ASSERT_EQ(texts.size(), 7u) << "three labels, three names, the title";
            for (std::size_t i = 0; i < 3; ++i) {
                auto label = kit_test::textIn(*strip, labels[i]);
                ASSERT_NE(label, nullptr);
                // Relies on tree order: each label is followed by its name and the title comes
                // last, so the names are texts 1, 3 and 5.
                auto name = texts[2 * i + 1];
                const auto n = name->contentBounds();
                // Each period has a third of the width, less a margin of 1: on 320 the right edges
                // are about 105.67, 212.33 and 319.
                const double columnRight = static_cast<double>(i + 1) * width / 3 - 1;
                EXPECT_GE(label->contentBounds().xMin, static_cast<double>(i) * width / 3 - 1);
                EXPECT_GT(n.xMin, label->contentBounds().xMax) << labels[i];
                EXPECT_LE(n.xMax, columnRight) << labels[i];
                // Compares two truths: the text equals the full name exactly when the case says it
                // fits.
                EXPECT_EQ(name->text() == c.name, c.whole) << name->text();
                EXPECT_GE(name->size(), scale320(9)) << labels[i];
            }
        }
    }
}

}  // namespace
