// The earlier rakkle pages against the development server: the search on arrival, the ready and
// out-of-energy views, the finds over the equipped trinkles and their swap, the rakkle strip, and
// the travel page with its locked sites; the decisions shared with the live page on their own.
#include "earlier/rakkle.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/site-rows.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/player.hpp"
#include "runtime/registry.hpp"
#include "screens/rakkle.hpp"
#include "tests/earlier/earlier_screens.hpp"

namespace {

using GamePages::RakkleStep;
using nlohmann::json;
using screens_test::awaitReplies;

// Runs one decision function twice per case, the third argument choosing the earlier page's rules.
// The two answers differ just in the last two cases, where "no_rakkle" is set: the earlier page
// stays on its ready view whether or not sites came along.
TEST(EarlierRakkleStep, AskedNotToRakkleTheEarlierPageShowsItsReadyViewWhereTheLiveOneListsSites) {
    // An empty list still counts as a held result. Reopening with it gives Found, while reopening
    // with a record that lacks the key gives Leave.
    const json held = {{"rakkled", json::array()}};
    const struct {
        const char* name;
        json params, record;
        RakkleStep live, earlier;
    } cases[] = {
        {"fresh", json::object(), held, RakkleStep::Search, RakkleStep::Search},
        {"reopened, nothing held",
         {{"api_call", true}},
         json::object(),
         RakkleStep::Leave,
         RakkleStep::Leave},
        {"reopened", {{"api_call", true}}, held, RakkleStep::Found, RakkleStep::Found},
        {"hostile held",
         {{"api_call", true}},
         {{"hostile", {{"id", 9}}}},
         RakkleStep::Found,
         RakkleStep::Found},
        {"no energy",
         {{"api_call", true}, {"error", "energy"}},
         held,
         RakkleStep::NoEnergy,
         RakkleStep::NoEnergy},
        {"no rakkle", {{"no_rakkle", true}}, held, RakkleStep::FetchSites, RakkleStep::Ready},
        {"no rakkle, sites",
         {{"no_rakkle", true}, {"sites", json::array()}},
         held,
         RakkleStep::Sites,
         RakkleStep::Ready},
    };
    for (const auto& c : cases) {
        const auto held = records::readRakkleHeld(c.record);
        EXPECT_EQ(GamePages::RakkleStepFor(c.params, held), c.live) << c.name;
        EXPECT_EQ(GamePages::RakkleStepFor(c.params, held, true), c.earlier) << c.name;
    }
}

TEST(EarlierSiteState, TheUnlockMapLocksSitesTheLiveRowOffersAll) {
    const auto site = *records::readRakkleSite({{"id", 3}});
    // The value counts, not the key: site 3 has 1 and is unlocked, while site 4 is listed with 0
    // and must come out as locked at the end of the test.
    const auto unlocked = records::readRakkleSites({{"unlocked", {{"3", 1}, {"4", 0}}}})->unlocked;
    const std::set<records::Id> none;
    // A null map stands for the live row, which never locks in these cases. With a map, being
    // locked wins over being here: site 3 as the current site is still Locked when the set is
    // empty.
    const struct {
        const char* name;
        json current;
        const std::set<records::Id>* unlocked;
        GameUtils::SiteState state;
    } cases[] = {
        {"live, here", "3", nullptr, GameUtils::SiteState::Here},
        {"live, elsewhere", 1, nullptr, GameUtils::SiteState::Open},
        {"live, no site yet", nullptr, nullptr, GameUtils::SiteState::Open},
        {"unlocked, here", 3, &unlocked, GameUtils::SiteState::Here},
        {"unlocked, elsewhere", 1, &unlocked, GameUtils::SiteState::Open},
        {"not in the map, though here", 3, &none, GameUtils::SiteState::Locked},
    };
    for (const auto& c : cases) {
        // The current site goes through the player reader, so the text "3" and the number 3 become
        // the same id before they are compared.
        const auto current = records::readPlayerStats({{"siteid", c.current}}).siteid;
        EXPECT_EQ(GameUtils::GetSiteState(site, current, c.unlocked), c.state) << c.name;
    }
    EXPECT_EQ(GameUtils::GetSiteState(*records::readRakkleSite({{"id", 4}}), 1, &unlocked),
              GameUtils::SiteState::Locked);
}

TEST(EarlierRakkleRows, TheEquippedListShowsOnlyWornTrinklesThenEmptySlots) {
    const json equipped = {{"1", {{"id", 1}, {"location", "equipped"}}},
                           {"2", {{"id", 2}, {"location", "stash"}}},
                           {"3", {{"id", 3}}},
                           {"4", {{"id", 4}, {"location", "equipped"}}}};
    // Of the four trinkles, 1 and 4 are worn; 2 is in the stash and 3 has no location, so both are
    // dropped. Four slots minus two worn leaves two null rows, which stand for the empty slots.
    const auto rows = earlier::GamePages::EquippedRows(equipped, 4);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const json& r) { return r.is_null(); }),
              2);
    // The slot count pads the list but does not cut it: two worn trinkles with one slot still give
    // two rows.
    EXPECT_EQ(earlier::GamePages::EquippedRows(equipped, 1).size(), 2u) << "beyond the slots";
    EXPECT_TRUE(earlier::GamePages::EquippedRows(nullptr, 0).empty());
}

TEST(EarlierRakkleRows, ALockedSiteNamesTheTypesItNeeds) {
    const auto types = records::readRakkleSites(
                           {{"trinkletypehash",
                             {{"7", {{"name", "Moth Lantern"}}}, {"8", {{"name", "Glass Eye"}}}}}})
                           ->trinkletypehash;
    // Ids may be text or numbers. Blank ids and ids without a known type, such as "9", are
    // skipped, so {"", "9", "8"} names Glass Eye alone, and a list with nothing left reads the
    // same as no list.
    const struct {
        json trinkles;
        const char* text;
    } cases[] = {
        {json::array({"7", 8}), "Requires: Moth Lantern, Glass Eye in your Trophy Case"},
        {json::array({"", "9", "8"}), "Requires: Glass Eye in your Trophy Case"},
        {json::array({"", ""}), "Requires: --- nothing ---"},
        {nullptr, "Requires: --- nothing ---"},
    };
    for (const auto& c : cases) {
        const auto site = *records::readRakkleSite({{"id", 1}, {"trinkles", c.trinkles}});
        EXPECT_EQ(earlier::GamePages::SiteRequirement(site.trinkles, types), c.text) << c.trinkles;
    }
}

// mira on the development server: her next search finds a Moth Lantern and a Glass Eye.
class EarlierRakkle : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // Runs against the development server, so the searches, site lists and swaps below get real
    // replies, and the counts of received requests mean something.
    EarlierRakkle() : ScreenFixture({.devServer = true}) {}
    void SetUp() override {
        screens_test::signInAsMira(*this);
        earlier_test::useEarlierScreens(*this, {"opponent_detail", "store"});
    }
    void visit(const std::string& page, json params = json::object()) {
        earlier_test::visit(*this, page, std::move(params));
    }
    // Counts since the start of the test, so a second visit without a sound leaves the number
    // unchanged.
    int sounds() const {
        return static_cast<int>(std::count_if(played().begin(), played().end(), [](const auto& p) {
            return p.file.filename() == "rakkle.mp3";
        }));
    }
    // The labels of the text on show, a label and its shadow (a point apart) counted once, in
    // drawing order.
    std::vector<std::shared_ptr<engine::display::Text>> buttonsOf(const std::string& text) const {
        // Keeps the first text at a spot and skips a later one whose left and top edges are both
        // within 6 of it, which is how a shadow is recognised. Equal labels farther apart, such as
        // the Travel buttons of two sites, stay separate.
        std::vector<std::shared_ptr<engine::display::Text>> labels;
        for (const auto& shown : harness().texts()) {
            const auto near = [&](const auto& label) {
                return std::abs(label->contentBounds().xMin - shown->contentBounds().xMin) < 6 &&
                       std::abs(label->contentBounds().yMin - shown->contentBounds().yMin) < 6;
            };
            if (shown->text() == text && std::none_of(labels.begin(), labels.end(), near)) {
                labels.push_back(shown);
            }
        }
        return labels;
    }
    // Gives -1 when the text is not on show, so a caller should first make sure that it is.
    double topOf(const std::string& text) {
        auto shown = harness().findText(text);
        return shown ? shown->contentBounds().yMin : -1;
    }
};

TEST_F(EarlierRakkle, ArrivingRakklesWithItsSoundAndTheFoundFrameStaysSixRowsTall) {
    visit("rakkle");
    EXPECT_EQ(received("api/rakkle"), 1);
    EXPECT_EQ(sounds(), 1);
    ASSERT_TRUE(showing("Found Trinkle:"));
    ASSERT_TRUE(showing("Moth Lantern"));
    ASSERT_TRUE(showing("Glass Eye"));
    const double header = topOf("Found Trinkle:");
    // The bounds come from the label's parent, the whole button, because the text itself sits
    // lower than the button's top edge.
    const double swap = harness().findText("^-- Swap --v")->parent()->contentBounds().yMin;
    const double equipped = topOf("Equipped:");
    // Two rows of 35 under the header's 25, then 10: the button does not wait for the frame.
    EXPECT_NEAR(swap - header, 25 + 2 * 35 + 10, 4);
    EXPECT_GT(equipped, swap + 30);
    EXPECT_EQ(image("images/buttons/travel_UP.png"), nullptr) << "no live travel button";
    EXPECT_EQ(image("images/buttons/rakkle_large_UP.png"), nullptr);
    EXPECT_EQ(buttonsOf("Rakkle").size(), 2u) << "the strip's and the tab bar's";

    // Coming back searches again, which makes the second request, but must not replay the sound.
    visit("rakkle", {{"backtracking", true}});
    EXPECT_EQ(received("api/rakkle"), 2);
    EXPECT_EQ(sounds(), 1) << "no sound on the way back";
}

TEST_F(EarlierRakkle, TheReadyViewSendsNothingAndTheStripsRakkleEntryRakkles) {
    visit("rakkle", {{"no_rakkle", true}});
    // Neither a search nor a site list may be asked for until the player chooses; the tap further
    // down then makes the first search.
    EXPECT_EQ(received("api/rakkle"), 0);
    EXPECT_EQ(received("api/rakkle_sites"), 0);
    for (const char* text :
         {"Ready to Rakkle?",
          "Go ahead and hit the Rakkle button.  Or maybe hit Travel to go visit a different "
          "rakkle area.",
          "Note: hitting the Rakkle tab down below again will perform a rakkle"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    screens_test::tapTextAndAwait(*this, "Rakkle");
    EXPECT_EQ(received("api/rakkle"), 1);
    EXPECT_TRUE(showing("Found Trinkle:"));
}

TEST_F(EarlierRakkle, TheReadyViewsNoteStandsAboveTheStripInEitherMode) {
    for (int mode : {0, 1}) {
        user::info["data"]["mode"] = mode;
        visit("rakkle", {{"no_rakkle", true}});
        auto note = harness().findText("Note: hitting the Rakkle tab down below again");
        auto strip = image("images/menu_pages/subnav_bg.png");
        ASSERT_NE(note, nullptr);
        ASSERT_NE(strip, nullptr);
        // The y axis points down, so the note is above the strip when its bottom edge is no
        // greater than the strip's top. Its parent is measured so that the whole block of text
        // counts, not just the line that was found.
        EXPECT_LE(note->parent()->contentBounds().yMax, strip->contentBounds().yMin) << mode;
        EXPECT_GT(note->contentBounds().yMin,
                  harness().findText("Ready to Rakkle?")->contentBounds().yMax);
    }
}

TEST_F(EarlierRakkle, AFailedRakkleShowsTheOutOfEnergyViewWithoutAStoreButton) {
    // Gives the player a held result, so that the error in the params decides the view and not the
    // lack of one.
    user::info["rakkled"] = json::array();
    visit("rakkle", {{"api_call", true}, {"error", "energy"}});
    EXPECT_TRUE(showing("Not Enough Energy"));
    EXPECT_TRUE(
        showing("Come back later when you catch your breath. You can also grab an energy "
                "drink from the store to get back in the hunt."));
    EXPECT_EQ(image("images/buttons/store_button_UP.png"), nullptr);
    EXPECT_EQ(received("api/rakkle"), 0);
}

TEST_F(EarlierRakkle, KeepingAFindSwapsItForTheSelectedEquippedTrinkle) {
    // The first visit makes the search whose finds are swapped below; the second, with "api_call",
    // shows those held finds again after the slots were changed.
    visit("rakkle");
    const json equipped = field(user::info, "items_equipped");
    ASSERT_FALSE(equipped.empty());
    const json worn = *equipped.begin();
    // One slot more than the worn trinkles, so that exactly one empty row must appear.
    user::info["data"]["numslots"] = equipped.size() + 1;
    visit("rakkle", {{"api_call", true}});
    EXPECT_EQ(countTexts(" - Empty Slot - "), 1);
    // Both sides have to be picked before the swap: the find first, then the worn trinkle that
    // gives way to it.
    screens_test::tapText(*this, "Moth Lantern");
    screens_test::tapText(*this, textForm(field(worn, "name")));
    harness().advance(500);
    screens_test::tapTextAndAwait(*this, "^-- Swap --v");
    // The request must name the worn trinkle that was tapped, by its id as text, and at least one
    // find. The swap then leads home.
    const json sent = screens_test::lastActionParamsOf(*this, "api/swap_rakkled");
    EXPECT_EQ(sent.value("usertrinkles", ""), idText(field(worn, "id")));
    EXPECT_FALSE(sent.value("rakkletrinkles", "").empty());
    EXPECT_EQ(globalRegistry.current_page_name, "home");
}

TEST_F(EarlierRakkle, TheSiteReplyReachesTheTravelPageWhichTravelsAndRakklesThere) {
    visit("rakkle", {{"no_rakkle", true}});
    screens_test::tapTextAndAwait(*this, "Travel");
    EXPECT_EQ(received("api/rakkle_sites"), 1);
    EXPECT_EQ(globalRegistry.current_page_name, "rakkle_travel");
    ASSERT_TRUE(showing("Jump to another area to rakkle new trinkle:"));
    EXPECT_EQ(countTexts("You are currently here"), 1);
    // The reply's sites and unlock map travel to the next page as its params, so the expected
    // counts are read from there instead of being fixed numbers.
    const json sites = field(*globalRegistry.current_page_params, "sites");
    ASSERT_GE(sites.size(), 2u);
    const auto unlocked = field(*globalRegistry.current_page_params, "unlocked").size();
    const json current = field(user::data(), "siteid");
    auto buttons = buttonsOf("Travel");
    // The current site has no button of its own: with 3 unlocked sites there are 2 buttons, plus
    // the title and the strip's entry, which makes 4.
    EXPECT_EQ(buttons.size(), unlocked + 1)
        << "the title, one per other unlocked site, the strip's";
    ASSERT_GE(buttons.size(), 2u);
    harness().tap(buttons.front());
    awaitReplies(*this);
    const json flown = screens_test::lastActionParamsOf(*this, "api/rakkle_fly");
    // The site travelled to must be another than the one the player stood on, whose id was saved
    // before the tap.
    EXPECT_NE(flown.value("siteid", ""), idText(current));
    EXPECT_EQ(received("api/rakkle"), 1) << "the new site is rakkled at once";
    EXPECT_EQ(globalRegistry.current_page_name, "rakkle");
}

TEST_F(EarlierRakkle, LockedSitesNameWhatTheyNeedAndOnlyBlocksBetweenSitesHaveALine) {
    user::info["data"]["siteid"] = 1;
    // One site per state: Mudflats is the current one, Barrow is open, and Spire and Vault are
    // missing from the unlock map. Spire's blank ids must read as no requirement, while Vault's
    // two are looked up in the type table.
    const json sites = json::array(
        {{{"id", 1}, {"name", "Mudflats"}, {"description", "Wet"}, {"level", 1}},
         {{"id", 2}, {"name", "Barrow"}, {"level", 3}},
         {{"id", 3}, {"name", "Spire"}, {"level", 9}, {"trinkles", json::array({"", ""})}},
         {{"id", 4}, {"name", "Vault"}, {"level", 12}, {"trinkles", json::array({"7", "8"})}}});
    visit("rakkle_travel", {{"sites", sites},
                            {"unlocked", {{"1", 1}, {"2", 1}}},
                            {"trinkletypehash",
                             {{"7", {{"name", "Moth Lantern"}}}, {"8", {{"name", "Glass Eye"}}}}}});
    // The sites came with the params, so the page must not ask the server for them.
    EXPECT_EQ(received("api/rakkle_sites"), 0);
    EXPECT_TRUE(showing("For level 12+"));
    EXPECT_EQ(countTexts("You are currently here"), 1);
    EXPECT_TRUE(showing("Requires: --- nothing ---"));
    EXPECT_TRUE(showing("Requires: Moth Lantern, Glass Eye in your Trophy Case"));
    EXPECT_EQ(buttonsOf("Travel").size(), 3u) << "the title, Barrow's button and the strip's";
    int lines = 0;
    for (const auto& object : harness().objects()) {
        // The cast gives null for objects of another kind, so the comparison adds 1 per line and 0
        // otherwise. Four sites have three gaps between them, hence 3 and no line after the last.
        lines += std::dynamic_pointer_cast<engine::display::Line>(object) != nullptr;
    }
    EXPECT_EQ(lines, 3);
}

}  // namespace
