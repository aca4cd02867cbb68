// The achievements page: every achievement of the content, the earned ones (ids sent as text)
// marked, the same on every visit.
#include "screens/achievements.hpp"

#include <gtest/gtest.h>

#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;

// Stocks the global player and content records, opens the achievements page in a screen fixture
// and reads back the rows that were drawn. The records are globals shared by both tests, so they
// are stocked afresh before each test's first visit, and the earned list is written into
// user::info before the page opens. One test compares the titles of the marked rows with the
// expected ones; the other measures the row texts against the row picture on three devices. The
// content mixes number ids with one text id, \"2\", so that matching across the two kinds is
// exercised.
void stockAchievements() {
    GamePages::registerScreens();
    user::info = testsupport::playerRecord({}, {});
    GameContent::info = {{"achievements",
                          {{{"id", 1}, {"name", "First Find"}, {"quote", "Rakkle once."}},
                           {{"id", "2"}, {"name", "Tinkerer"}, {"quote", "Assemble a set."}},
                           {{"id", 3}, {"name", "Shopper"}, {"quote", "Buy something."}}}}};
}

class Achievements : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Achievements() { stockAchievements(); }
    // The achievements whose rows carry the earned mark, by the row's title.
    std::vector<std::string> marked() const {
        // Works backwards from the pictures: each earned icon leads to its parent row, where a
        // sibling text equal to a known title names the achievement. Names follow the order in
        // which images() returns the icons, and the comparison with the expected vector depends on
        // that order.
        std::vector<std::string> names;
        for (const auto& mark : images("images/icons/achievements_icon.png")) {
            auto row = mark->parent();
            for (const char* name : {"First Find", "Tinkerer", "Shopper"}) {
                for (std::size_t i = 0; i < row->numChildren(); ++i) {
                    // The cast gives null for children that are not texts, such as the icon
                    // itself.
                    auto text = std::dynamic_pointer_cast<engine::display::Text>(row->child(i));
                    if (text && text->text() == name) {
                        names.emplace_back(name);
                    }
                }
            }
        }
        return names;
    }
};

TEST_F(Achievements, OnlyEarnedIdsSentAsTextMarkTheirRows) {
    struct Case {
        const char* name;
        json earned;
        std::vector<std::string> marked;
    };
    // An id counts as earned when the list holds it as text, whatever its kind in the content.
    // With {\"1\", 2}, the text \"1\" marks First Find, whose id is the number 1, while the number
    // 2 leaves Tinkerer unmarked.
    const Case cases[] = {
        {"none earned", json::array(), {}},
        {"no list at all", nullptr, {}},
        {"ids as text", {"2", "3"}, {"Tinkerer", "Shopper"}},
        {"an id sent as a number", {1}, {}},
        {"text matches a number id of the content", {"1", 2}, {"First Find"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the \"no list at all\" case this stores a JSON null under the key; the key itself is
        // still present.
        user::info["data"]["achievements"] = c.earned;
        // The second visit would reveal marks added twice or lost after the first.
        for (int visit = 0; visit < 2; ++visit) {
            open("achievements");
            EXPECT_TRUE(showing("Achievements"));
            for (const char* text : {"First Find", "Rakkle once.", "Tinkerer", "Shopper"}) {
                EXPECT_TRUE(showing(text)) << text;
            }
            EXPECT_EQ(marked(), c.marked) << "visit " << visit;
        }
    }
}

TEST(AchievementRows, TitleAndSubtitleLieInsideTheirRowOnEveryDevice) {
    constexpr double kMargin = 1;
    for (const char* device : {"iphone", "ipad", "android"}) {
        SCOPED_TRACE(device);
        // The device is an option of the fixture's constructor, so a new fixture is built in each
        // round instead of being inherited.
        testsupport::ScreenFixture screen({.device = *engine::system::profileNamed(device)});
        stockAchievements();
        user::info["data"]["achievements"] = {"2"};
        screen.open("achievements");
        screen.expectLayout();
        // The listbox picture stands for the row's extent, and the texts to measure are its
        // siblings under the same parent.
        for (const auto& art : screen.images("images/menu_pages/listbox_empty.png")) {
            const engine::display::Bounds row = art->contentBounds();
            const auto& parent = *art->parent();
            for (std::size_t i = 0; i < parent.numChildren(); ++i) {
                auto text = std::dynamic_pointer_cast<engine::display::Text>(parent.child(i));
                if (!text || text->text().empty()) {
                    continue;
                }
                SCOPED_TRACE(text->text());
                const engine::display::Bounds shown = text->contentBounds();
                // Top and bottom must keep one unit clear, while the right edge may be touched. A
                // row from 100 to 150 admits text from 101 to 149.
                EXPECT_GE(shown.yMin, row.yMin + kMargin);
                EXPECT_LE(shown.yMax, row.yMax - kMargin);
                EXPECT_LE(shown.xMax, row.xMax);
            }
        }
    }
}

}  // namespace
