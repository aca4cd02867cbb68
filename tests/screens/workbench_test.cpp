// The workbench page against the development server: the started sets with their held and
// missing components, readiness at research 100, the assembly, the one type fetch of a visit;
// and its rules on their own.
#include "screens/workbench.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-trinkleset.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// The tests tell the state of the assemble button from which of these two images is drawn and how
// opaque it is.
constexpr const char* kAssembleUp = "images/buttons/assemble_UP.png";
constexpr const char* kAssembleDown = "images/buttons/assemble_DN.png";
// The box behind a set's title is tinted green when the set is ready.
constexpr const char* kTitleBox = "images/menu_pages/trinkledetails_titlebox.png";

// mira holds 101 Rusty Compass (type 1001, research 40), 102 Moth Lantern (1002, research 100)
// and 103 Glass Eye (1003); the one shipped set, Wanderer's Kit, is 1001 and 1002.
class Workbench : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The stub for trinkle_detail comes after the registration, and its visits are read back to
    // see which trinkle was opened.
    Workbench() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"trinkle_detail"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // A visit may fetch missing types and reopen the page, so the checks wait until the replies
    // are in.
    void visit() {
        GamePages::ChangePage("workbench");
        awaitReplies(*this);
    }
    // Only this set in the content database.
    static void onlySet(const std::string& components) {
        // The shipped set is removed first, or its parts would appear next to those of the new set
        // and upset the image counts.
        GameTrinkleset::construct().query("DELETE FROM trinkle_sets");
        // The doubled quote is SQL for a single one, so the name shown is "Bog Diver's Rig". The
        // components are bound as one comma-separated text.
        GameTrinkleset::construct().query(
            "INSERT INTO trinkle_sets (id, name, components) VALUES (7, 'Bog Diver''s Rig', ?)",
            {components});
    }
    // Removes the type from the client's content database alone; the server still knows it and can
    // send it again.
    static void forgetType(int id) {
        GameTrinkletype::construct().query("DELETE FROM trinkle_types WHERE id = ?", {id});
    }
    // Dimmed, not pressed: a disabled button reads apart from a live one held down.
    bool assembleDisabled() const {
        // Three things must hold: the button is drawn, it is partly transparent, and its pressed
        // image is absent.
        auto up = image(kAssembleUp);
        return up && up->effectiveAlpha() < 1 && image(kAssembleDown) == nullptr;
    }
    bool pulsesGreen() const {
        // A missing box counts as not green, so a page without sets gives false here.
        auto box = image(kTitleBox);
        return box && box->tint() == cl_green.color(255);
    }
};

// Of the three parts mira holds 1003. The other two, 1004 and 20000, account for the two empty
// boxes and the two icons counted below.
TEST_F(Workbench, ASetWithOneOfThreeComponentsHeldOffersTheOthersAsWantedTypes) {
    onlySet("1003,1004,20000");
    visit();
    EXPECT_TRUE(showing("Bog Diver's Rig"));
    EXPECT_TRUE(showing("Glass Eye"));
    EXPECT_TRUE(showing("Bog Iron Key"));
    EXPECT_TRUE(showing("Research Kit"));
    EXPECT_EQ(images("images/buttons/list_detail_UP.png").size(), 1u) << "the held one's detail";
    EXPECT_EQ(images("images/menu_pages/listbox_empty_inactive.png").size(), 2u);
    EXPECT_EQ(images("images/icons/facebook_block_icon.png").size(), 2u) << "wanted posts";
    EXPECT_TRUE(assembleDisabled());
    EXPECT_FALSE(pulsesGreen());
    EXPECT_EQ(received("api/get_trinkletype"), 0) << "every type is in the catalogue";

    tapImage("images/buttons/list_detail_UP.png");
    harness().advance(400);
    ASSERT_FALSE(visitsOf("trinkle_detail").empty());
    EXPECT_EQ(visitsOf("trinkle_detail").back()["item"]["id"], 103);
}

// The set's other part, 102, is already at research 100, so the compass and its twin alone decide
// the result.
TEST_F(Workbench, ASetIsReadyOnlyWhenTheTrinkleStandingForEachPartIsAtResearch100) {
    struct Case {
        const char* name;
        json compass;  // changes to 101 Rusty Compass
        json twin;     // another Rusty Compass in the bag, or null
        bool ready;
    };
    // The cases step over the limit, 99 to 100, then add a second compass on either side of the
    // first. One twin has its type id as text and the other as a number, and both must match type
    // 1001.
    const Case cases[] = {
        {"research 99", {{"research", 99}}, nullptr, false},
        {"research 100", {{"research", 100}}, nullptr, true},
        {"the most researched of two stands for the type",
         {{"research", 40}},
         {{"id", 9101}, {"trinkletypeid", "1001"}, {"name", "Rusty Compass"}, {"research", 100}},
         true},
        {"a twin less researched does not spoil it",
         {{"research", 100}},
         {{"id", 9101}, {"trinkletypeid", 1001}, {"name", "Rusty Compass"}, {"research", 10}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The update changes the named fields and keeps the rest of the trinkle. The change stays
        // for the next case, so each case sets the research anew.
        user::info["items_equipped"]["101"].update(c.compass);
        // A twin from the case before would otherwise still stand for the type.
        user::info["items_stashed"].erase("9101");
        if (!c.twin.is_null()) {
            user::info["items_stashed"]["9101"] = c.twin;
        }
        visit();
        // The button and the title box must agree: a ready set has a live button and a green box,
        // an unready one neither.
        EXPECT_EQ(assembleDisabled(), !c.ready);
        EXPECT_EQ(pulsesGreen(), c.ready);
    }
}

TEST_F(Workbench, AssemblingAReadySetSendsItAndReopensWithTheNotice) {
    // Raised in the client's record, which is where the page reads readiness from; 102 is at 100
    // already.
    user::info["items_equipped"]["101"]["research"] = 100;
    visit();
    tapImage(kAssembleUp);
    awaitReplies(*this);
    // The id of the set is sent, as text, and not the ids of its parts.
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/workbench_combine")["trinkleset"], "1");
    EXPECT_EQ(globalRegistry.current_page_name, "workbench");
    EXPECT_TRUE(showing("Assembled, and ready for use.  Try finding it in your Duffle Bag."));
    // The Glass Eye is still held, but it belongs to no set, so nothing is left to show.
    EXPECT_TRUE(showing("No items to assemble")) << "both parts went into the set";
}

// No part of the set is ready while Rusty Compass is at research 40.
TEST_F(Workbench, AnAssembleButtonNotReadyIsDimmedAndATapOnItStaysSilent) {
    visit();
    ASSERT_TRUE(assembleDisabled());
    // This is the dimming that assembleDisabled looks for as an opacity below 1.
    EXPECT_NEAR(image(kAssembleUp)->effectiveAlpha(), 0.4, 0.01);
    expectLayout();
    // Counted before the tap, so that a message of whatever wording would show up as a difference.
    const auto textsBefore = harness().texts().size();
    tapImage(kAssembleUp);
    harness().advance(400);
    EXPECT_TRUE(assembleDisabled()) << "the tap leaves its look";
    EXPECT_EQ(received("api/workbench_combine"), 0);
    EXPECT_TRUE(played().empty()) << "not even the tap sound";
    EXPECT_EQ(harness().texts().size(), textsBefore) << "no word appears";
}

// The part rows fit their texts to the columns: a long name stops short of the research.
TEST_F(Workbench, ALongComponentNameIsCutShortOfItsResearch) {
    // The name is changed on a trinkle at research 100, so "100%" can be looked up below as its
    // neighbour in the row.
    user::info["items_equipped"]["102"]["name"] = "Lantern of the Long Drowned Chapel";
    visit();
    std::shared_ptr<engine::display::Text> name;
    for (const auto& text : harness().texts()) {
        // The full name is not on screen once it is cut, so the text is found by its beginning.
        if (text->text().starts_with("Lantern of the")) {
            name = text;
        }
    }
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().ends_with("..."));
    auto research = harness().findText("100%");
    ASSERT_NE(research, nullptr);
    // The right edge of the name may touch the left edge of the research but not pass it.
    EXPECT_LE(name->contentBounds().xMax, research->contentBounds().xMin);
    expectLayout();
}

TEST_F(Workbench, MissingTypesAreFetchedOnceAVisitAndWhatStaysUnknownShowsAsQuestionMarks) {
    // 1003 is in the catalogue, 1004 is removed from it below, and 4242 was not in it. That leaves
    // two types to fetch.
    onlySet("1003,1004,4242");
    forgetType(1004);
    visit();
    EXPECT_EQ(received("api/get_trinkletype"), 1);
    // The missing types go out in a single request, joined by a comma in the order of the set.
    EXPECT_EQ(screens_test::lastParamsOf(*this, "api/get_trinkletype")["trinkletype_idlist"],
              "1004,4242");
    EXPECT_EQ(globalRegistry.current_page_name, "workbench");
    EXPECT_TRUE(showing("Bog Iron Key")) << "fetched and stored";
    EXPECT_TRUE(showing("????")) << "the server does not know 4242 either";
    // Two parts are wanted, but only 1004 has a name after the fetch, which gives one icon.
    EXPECT_EQ(images("images/icons/facebook_block_icon.png").size(), 1u)
        << "no wanted post for a type without a name";

    // A research done from the page reopens it with its params: still no second fetch.
    GamePages::ChangePage("workbench", globalRegistry.current_page_params);
    awaitReplies(*this);
    // 4242 is still missing, yet the params record that it was asked for, and this keeps the page
    // from fetching it again and again.
    EXPECT_EQ(received("api/get_trinkletype"), 1);
    EXPECT_TRUE(showing("????"));
}

TEST_F(Workbench, WithoutAnyComponentOnlyTheEmptyStateShows) {
    // Both places count as owned, so both are emptied; a part left in either would start the set.
    user::info["items_equipped"] = json::object();
    user::info["items_stashed"] = json::object();
    visit();
    EXPECT_TRUE(showing("No items to assemble"));
    EXPECT_TRUE(showing("Collect some trinkle, then come back here"));
    // Looks for the button at any opacity, so a dimmed or fully transparent one would be found as
    // well.
    EXPECT_EQ(imageAtAnyAlpha(kAssembleUp), nullptr);
}

TEST(WorkbenchRules, ComponentsOwnersAndReadiness) {
    // Spaces around the ids are trimmed and the empty pieces between and after the last commas are
    // dropped.
    EXPECT_EQ(GamePages::WorkbenchComponents({{"components", " 1001, 1002 ,,"}}),
              (std::vector<std::string>{"1001", "1002"}));
    EXPECT_TRUE(GamePages::WorkbenchComponents({{"name", "no list"}}).empty());

    // Type 5 is held twice, equipped at research 30 and stashed at 80, once as a number and once
    // as text. The result is keyed by the type as text, and the trinkle at 80 wins.
    const json equipped = {{"1", {{"id", 1}, {"trinkletypeid", 5}, {"research", 30}}}};
    const json stashed = {{"2", {{"id", 2}, {"trinkletypeid", "5"}, {"research", 80}}},
                          {"3", {{"id", 3}, {"trinkletypeid", 6}, {"research", 100}}}};
    const json owned = GamePages::WorkbenchOwned(equipped, stashed);
    EXPECT_EQ(owned["5"]["id"], 2);
    EXPECT_EQ(owned["6"]["id"], 3);

    // As text the keys sort "10", "2", "3", so the order by id has to be made by the code. Set 3
    // needs type 8, which is not owned, and is left out.
    const json sets = {{"10", {{"id", 10}, {"components", "6,7"}}},
                       {"2", {{"id", 2}, {"components", "5"}}},
                       {"3", {{"id", 3}, {"components", "8"}}}};
    auto started = GamePages::WorkbenchStartedSets(sets, owned);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0]["id"], 2) << "by id, not by the text of the key";
    EXPECT_EQ(started[1]["id"], 10);
    // Set 10 needs 6 and 7: 6 is owned at research 100 and 7 is not owned, so one part is ready.
    EXPECT_EQ(GamePages::WorkbenchReadyCount(started[1], owned), 1);
    // The started sets need 5, 6 and 7, and the catalogue knows 6. Type 5 counts as missing
    // although a trinkle of it is owned: what matters is the catalogue, not the bag.
    EXPECT_EQ(GamePages::WorkbenchMissingTypes(started,
                                               records::readTrinkleTypeMap({{"6", {{"id", 6}}}})),
              (std::vector<std::string>{"5", "7"}));
}

// The params remember which types a visit asked for, and the rule compares them with what is still
// missing now.
TEST(WorkbenchRules, AVisitFetchesTheTypesItLacksUnlessItAskedForThemItself) {
    using GamePages::FetchVisit;
    struct Case {
        const char* what;
        json params;
        std::vector<std::string> missing;
        FetchVisit visit;
    };
    // The params of a page reopened after its own fetch for type 7. If 7 is still missing, the
    // page shows without it.
    const json asked7 = {{"api_call", true}, {"trinkletype_ids", {"7"}}};
    json back7 = asked7;
    // On a way back the needs may have changed since the fetch, so a type not asked for is
    // fetched; on a plain reopen the same gap makes the page leave.
    back7["backtracking"] = true;
    const Case cases[] = {
        {"nothing missing", json::object(), {}, FetchVisit::show},
        {"a fresh visit", json::object(), {"7"}, FetchVisit::fetch},
        {"the reopen of its fetch", asked7, {"7"}, FetchVisit::show},
        {"a reopen lacking what it did not ask", asked7, {"7", "8"}, FetchVisit::leave},
        {"a reopen naming no types", {{"api_call", true}}, {"7"}, FetchVisit::leave},
        {"a way back to what it asked", back7, {"7"}, FetchVisit::show},
        {"a way back that needs another type", back7, {"8"}, FetchVisit::fetch},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GamePages::WorkbenchVisit(c.params, c.missing), c.visit) << c.what;
    }
}

}  // namespace
