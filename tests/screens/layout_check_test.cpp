// The layout check on small pages made to break one rule each, and on one that breaks none.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "engine/display.hpp"
#include "engine/layout.hpp"
#include "kit/item-rows.hpp"
#include "kit/subnav.hpp"
#include "models/model-user/model-user.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
using engine::layout::Role;

// White on black keeps the contrast rule quiet in cases about another rule; a second finding would
// fail them.
constexpr display::Color kWhite{255, 255, 255, 255};
constexpr display::Color kBlack{0, 0, 0, 255};

void blackPanel(display::Group& page, double left, double top, double width, double height) {
    display::newRect(&page, left, top, width, height)->setFillColor(kBlack);
}

// One font and size for the cases' white texts, so that place and what lies behind or over them
// make the difference.
void whiteText(display::Group& page, const std::string& text, double x, double y) {
    display::newText(&page, text, x, y, "Miso", 16)->setColor(kWhite);
}

// One small page and what the check should say about it. The rule is the name expected in the
// single finding.
struct Case {
    const char* name;
    std::function<void(display::Group&)> build;
    const char* rule;  // empty: nothing found
};

// What is drawn later lies above what came before, so the order of the calls is part of a case.
// Backgrounds come first, and a bar or bubble meant to cover something comes after it.
const Case kCases[] = {
    {"clean page",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         whiteText(page, "Gold", 160, 100);
         whiteText(page, "Energy", 160, 140);
     },
     ""},
    {"two texts on one spot",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         // The two texts share a line and start from points 20 apart, less than their widths need.
         whiteText(page, "100%", 150, 100);
         whiteText(page, "25", 170, 100);
     },
     "overlap"},
    {"a text past the right edge",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         whiteText(page, "All-Time: a very long name indeed", 300, 100);
     },
     "off screen"},
    {"a label wider than its button",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         // The button reaches from 140 to 180 across, too narrow for the label laid on it.
         blackPanel(page, 140, 90, 40, 20);
         whiteText(page, "Earn More Gold", 160, 100);
     },
     "off picture"},
    {"a heading across the slices of one panel",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         auto panel = display::newGroup(&page);
         // The slices meet at 95, right where the heading stands, so it fits in neither alone.
         // Together they back it fully, and the check has to take them as one.
         blackPanel(*panel, 20, 80, 280, 15);
         blackPanel(*panel, 20, 95, 280, 100);
         whiteText(*panel, "Trophy Case", 160, 95);
     },
     ""},
    {"a page's text under a bubble laid over it",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         whiteText(page, "Currently Equipped", 100, 250);
         auto bubble = display::newGroup(&page);
         // The bubble covers 230 to 290, and with it the page's text at 250. The two texts would
         // overlap if the covered one still counted.
         blackPanel(*bubble, 20, 230, 280, 60);
         whiteText(*bubble, "Tap Rakkle to search the moor", 160, 252);
     },
     ""},
    {"grey on grey",
     [](display::Group& page) {
         display::newRect(&page, 0, 0, 320, 480)->setFillColor({120, 120, 120, 255});
         display::newText(&page, "Duffle Bag", 160, 100, "Miso", 16)
             ->setColor({140, 140, 140, 255});
     },
     "contrast"},
    {"a text under a bar drawn after it",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         whiteText(page, "Day:", 160, 470);
         auto bar = display::newGroup(&page);
         // Marking the group as a band is what makes a text beneath it a finding. The bar covers
         // 440 to 480, and the text stands at 470.
         engine::layout::mark(*bar, Role::Band, "menu bar");
         blackPanel(*bar, 0, 440, 320, 40);
     },
     "under band"},
    {"a list's row scrolled under a bar",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         auto list = display::newGroup(&page);
         // The same place under the same bar as in the case before, but a row in a scrolling group
         // can be moved out from under it, so nothing is reported.
         engine::layout::mark(*list, Role::Scrolls);
         whiteText(*list, "Row 9", 160, 470);
         auto bar = display::newGroup(&page);
         engine::layout::mark(*bar, Role::Band, "menu bar");
         blackPanel(*bar, 0, 440, 320, 40);
     },
     ""},
    {"a faint list row hidden under a bar",
     [](display::Group& page) {
         blackPanel(page, 0, 0, 320, 480);
         auto list = display::newGroup(&page);
         engine::layout::mark(*list, Role::Scrolls);
         // Dark red on black would be too faint to read, yet the bar hides the row here, so the
         // contrast rule has to keep quiet as well.
         display::newText(list.get(), "not entered", 160, 460, "Miso", 11)
             ->setColor({120, 20, 20, 255});
         auto bar = display::newGroup(&page);
         engine::layout::mark(*bar, Role::Band, "menu bar");
         blackPanel(*bar, 0, 440, 320, 40);
     },
     ""},
    {"a strip over a modal's veil",
     [](display::Group& page) {
         auto modal = display::newGroup(&page);
         engine::layout::mark(*modal, Role::Modal);
         blackPanel(*modal, 0, 0, 320, 480);
         // The strip is drawn after the modal and so lies on top of the veil that should cover the
         // whole page.
         auto strip = display::newGroup(&page);
         engine::layout::mark(*strip, Role::Band, "chat strip");
         blackPanel(*strip, 50, 0, 220, 18);
     },
     "above veil"},
};

// GoogleTest finds this by its name and the type of its argument, and prints the case's name where
// it would otherwise dump raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class LayoutCheck : public ::testing::TestWithParam<Case>, public testsupport::ScreenFixture {};

TEST_P(LayoutCheck, FindsTheRuleBrokenAndNothingElse) {
    // These pages break a rule on purpose, so the check that runs at the end of each screen test
    // must leave them alone.
    leaveLayoutUnchecked();
    stubPage("layout_case", GetParam().build);
    open("layout_case");
    auto findings = layoutFindings();
    std::string rule = GetParam().rule;
    if (rule.empty()) {
        EXPECT_TRUE(findings.empty()) << testing::PrintToString(findings);
        return;
    }
    // Exactly one finding: a case that breaks a second rule by accident fails too. The ASSERT also
    // guards the reads of findings[0] below.
    ASSERT_EQ(findings.size(), 1u) << testing::PrintToString(findings);
    // A finding starts with the page's name and carries the rule between a space and a colon.
    // Matching those two as well keeps the rule's words from being found inside a quoted text.
    EXPECT_NE(findings[0].find(" " + rule + ": "), std::string::npos) << findings[0];
    EXPECT_EQ(findings[0].rfind("layout_case: ", 0), 0u) << findings[0];
}

// Test names may hold just letters, digits and underscores, so "a list's row scrolled under a bar"
// becomes "a_list_s_row_scrolled_under_a_bar". Two cases must not end up with the same name. The
// cast is needed because isalnum is undefined for negative characters.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheck, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (auto& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

// The kit's pieces that ran their texts together, with the longest texts they meet: an item row
// with a long name, full research and wide numbers, and the king-of-the-hill strip with long
// names, each on the page alone.
struct KitPiece {
    const char* name;
    // A function and not a finished object, so the piece is made while the test runs and not when
    // the table is set up at program start.
    std::function<display::ObjectPtr()> build;
};

const KitPiece kKitPieces[] = {
    {"item row",
     [] {
         auto item = testsupport::trinkle(1, "equipped", 3, 7);
         item.update({{"name", "Lantern of the Long Drowned Chapel"},
                      {"research", 100},
                      {"attack", 25},
                      {"defense", 88}});
         auto row = GameUtils::GetItemRow(item, {.tap = [](const display::TouchEvent&) {}});
         row->setPosition(20, 200);
         return row;
     }},
    {"king of the hill strip",
     [] {
         const nlohmann::json king = {{"id", 31}, {"user_name", "Brannockshire of the Fens"}};
         // The strip takes no arguments and reads the kings from user::info, so the record has to
         // be in place before it is made. One long name in all three places is the tightest fit.
         user::info = {{"hill_kings", {{"hour", king}, {"day", king}, {"alltime", king}}}};
         auto strip = GameUtils::GetHillKingSubnav();
         strip->setPosition(0, 100);
         return strip;
     }},
};

void PrintTo(const KitPiece& piece, std::ostream* out) {
    *out << piece.name;
}

class KitPieceLayout : public ::testing::TestWithParam<KitPiece>,
                       public testsupport::ScreenFixture {};

TEST_P(KitPieceLayout, PassesTheLayoutCheck) {
    stubPage("kit_piece", [](display::Group& page) {
        // The panel goes in first so the piece has a dark ground behind its texts.
        blackPanel(page, 0, 0, 320, 480);
        page.insert(GetParam().build());
    });
    open("kit_piece");
    expectLayout();
}

INSTANTIATE_TEST_SUITE_P(Pieces, KitPieceLayout, ::testing::ValuesIn(kKitPieces),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Replacing spaces is enough for the names in this table; a name with
                             // an apostrophe would need the wider rule used for the cases above.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
