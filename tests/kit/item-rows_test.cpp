/*
 * Checks the rows that list trinkles, store offers and history entries: what each kind of item
 * shows, what a tap does and whether long texts keep to their columns. Rows are built from JSON
 * items, then examined through the texts of the whole screen or, where several rows exist, within
 * one row's own tree. Two global channels link a row to the rest of the app: the rowLinks() hooks,
 * which tests replace with lambdas, and globalRegistry, which holds the selections and the swap
 * arrows. Tests set these up before they build the rows that use them.
 */
#include "kit/item-rows.hpp"

#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/support/screen_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace display = engine::display;
using GameUtils::GetItemRow;
using GameUtils::ItemRowOptions;
using testsupport::ScreenFixture;

// A complete owned trinkle that tests then alter field by field. Its type id is 300 plus its id,
// so trinkle(5) is of type 305 and the two ids differ. The defense is text while the attack is a
// number, so rows built from it meet both forms.
nlohmann::json trinkle(int id, std::string location = "equipped") {
    return {{"id", id},
            {"trinkletypeid", 300 + id},
            {"name", "Rusty Key"},
            {"type", "Tool"},
            {"location", location},
            {"quality", 7},
            {"rarity", 3},
            {"attack", 12},
            {"defense", "8"}};
}

TEST(ItemRow, AnAbsentItemShowsOnlyTheArtAndNothing) {
    ScreenFixture screen;
    // A swappable row can normally be selected, but without an item the result is a plain group:
    // no ItemRow, no tap flag and no mask to light.
    auto row = GetItemRow(nullptr, {.mode = "swappable"});
    ASSERT_NE(screen.harness().findText(" - Nothing - "), nullptr);
    EXPECT_EQ(row->numChildren(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<GameUtils::ItemRow>(row), nullptr);
    EXPECT_FALSE(row->data().contains("_is_tapable"));
    EXPECT_EQ(row->ref("active_mask"), nullptr);
}

TEST(ItemRow, ResearchIsGreyAtItsEndsRedBetweenAndAbsentForPermanentAndStoreItems) {
    struct Case {
        nlohmann::json research;
        const char* type;
        bool special;
        const char* shown;  // null: no percentage
        const ColorTriple* colour;
    };
    // The last three cases show no percentage for three separate reasons: a Permanent type, a
    // store item according to the isSpecial hook, and a null research. The text "55" counts as a
    // number and is red like any value between the ends.
    const Case cases[] = {
        {0, "Tool", false, "0%", &cl_grey},         {100, "Tool", false, "100%", &cl_grey},
        {"55", "Tool", false, "55%", &cl_red},      {1, "Tool", false, "1%", &cl_red},
        {40, "Permanent", false, nullptr, nullptr}, {40, "Tool", true, nullptr, nullptr},
        {nullptr, "Tool", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        // Set before the row is built, because the row asks the hook while it decides what to
        // draw.
        GameUtils::rowLinks().isSpecial = [&](const nlohmann::json&) { return c.special; };
        auto item = trinkle(1);
        item["research"] = c.research;
        item["type"] = c.type;
        auto row = GetItemRow(item);
        bool anyPercent = false;
        // Looks through all texts for a percent sign, as a search for one expected value would
        // miss a wrong percentage.
        for (const auto& text : screen.harness().texts()) {
            anyPercent = anyPercent || text->text().ends_with("%");
        }
        if (c.shown == nullptr) {
            EXPECT_FALSE(anyPercent) << c.research;
            // These cases have no colour either, so the null pointer must not reach the check
            // below.
            continue;
        }
        auto text = screen.harness().findText(c.shown);
        ASSERT_NE(text, nullptr) << c.shown;
        EXPECT_EQ(text->color(), c.colour->color()) << c.shown;
    }
}

TEST(ItemRow, QualityIsLeftOutForRarity16AndDrawnSmallerAtTen) {
    struct Case {
        int rarity;
        int quality;
        ItemRowOptions options;
        double size;  // the largest size; 0: no quality
    };
    // Ten is the first quality with two digits, and its largest size drops from 22 to 15. Rarity
    // 16, hide_stats and trinkletype each leave the quality out although the item has one.
    const Case cases[] = {
        {3, 7, {}, 22},
        {3, 10, {}, 15},
        {16, 7, {}, 0},
        {3, 7, {.hide_stats = true}, 0},
        {3, 7, {.trinkletype = true}, 0},
    };
    for (const Case& c : cases) {
        ScreenFixture screen;
        auto item = trinkle(1);
        item["rarity"] = c.rarity;
        item["quality"] = c.quality;
        item["attack"] = 501;  // apart from the quality's text
        GetItemRow(item, c.options);
        auto text = screen.harness().findText(std::to_string(c.quality));
        if (c.size == 0) {
            EXPECT_EQ(text, nullptr) << c.rarity;
        } else {
            ASSERT_NE(text, nullptr) << c.rarity;
            // The size is the most it may be: the light well may hold it smaller.
            EXPECT_LE(text->size(), c.size);
            EXPECT_GT(text->size(), 0);
        }
    }
}

TEST(ItemRow, HideInfoMasksNameAttackAndDefenseButTheirBlanks) {
    ScreenFixture screen;
    auto item = trinkle(1);
    item["name"] = "Axe of 9 Kings.";
    item["attack"] = 12;
    item["defense"] = "8";
    GetItemRow(item, {.hide_info = true});
    // Each character except a blank becomes one question mark, so "Axe of 9 Kings." gives groups
    // of 3, 2, 1 and 6. In the same way attack 12 gives two marks and defense "8" gives one, so
    // the lengths can still be read.
    EXPECT_NE(screen.harness().findText("??? ?? ? ??????"), nullptr) << "the full stop masked too";
    EXPECT_NE(screen.harness().findText("??"), nullptr);
    EXPECT_NE(screen.harness().findText("?"), nullptr);
    EXPECT_EQ(screen.harness().findText("Axe of 9 Kings."), nullptr);
    EXPECT_NE(screen.harness().findText("7"), nullptr) << "the quality is not masked";
}

// The home or rakkle screen's selection lists and swap arrows, as the screen sets them up.
struct SwapScreen : ScreenFixture {
    explicit SwapScreen(const std::string& page) {
        // The page name and its lists have to exist before a row is tapped. Both pages have
        // selected_equipped; home adds selected_stash, and any other page adds selected_rakkled.
        globalRegistry.current_page_name = page;
        auto& values = globalRegistry.registeredPageVariables.values;
        values["selected_equipped"] = nlohmann::json::array();
        if (page == "home") {
            values["selected_stash"] = nlohmann::json::array();
        } else {
            values["selected_rakkled"] = nlohmann::json::array();
        }
        swapGroup = display::newGroup();
        left = display::newRect(swapGroup.get(), 0, 400, 20, 20);
        right = display::newRect(swapGroup.get(), 40, 400, 20, 20);
        // Alpha 0 is an arrow's unlit state, so a later 1 shows that a tap has lit it.
        left->setAlpha(0);
        right->setAlpha(0);
        swapGroup->setRef("left_highlight", left);
        swapGroup->setRef("right_highlight", right);
        // The row code finds the arrows through this handle and the two refs set above. The
        // pointers kept in this struct hold the group and the arrows for the length of the test.
        globalRegistry.registeredPageVariables.objects["swap_group"] =
            display::Handle<>(std::static_pointer_cast<display::Object>(swapGroup));
    }
    // The caller spaces the rows by y, since tapRow aims at a point on the screen: rows at 0 and
    // 40 are tapped at 10 and 50.
    std::shared_ptr<display::Group> row(int id, const std::string& location, double y) {
        auto made = GetItemRow(trinkle(id, location), {.mode = "swappable"});
        made->setPosition(0, y);
        return made;
    }
    void tapRow(const std::shared_ptr<display::Group>& made) {
        harness().tapAt(100, made->y() + 10);
    }
    const nlohmann::json& list(const char* name) {
        // Indexing adds a missing name as null, and null also counts as empty(). Ask only for
        // lists that the constructor made, or a check for an empty list would pass on a misspelt
        // name.
        return globalRegistry.registeredPageVariables.values[name];
    }
    std::shared_ptr<display::Group> swapGroup;
    std::shared_ptr<display::Rect> left, right;
};

TEST(ItemRow, OnHomeTheRightArrowFollowsEquippedAndTheLeftArrowTheBag) {
    SwapScreen screen("home");
    auto equipped = screen.row(5, "equipped", 0);
    auto bag = screen.row(9, "stash", 40);

    // One tap has three effects to check: the id enters the list of the row's location, the row's
    // mask lights up, and the arrow of that side comes on.
    screen.tapRow(equipped);
    EXPECT_EQ(screen.list("selected_equipped"), nlohmann::json::array({5}));
    EXPECT_EQ(equipped->ref("active_mask")->alpha(), 1);
    EXPECT_EQ(screen.right->alpha(), 1);
    EXPECT_EQ(screen.left->alpha(), 0);

    screen.tapRow(bag);
    EXPECT_EQ(screen.list("selected_stash"), nlohmann::json::array({9}));
    EXPECT_EQ(screen.left->alpha(), 1);
    EXPECT_EQ(screen.right->alpha(), 1);

    // Only the equipped side is cleared. Trinkle 9 is still selected in the bag, so the left arrow
    // stays lit.
    screen.tapRow(equipped);
    EXPECT_TRUE(screen.list("selected_equipped").empty()) << "a second tap deselects";
    EXPECT_EQ(equipped->ref("active_mask")->alpha(), 0);
    EXPECT_EQ(screen.right->alpha(), 0);
    EXPECT_EQ(screen.left->alpha(), 1);
}

TEST(ItemRow, OnRakkleTheLeftArrowFollowsEquippedAndTheRightArrowTheFoundTrinkles) {
    SwapScreen screen("rakkle");
    // The same "equipped" location lights the opposite arrow from home, so the arrow depends on
    // the page as well as on the row.
    auto equipped = screen.row(5, "equipped", 0);
    auto found = screen.row(7, "rakkled", 40);

    screen.tapRow(found);
    EXPECT_EQ(screen.list("selected_rakkled"), nlohmann::json::array({7}));
    EXPECT_EQ(screen.right->alpha(), 1);
    EXPECT_EQ(screen.left->alpha(), 0);

    screen.tapRow(equipped);
    EXPECT_EQ(screen.left->alpha(), 1);
    // The second tap on the found row clears its side alone; the equipped selection keeps the left
    // arrow lit.
    screen.tapRow(found);
    EXPECT_EQ(screen.right->alpha(), 0);
    EXPECT_EQ(screen.left->alpha(), 1);
}

TEST(ItemRow, TheDetailButtonAndTheRowTapAreApart) {
    ScreenFixture screen;
    std::vector<std::string> ran;
    auto row =
        GetItemRow(trinkle(1), {.tap = [&](const display::TouchEvent&) { ran.push_back("detail"); },
                                .row_tap =
                                    [&](const display::TouchEvent&) {
                                        ran.push_back("row");
                                        return true;
                                    }});
    auto detail = kit_test::findImage(*row, "images/buttons/list_detail_UP.png");
    ASSERT_NE(detail, nullptr);
    // The button lies within the row, so this touch could reach both handlers. Exactly one entry
    // in the list proves that the row's own handler did not run as well.
    screen.harness().tap(detail);
    EXPECT_EQ(ran, std::vector<std::string>{"detail"});

    ran.clear();
    // 100 across is on the row but clear of the detail button.
    screen.harness().tapAt(100, 10);
    EXPECT_EQ(ran, std::vector<std::string>{"row"});
}

TEST(ItemRow, NoDetailButtonWithHideButtonOrWithoutTap) {
    ScreenFixture screen;
    auto tap = [](const display::TouchEvent&) {};
    // hide_button wins even though a tap handler is given.
    auto hidden = GetItemRow(trinkle(1), {.hide_button = true, .tap = tap});
    auto untapped = GetItemRow(trinkle(2));
    EXPECT_EQ(kit_test::findImage(*hidden, "images/buttons/list_detail_UP.png"), nullptr);
    EXPECT_EQ(kit_test::findImage(*untapped, "images/buttons/list_detail_UP.png"), nullptr);
    // Without a tap handler the row loses its button but is still marked as tapable.
    EXPECT_EQ(untapped->data()["_is_tapable"], true);
}

TEST(ItemRow, AMissingWorkbenchComponentIsDarkenedAndAsksForItOnTheWall) {
    ScreenFixture screen;
    gen_config["production_web_url"] = "https://www.drossmoor.invalid/";
    std::string message;
    nlohmann::json post;
    // The hook stands in for the posting dialog. It copies its arguments into locals, because they
    // are references that need not outlive the call.
    GameUtils::rowLinks().ShowFacebookPostingModal = [&](const std::string& m,
                                                         const nlohmann::json& p) {
        message = m;
        post = p;
    };
    // The type has blanks and a capital on purpose of the picture check below: " Gear " must come
    // out as gear_icon.png.
    nlohmann::json type = {
        {"name", "Brass Gear"}, {"type", " Gear "}, {"rarity", 3}, {"attack", 4}, {"defense", 6}};
    auto row = GetItemRow(type, {.trinkletype = true, .hide_button = true, .type = "workbench"});
    EXPECT_NE(screen.harness().findText("Brass Gear"), nullptr);
    EXPECT_NE(screen.harness().findText("4"), nullptr);
    EXPECT_NE(screen.harness().findText("6"), nullptr);
    EXPECT_NE(kit_test::findImage(*row, "images/menu_pages/listbox_empty_inactive.png"), nullptr);

    auto icon = kit_test::findImage(*row, "images/icons/facebook_block_icon.png");
    ASSERT_NE(icon, nullptr);
    screen.harness().tap(icon);
    EXPECT_EQ(message, "I'm looking for a Brass Gear in Drossmoor! Do you have one? Thx");
    EXPECT_EQ(post["picture"],
              "https://www.drossmoor.invalid/img/client_images/icons/gear_icon.png");
    // The actions and privacy fields hold JSON as text inside the post, so each is parsed again
    // before its content can be read; actions is a list, privacy an object.
    EXPECT_EQ(nlohmann::json::parse(post["actions"].get<std::string>())[0]["name"],
              "Play on Facebook");
    EXPECT_EQ(nlohmann::json::parse(post["privacy"].get<std::string>())["value"], "EVERYONE");
}

TEST(WantedItemPost, ThePictureTypeIsLowerCasedTrimmedEscapedOrMisc) {
    struct Case {
        nlohmann::json type;
        const char* picture;
    };
    // In the last case "." becomes %2e, "/" becomes %2f, "?" becomes %3f and "=" becomes %3d, so
    // the type stays a single part of the file name. A null or blank type falls back to misc.
    const Case cases[] = {
        {"Weapon", "img/client_images/icons/weapon_icon.png"},
        {nullptr, "img/client_images/icons/misc_icon.png"},
        {"  ", "img/client_images/icons/misc_icon.png"},
        {"../../x?y=1", "img/client_images/icons/%2e%2e%2f%2e%2e%2fx%3fy%3d1_icon.png"},
    };
    ScreenFixture screen;
    gen_config["production_web_url"] = "https://www.drossmoor.invalid/";
    for (const Case& c : cases) {
        auto post = GameUtils::WantedItemPost({{"name", "Cog"}, {"type", c.type}});
        EXPECT_EQ(post["picture"], std::string("https://www.drossmoor.invalid/") + c.picture)
            << c.type;
        EXPECT_EQ(post["name"], "Drossmoor");
    }
}

TEST(TypeIconPath, OnlyAPlainTypeWithItsOwnPictureNamesIt) {
    struct Case {
        nlohmann::json type;
        const char* icon;
    };
    // A type counts after trimming and lower-casing, so "  Curio " finds curio_icon.png. A slash,
    // an inner blank or a letter outside ASCII gives the misc icon, whereas the wall post escapes
    // such characters.
    const Case cases[] = {
        {"Tool", "images/icons/tool_icon.png"},
        {"  Curio ", "images/icons/curio_icon.png"},
        {nullptr, "images/icons/misc_icon.png"},
        {"", "images/icons/misc_icon.png"},
        {"Wraith", "images/icons/misc_icon.png"},  // no picture of its own
        {"../icons/tool", "images/icons/misc_icon.png"},
        {"to ol", "images/icons/misc_icon.png"},
        {"T\xc3\xb6ol", "images/icons/misc_icon.png"},
    };
    ScreenFixture screen;
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtils::TypeIconPath({{"type", c.type}}), c.icon) << c.type;
    }
}

TEST(ItemHistoryRow, AStoreItemShowsNoAttackOrDefenseLines) {
    for (bool special : {false, true}) {
        ScreenFixture screen;
        GameUtils::rowLinks().isSpecial = [&](const nlohmann::json&) { return special; };
        GameUtils::GetItemHistoryRow({{"quality", 6},
                                      {"note", "Found at the docks"},
                                      {"created", 0},
                                      {"attack", 3},
                                      {"defense", 4},
                                      {"trinkletypeid", 20000}});
        EXPECT_NE(screen.harness().findText("Q6"), nullptr);
        EXPECT_NE(screen.harness().findText("Found at the docks"), nullptr);
        // Compares two booleans: the line must be missing exactly when the item is special, so one
        // check serves both passes of the loop.
        EXPECT_EQ(screen.harness().findText("3:A") == nullptr, special);
        EXPECT_EQ(screen.harness().findText("4:D") == nullptr, special);
    }
}

}  // namespace

namespace {

TEST(SpecialItemRow, ThePriceIsInGoldUnlessOnlyTheCashCostIsAboveZero) {
    struct Case {
        nlohmann::json cost, cashCost;
        const char* price;
    };
    // Gold wins when both costs are above zero, as with 200 and 5. Cash is named only when gold is
    // zero and cash is above zero, so a cash cost of -3 still gives "0 Gold". Costs may be text,
    // null counts as zero, and 1500 gets no thousands separator.
    const Case cases[] = {{200, 5, "200 Gold"},
                          {0, 5, "5 Cash"},
                          {"0", "12", "12 Cash"},
                          {0, 0, "0 Gold"},
                          {nullptr, nullptr, "0 Gold"},
                          {1500, 0, "1500 Gold"},
                          {0, -3, "0 Gold"}};
    for (const Case& c : cases) {
        const nlohmann::json offer = {{"cost", c.cost}, {"cost_premium", c.cashCost}};
        EXPECT_EQ(GameUtils::SpecialItemPrice(offer), c.price) << offer;
    }
}

TEST(SpecialItemRow, ShowsNameQuoteAndPriceAndTheDetailButtonOnlyWithATap) {
    ScreenFixture screen;
    const nlohmann::json offer = {
        {"name", "Mud Tea"}, {"quote", "Tastes of peat."}, {"cost", 0}, {"cost_premium", 5}};
    auto plain = GameUtils::GetSpecialItemRow(offer);
    // Searched while the plain row is the only one on screen, so a match must come from it.
    for (const char* text : {"Mud Tea", "Tastes of peat.", "5 Cash"}) {
        EXPECT_NE(screen.harness().findText(text), nullptr) << text;
    }
    EXPECT_EQ(kit_test::findImage(*plain, "images/buttons/list_detail_UP.png"), nullptr);
    int taps = 0;
    auto tapped =
        GameUtils::GetSpecialItemRow(offer, {.tap = [&](const display::TouchEvent&) { ++taps; }});
    // Looks within the second row's own tree, since the plain row is still on screen.
    auto detail = kit_test::findImage(*tapped, "images/buttons/list_detail_UP.png");
    ASSERT_NE(detail, nullptr);
    screen.harness().tap(detail);
    EXPECT_EQ(taps, 1);
}

}  // namespace

namespace fit {

using display::Bounds;

// Touching edges count as inside, so a text may fill its column exactly.
bool inside(const Bounds& inner, const Bounds& outer) {
    return inner.xMin >= outer.xMin && inner.xMax <= outer.xMax && inner.yMin >= outer.yMin &&
           inner.yMax <= outer.yMax;
}

// Strict comparisons: two boxes that share only an edge, one ending at 40 and the next starting
// there, do not overlap.
bool overlap(const Bounds& a, const Bounds& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Design units across, content units down, from the row's top left corner.
Bounds across(double left, double right, double top, double bottom) {
    return {scale320(left), top, scale320(right), bottom};
}

std::string describe(const Bounds& b) {
    return "(" + std::to_string(b.xMin) + ", " + std::to_string(b.yMin) + ") to (" +
           std::to_string(b.xMax) + ", " + std::to_string(b.yMax) + ")";
}

}  // namespace fit

// A long name, full research and wide numbers each keep to their column of the header art, on
// every device.
TEST(ItemRow, EachTextKeepsToItsColumnWhateverItsLength) {
    struct Case {
        const char* profile;
        int quality;
        nlohmann::json research;  // null: none, so the name may run up to the attack
        double attack, defense;
    };
    const Case cases[] = {
        {"iphone", 7, 100, 1234, 88},  {"ipad", 7, 100, 12, 8},      {"android", 10, 100, 12, 8},
        {"iphone", 10, 55, 999, 9999}, {"iphone", 4, nullptr, 5, 5},
    };
    const std::string name = "Lantern of the Long Drowned Chapel";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " quality " + std::to_string(c.quality));
        ScreenFixture screen({.device = *engine::system::profileNamed(c.profile)});
        auto item = trinkle(1);
        item.update({{"name", name},
                     {"quality", c.quality},
                     {"research", c.research},
                     {"attack", c.attack},
                     {"defense", c.defense}});
        auto row = GetItemRow(item, {.tap = [](const display::TouchEvent&) {}});
        // The height comes from the header picture as drawn on this device, because the boxes
        // below are measured against it.
        const double height =
            kit_test::findImage(*row, "images/menu_pages/listbox_empty.png")->contentHeight();
        std::vector<std::shared_ptr<display::Text>> texts;
        kit_test::collectTexts(*row, texts);
        // Quality, name, attack and defense make four texts; research adds a fifth.
        ASSERT_EQ(texts.size(), c.research.is_null() ? 4u : 5u);
        const std::string quality = std::to_string(c.quality);
        // The numbers keep their centres, the name its start; the defense ends short of the
        // detail button.
        auto roomOf = [&](const display::Text& text) {
            const std::string& shown = text.text();
            // The digits alone would not tell the quality from an attack or defense of the same
            // value, so the position is asked too.
            if (shown == quality && text.x() < scale320(40)) {
                return fit::across(26.7, 41.3, height * 0.06, height * 0.94);  // the light well
            }
            if (shown.starts_with("Lantern")) {
                return fit::across(40, 270, 0, height);
            }
            // Research is centred at 205, attack at 232 and defense at 258. The last two are told
            // apart at 245, halfway between them: (232 + 258) / 2.
            const double centre = shown.ends_with("%") ? 205 : text.x() < scale320(245) ? 232 : 258;
            EXPECT_NEAR(text.x(), scale320(centre), 0.01) << shown;
            // This box is the whole span from 40 to 270, so keeping neighbouring columns apart is
            // left to the overlap check below.
            return fit::across(40, 270, 0, height);
        };
        for (const auto& text : texts) {
            const display::Bounds bounds = text->contentBounds();
            SCOPED_TRACE(text->text() + " at " + fit::describe(bounds));
            EXPECT_TRUE(fit::inside(bounds, roomOf(*text))) << fit::describe(roomOf(*text));
            for (const auto& other : texts) {
                // Compares pointers, not contents, so the two fives of the last case are still
                // checked against each other.
                if (other != text) {
                    EXPECT_FALSE(fit::overlap(bounds, other->contentBounds())) << other->text();
                }
            }
        }
        // Relies on the order in which the texts are collected: the name is second, or third when
        // research is drawn. Adding texts to the row in another order would make this pick the
        // wrong one.
        auto shownName = texts[c.research.is_null() ? 1 : 2];
        const std::string& shownText = shownName->text();
        // A cut name must keep at least "Lantern of the" before the dots; a shorter remainder
        // fails.
        EXPECT_TRUE(shownText == name ||
                    (shownText.starts_with("Lantern of the") && shownText.ends_with("...")))
            << "whole, or cut to its column";
        EXPECT_GE(shownName->size(), scale320(10)) << "no smaller than the floor";
        // The cast to int drops the decimals that std::to_string gives a double: 1234 is looked
        // for as "1234", not "1234.000000".
        std::vector<std::string> numbers = {quality, std::to_string(static_cast<int>(c.attack)),
                                            std::to_string(static_cast<int>(c.defense))};
        if (!c.research.is_null()) {
            numbers.push_back(std::to_string(c.research.get<int>()) + "%");
        }
        for (const std::string& number : numbers) {
            // Numbers may be drawn smaller to fit, but unlike the name they may not be cut.
            EXPECT_NE(screen.harness().findText(number), nullptr) << number << " keeps every digit";
        }
    }
}
