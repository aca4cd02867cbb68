// The earlier workbench against the development server: mira's Wanderer's Kit with its rows,
// an assemble button that looks inactive yet asks the server, and the detail only at a row's
// right end.
#include "earlier/workbench.hpp"

#include <gtest/gtest.h>

#include "kit/buttons.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/earlier/earlier_screens.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

namespace display = engine::display;
using screens_test::awaitReplies;

// The empty colour is the button's normal look. One of two researched is still "inactive"; only
// equal counts, such as 2 of 2, look ready.
TEST(EarlierAssemble, OnlyAWhollyResearchedSetLooksReady) {
    const struct {
        int ready, components;
        const char* color;
    } cases[] = {{2, 2, ""}, {1, 2, "inactive"}, {0, 3, "inactive"}};
    for (const auto& c : cases) {
        EXPECT_EQ(earlier::GamePages::AssembleColor(c.ready, c.components), c.color) << c.ready;
    }
}

class EarlierWorkbench : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierWorkbench() : ScreenFixture({.devServer = true}) {}
    void SetUp() override {
        screens_test::signInAsMira(*this);
        earlier_test::useEarlierScreens(*this, {"trinkle_detail"});
    }
    // The fill of the assemble button beside that of a button drawn "inactive".
    bool assembleLooksInactive() {
        // Finds the button as the parent of its label and compares the fill of its first child,
        // the background, with that of a freshly made inactive button. The test thus holds
        // whatever the colour is.
        auto label = harness().findText("-#- Assemble -#-");
        EXPECT_NE(label, nullptr);
        auto reference = ::GameUtils::GetButton("x", 10, 10, {.color = "inactive"});
        auto fill = [](const display::Group& button) {
            return std::dynamic_pointer_cast<display::Rect>(button.child(0))->fillColor();
        };
        // The expectation above does not end the function when the label is missing, so the
        // pointer is tested again before it is used.
        return label && fill(*label->parent()) == fill(*reference);
    }
};

TEST_F(EarlierWorkbench, AnInactiveAssembleStillAsksTheServer) {
    // Only the compass, 101, is changed: at 100 the whole set counts as researched, at 40 it does
    // not. The record's keys are strings.
    user::info["items_equipped"]["101"]["research"] = 100;
    open("workbench");
    EXPECT_FALSE(assembleLooksInactive()) << "both components researched";

    user::info["items_equipped"]["101"]["research"] = 40;
    // The page is opened again because the button's colour is settled when the page is built, not
    // when the record changes.
    open("workbench");
    EXPECT_TRUE(showing("Wanderer's Kit"));
    EXPECT_TRUE(showing("Rusty Compass"));
    EXPECT_TRUE(showing("Moth Lantern"));
    EXPECT_TRUE(assembleLooksInactive()) << "the compass is researched to 40 only";
    harness().tap(harness().findText("-#- Assemble -#-"));
    awaitReplies(*this);
    // The look does not block the tap: the request goes out with the set's id, and the server
    // decides.
    EXPECT_EQ(screens_test::lastActionParamsOf(*this, "api/workbench_combine")["trinkleset"], "1");
}

TEST_F(EarlierWorkbench, AMissingComponentIsATypeRowAndOnlyARowsRightEndLeadsOn) {
    // Without 102 in the record the set is still listed, since the compass belongs to it. The lost
    // component appears by its type's name with the icon for asking others.
    user::info["items_equipped"].erase("102");
    open("workbench");
    EXPECT_TRUE(showing("Moth Lantern")) << "the type's row";
    EXPECT_NE(image("images/icons/facebook_block_icon.png"), nullptr) << "the wanted post";
    harness().tap(harness().findText("Rusty Compass"));
    harness().advance(400);
    EXPECT_TRUE(visits.empty()) << "the middle of the row does nothing";
    const auto bounds = harness().findText("Rusty Compass")->contentBounds();
    // Same row, at the middle of its name's height, but 40 from the right edge, inside the zone
    // that opens the detail.
    harness().tapAt(gameWidth() - 40, (bounds.yMin + bounds.yMax) / 2);
    harness().advance(400);
    const auto details = visitsOf("trinkle_detail");
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(num(details[0]["item"]["id"]), 101);
}

TEST_F(EarlierWorkbench, NoStartedSetShowsTheEmptyState) {
    // Equipped and stashed trinkles are both emptied, so that no component is left to start a set.
    user::info["items_equipped"] = nlohmann::json::object();
    user::info["items_stashed"] = nlohmann::json::object();
    open("workbench");
    EXPECT_TRUE(showing("No items to assemble"));
    EXPECT_TRUE(showing("Collect some trinkle, then come back here"));
}

}  // namespace
