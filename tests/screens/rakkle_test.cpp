// The rakkle page against the development server: the search on arrival with its click, the finds
// kept by swapping, the hostile, the out-of-energy view, the site list and travel; and its
// decisions (which pass, the headings, the beginner marks) on their own.
#include "screens/rakkle.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/conventions.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Compared with the end of the played file's path, so whatever directory comes before it does not
// matter.
constexpr const char* kClick = "sounds/Rakkle_RakkleClick.mp3";

// The text as a query value: the blanks and quotes of the error texts escaped.
std::string queryText(const std::string& text) {
    // Only blanks and single quotes are escaped. Other characters with a meaning in a query, such
    // as & or %, pass through unchanged, so the texts given here must not contain them. "you
    // don't" becomes "you%20don%27t".
    std::string out;
    for (char c : text) {
        out += c == ' ' ? "%20" : c == '\'' ? "%27" : std::string(1, c);
    }
    return out;
}

// mira on the development server: her next search (her fourth) finds a Moth Lantern and a Glass
// Eye at the Mudflats, the one after meets the Bog Hag.
class Rakkle : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The device is a constructor argument because ScreenFixture takes its profile when it is
    // built. A derived fixture can pass another one, while plain TEST_F cases run on the default.
    explicit Rakkle(engine::system::DeviceProfile device = engine::system::defaultProfile())
        : ScreenFixture({.device = std::move(device), .devServer = true}) {
        GamePages::registerScreens();
        stubPages({"opponent_detail", "store"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // Without parameters the visit searches at once; with no_rakkle true it fetches the site list
    // instead. Waiting for the replies means a test looks at the settled page, not one still
    // loading.
    void visit(json params = json::object()) {
        GamePages::ChangePage("rakkle", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // Does not wait for replies: selecting a row needs none, and a test that taps Swap calls
    // awaitReplies itself.
    void tap(const std::string& text) {
        screens_test::tapInList(*this, harness().findText(text));
        harness().advance(500);  // no double tap on the next
    }
    // Scrolls back to the top first, because an earlier tap in the list may have moved the button
    // away, then waits for the request the button may send.
    void tapButton(const std::string& image) {
        listView()->scrollTo(listView()->top, 0);
        tapImage("images/buttons/" + image + "_UP.png");
        awaitReplies(*this);
    }
    void tapTab(const std::string& image) {
        tapImage(image);
        awaitReplies(*this);
    }
    // Counts from the start of the test, so after a second visit the number includes the clicks of
    // the first.
    int clicks() const {
        return static_cast<int>(std::count_if(played().begin(), played().end(), [](const auto& p) {
            return p.file.string().ends_with(kClick);
        }));
    }
    json lastParams(const std::string& action) { return screens_test::lastParamsOf(*this, action); }
    // The alpha of one highlight in the swap group: 1 when lit, 0 when not. With no swap group it
    // gives -1, which matches neither, so a missing group fails the expectation instead of passing
    // as an unlit arrow.
    double arrow(const char* ref) {
        auto swap = GamePages::SwapGroup();
        auto group = std::dynamic_pointer_cast<engine::display::Group>(swap);
        return group ? group->ref(ref)->alpha() : -1;
    }
    // The travel button on the row of the site: the one nearest its name.
    engine::display::ObjectPtr travelButtonOf(const std::string& site) {
        // Rows are matched by height on the screen, comparing top edges. With the name at 300 and
        // buttons at 290 and 380, the distances are 10 and 80, so the first is taken. With no
        // buttons at all, min_element returns end and the result is null.
        double y = harness().findText(site)->contentBounds().yMin;
        auto buttons = images("images/buttons/travel_UP.png");
        auto nearest = std::min_element(buttons.begin(), buttons.end(), [&](auto& a, auto& b) {
            return std::abs(a->contentBounds().yMin - y) < std::abs(b->contentBounds().yMin - y);
        });
        return nearest == buttons.end() ? nullptr : *nearest;
    }
    bool onShow(const std::string& page) const { return globalRegistry.current_page_name == page; }
};

// Runs the same page on several device profiles. The parameter is already set when the constructor
// runs, so it can choose the device; its name must be a known profile, since the result is
// dereferenced unchecked.
class RakkleOnEachDevice : public Rakkle, public ::testing::WithParamInterface<const char*> {
  protected:
    RakkleOnEachDevice() : Rakkle(*engine::system::profileNamed(GetParam())) {}
};

TEST_P(RakkleOnEachDevice, SwapShowsAboveTheMenuBarWithoutScrolling) {
    visit();
    auto swap = GamePages::SwapGroup();
    ASSERT_NE(swap, nullptr);
    auto tab = image("images/buttons/menubar_home_UP.png");
    ASSERT_NE(tab, nullptr);
    // Y grows downwards, so the group fits when its top is not above 0 and its bottom is no lower
    // than the top of the menu bar's tab. No scroll comes before this, so the bounds are those on
    // arrival.
    const auto bounds = swap->contentBounds();
    EXPECT_GE(bounds.yMin, 0);
    EXPECT_LE(bounds.yMax, tab->contentBounds().yMin) << "under the menu bar";
    EXPECT_TRUE(showing("Glass Eye")) << "every find keeps its row";
}

INSTANTIATE_TEST_SUITE_P(Devices, RakkleOnEachDevice,
                         ::testing::Values("iphone", "ipad", "android"));

// Follows one search through a visit to another page and back. The request and click counts run on
// through the whole test, so both staying at 1 proves that the return added neither.
TEST_F(Rakkle, ArrivingSearchesOnceWithTheClickAndABackNavigationShowsTheFindsAgainSilently) {
    visit();
    EXPECT_EQ(received("api/rakkle"), 1);
    EXPECT_EQ(clicks(), 1) << "on the search pass, not again on the reopen";
    for (const char* text : {"Found Trinkle", "Glass Eye", "Currently Equipped", "Rusty Compass",
                             "Swap", " - Nothing - "}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    // An empty slot is drawn as a row of its own: five slots less the Rusty Compass and the Moth
    // Lantern leave three.
    EXPECT_EQ(countTexts(" - Nothing - "), 3) << "two equipped of five slots";
    EXPECT_NE(image("images/buttons/travel_UP.png"), nullptr);

    // Leaving through a real page and its back button makes the return a back navigation, which
    // redraws the finds still in the player's record. The advances give each page change time to
    // finish.
    GamePages::ChangePage("trinkle_detail", std::make_shared<json>(json{{"item_id", 101}}));
    harness().advance(400);
    tapImage("images/buttons/header_back_UP.png");
    harness().advance(400);
    EXPECT_TRUE(onShow("rakkle"));
    EXPECT_TRUE(showing("Glass Eye"));
    EXPECT_EQ(received("api/rakkle"), 1) << "the finds still held show without a search";
    EXPECT_EQ(clicks(), 1);
}

// The equipped panel shows the player's slots, also when the server lists more trinkles.
TEST_F(Rakkle, TheEquippedPanelIsAsHighAsTheSlots) {
    visit();
    // The second round has fewer slots than equipped trinkles: two trinkles, one slot. A panel
    // sized by the trinkles would be two rows high there, while the expected height is one row
    // plus 10.
    for (int slots : {5, 1}) {
        SCOPED_TRACE(slots);
        user::info["data"]["numslots"] = slots;
        // With api_call set, the page is drawn from the finds already held, so the new slot count
        // takes effect without another search.
        open("rakkle", {{"api_call", true}});
        const auto panels = images("images/menu_pages/itemmenu_middle.png");
        ASSERT_EQ(panels.size(), 2u) << "the finds' and the equipped";
        EXPECT_DOUBLE_EQ(panels[1]->contentHeight(), GamePages::RowHeight() * slots + 10);
    }
}

// Covers the whole exchange: select one trinkle on each side, send both ids, then check that the
// player's record holds the find in place of the trinkle given up.
TEST_F(Rakkle, KeepingAFindSwapsItForTheSelectedEquippedTrinkleAndHomeShowsIt) {
    visit();
    json finds = user::info["rakkled"];
    ASSERT_EQ(finds.size(), 2u);
    // The id is taken as text because the request carries it as text and the equipped trinkles are
    // keyed by text.
    const std::string eye = idText(finds[1]["id"]);
    ASSERT_EQ(finds[1]["name"], "Glass Eye");

    // Each side keeps its own selection: the first tap lights only the left arrow, and the second
    // lights the right one.
    tap("Rusty Compass");
    EXPECT_EQ(arrow("left_highlight"), 1) << "the equipped side's arrow points up";
    EXPECT_EQ(arrow("right_highlight"), 0);
    tap("Glass Eye");
    EXPECT_EQ(arrow("right_highlight"), 1);
    tap("Swap");
    awaitReplies(*this);

    json sent = lastParams("api/swap_rakkled");
    // The find to keep goes in rakkletrinkles and the equipped trinkle given up for it in
    // usertrinkles; 101 is the Rusty Compass.
    EXPECT_EQ(sent["rakkletrinkles"], eye);
    EXPECT_EQ(sent["usertrinkles"], "101");
    EXPECT_TRUE(onShow("home"));
    EXPECT_TRUE(user::info["items_equipped"].contains(eye));
    EXPECT_FALSE(user::info["items_equipped"].contains("101"));
}

TEST_F(Rakkle, SwapWithNothingSelectedSendsNeitherList) {
    visit();
    tap("Swap");
    awaitReplies(*this);
    json sent = lastParams("api/swap_rakkled");
    // Proves that a request was sent at all. On a value that is no object, contains returns false,
    // so the two expectations below would also hold if nothing had gone out.
    ASSERT_TRUE(sent.is_object());
    EXPECT_FALSE(sent.contains("rakkletrinkles"));
    EXPECT_FALSE(sent.contains("usertrinkles"));
}

// The arrival uses up the search that yields finds, so the large button sends the second one,
// which meets the hostile. Its record is kept in user::info, while the opponent screen is told
// only the type and that the call is done.
TEST_F(Rakkle, AHostileOpensTheOpponentScreenInHostileMode) {
    visit();
    tapButton("rakkle_large");
    EXPECT_EQ(received("api/rakkle"), 2);
    ASSERT_FALSE(visitsOf("opponent_detail").empty());
    json params = visitsOf("opponent_detail").back();
    EXPECT_EQ(params["type"], "hostile");
    EXPECT_EQ(params["api_call"], true);
    EXPECT_EQ(user::info["hostile"]["name"], "Bog Hag");
    EXPECT_FALSE(user::info["hostile"]["user_items_equipped"].empty());
    EXPECT_TRUE(std::any_of(played().begin(), played().end(), [](const auto& p) {
        return p.file.string().ends_with("sounds/whoosh.wav");
    }));
}

TEST_F(Rakkle, AFailedSearchShowsTheOutOfEnergyViewWithTheServersTextUnlessItIsTheLackOfEnergy) {
    struct Case {
        const char* error;
        bool boxShown;
    };
    // Both refusals lead to the same view. The first text only repeats what the view already says,
    // so no box appears; the second gives a different reason, which the player would otherwise not
    // learn.
    const Case cases[] = {{"you don't have enough energy", false}, {"The moor is flooded", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // The fault is limited to one request and set before the visit, so it hits the search made
        // on arrival and nothing after it.
        control(std::string("/_control/fault?action=api/rakkle&kind=error&count=1&error=") +
                queryText(c.error));
        visit();
        EXPECT_TRUE(onShow("rakkle"));
        EXPECT_TRUE(showing("Not Enough Energy"));
        EXPECT_TRUE(
            showing("Come back later when you catch your breath. You can also grab an "
                    "energy drink from the store to get back in the hunt."));
        // The heading is one of several, so the test accepts whichever was picked.
        const auto& headings = GamePages::RakkleNoEnergyHeadings();
        EXPECT_TRUE(std::any_of(headings.begin(), headings.end(),
                                [&](const std::string& text) { return showing(text); }));
        EXPECT_EQ(showing(c.error), c.boxShown);
        EXPECT_TRUE(user::info["rakkled"].empty());
        // Closes the box of the second case before the store button behind it is tapped.
        GameUtils::KillModal();
        tapButton("store_button");
        EXPECT_TRUE(onShow("store"));
    }
}

// The server searched but its reply is lost: the player is fetched again quietly, and the page is
// not rebuilt into another search that would spend more energy.
TEST_F(Rakkle, ASearchWhoseReplyIsLostIsNotSentAgain) {
    // The reply arrives with a bad signature and is rejected by the client, although the server
    // has counted the request.
    control("/_control/fault?action=api/rakkle&kind=badsig&count=1");
    visit();
    EXPECT_EQ(received("api/rakkle"), 1);
    EXPECT_GE(received("api/get_user"), 1) << "the player is fetched again";
    EXPECT_FALSE(showing("Not Enough Energy")) << "no refusal said the energy ran out";
    EXPECT_TRUE(showing("Invalid response from server"));
}

// Goes from the list to a new site and then searches there again. The search count tells the steps
// apart: 0 after listing, 1 after travelling, 2 after tapping the current site's row.
TEST_F(Rakkle, TheSiteListMarksTheCurrentSiteAndTravelSearchesAtTheNewSite) {
    visit({{"no_rakkle", true}});
    EXPECT_EQ(received("api/rakkle_sites"), 1);
    EXPECT_EQ(received("api/rakkle"), 0);
    EXPECT_EQ(clicks(), 0);
    for (const char* text :
         {"Rummage through the Mudflats:", "Mudflats", "Old Mill", "Drowned Chapel", "Level 5+"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_EQ(images("images/menu_pages/rakkle_travel_HereTag.png").size(), 1u);
    // Three sites are listed and the current one carries the tag instead of a button, which leaves
    // two.
    EXPECT_EQ(images("images/buttons/travel_UP.png").size(), 2u) << "every other site";

    screens_test::tapInList(*this, travelButtonOf("Old Mill"));
    awaitReplies(*this);
    EXPECT_EQ(lastParams("api/rakkle_fly")["siteid"], "2");
    EXPECT_EQ(field(user::data(), "siteid"), 2);
    EXPECT_EQ(received("api/rakkle"), 1) << "travel costs a search at once";
    EXPECT_TRUE(showing("Found Trinkle"));

    visit({{"no_rakkle", true}});
    EXPECT_TRUE(showing("Rummage through the Old Mill:"));
    screens_test::tapInList(*this, image("images/menu_pages/rakkle_travel_HereTag.png"));
    awaitReplies(*this);
    EXPECT_EQ(received("api/rakkle"), 2) << "the current site's row searches";
}

TEST_F(Rakkle, TheTabListsTheSitesForAFullModePlayerAndSearchesFromTheRakklePage) {
    user::info["data"]["mode"] = 1;
    user::info["tutorial"] = 1;  // no welcome bubble over the menu bar
    GamePages::ChangePage("home");
    harness().advance(400);
    // The tab does two different things. From home its raised image opens the site list and spends
    // nothing; on the rakkle page itself it is drawn pressed, and tapping it there searches.
    tapTab("images/buttons/menubar_rakkle_UP.png");
    EXPECT_TRUE(showing("Old Mill"));
    EXPECT_EQ(received("api/rakkle_sites"), 1);
    EXPECT_EQ(received("api/rakkle"), 0);
    tapTab("images/buttons/menubar_rakkle_DN.png");
    EXPECT_EQ(received("api/rakkle"), 1);
    EXPECT_TRUE(showing("Found Trinkle"));
}

// RakkleStepFor decides from the parameters and the held record alone, so no page or network is
// needed. Without api_call a visit fetches; with it the visit draws what is held, or leaves when
// nothing is. An error wins over held finds, and backtracking turns a case that would leave into a
// fresh fetch.
TEST(RakkleDecisions, EachBuildFetchesOrDrawsTheViewItsParamsAndRecordCallFor) {
    using GamePages::RakkleStep;
    struct Case {
        const char* name;
        json params;
        json record;
        RakkleStep step;
    };
    // The list is empty on purpose: having the key at all counts as holding a result, so a search
    // that found nothing is still drawn as Found.
    const json finds = {{"rakkled", json::array()}};
    const json hostile = {{"hostile", {{"name", "Bog Hag"}}}};
    const Case cases[] = {
        {"fresh visit", json::object(), finds, RakkleStep::Search},
        {"no_rakkle false", {{"no_rakkle", false}}, json::object(), RakkleStep::Search},
        {"no_rakkle false, reopened without a result",
         {{"no_rakkle", false}, {"api_call", true}},
         json::object(),
         RakkleStep::Leave},
        {"reopened without finds or encounter",
         {{"api_call", true}},
         json::object(),
         RakkleStep::Leave},
        {"back to a page whose finds are gone",
         {{"api_call", true}, {"backtracking", true}},
         json::object(),
         RakkleStep::Search},
        {"back to the finds",
         {{"api_call", true}, {"backtracking", true}},
         finds,
         RakkleStep::Found},
        {"reopened with an empty find", {{"api_call", true}}, finds, RakkleStep::Found},
        {"reopened after a hostile", {{"api_call", true}}, hostile, RakkleStep::Found},
        {"failed search", {{"api_call", true}, {"error", "energy"}}, finds, RakkleStep::NoEnergy},
        {"site visit", {{"no_rakkle", true}}, finds, RakkleStep::FetchSites},
        {"sites fetched",
         {{"no_rakkle", true}, {"sites", json::array()}},
         json::object(),
         RakkleStep::Sites},
        {"sites that are no list", {{"no_rakkle", true}, {"sites", 7}}, finds, RakkleStep::Leave},
        {"back to sites that are no list",
         {{"no_rakkle", true}, {"sites", 7}, {"backtracking", true}},
         finds,
         RakkleStep::FetchSites},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePages::RakkleStepFor(c.params, records::readRakkleHeld(c.record)), c.step)
            << c.name;
    }
}

TEST(RakkleDecisions, HeadingsNameTheSiteAndTheFinds) {
    // One id is a number and the other text, as both forms must match the player's site number 2.
    json list = {{{"id", 1}, {"name", "Mudflats"}}, {{"id", "2"}, {"name", "Old Mill"}}};
    const auto sites = records::readRakkleSites({{"sites", list}})->sites;
    EXPECT_EQ(GamePages::RakkleSiteHeadings(sites, 2),
              std::vector<std::string>{"Rummage through the Old Mill:"});
    EXPECT_TRUE(GamePages::RakkleSiteHeadings(sites, 7).empty()) << "no site of the player's";

    // Replaces the choice of a find by a fixed one, always index 0, so the texts can be compared
    // exactly.
    auto first = [](std::size_t) { return std::size_t{0}; };
    EXPECT_EQ(GamePages::RakkleFoundHeadings({}, first).size(), 12u);
    auto texts =
        GamePages::RakkleFoundHeadings({records::TrinkleRecord{.name = "Glass EYE"}}, first);
    // The twelve general headings come first and a find adds four with its name, so those are at
    // 12 to 15. The name is put in lower case: "Glass EYE" becomes "glass eye".
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(texts[12], "Great. Another glass eye");
    EXPECT_EQ(texts[15], "glass eye!  YYYEESSSS!");
    EXPECT_EQ(GamePages::RakkleNoEnergyHeadings().size(), 9u);
}

TEST(RakkleDecisions, BeginnerMarksShowMissingComponentsOfStartedSetsThenOwnedTrophyTypes) {
    using GamePages::FindMark;
    const std::vector<records::TrinkleRecord> equipped = {
        *records::readTrinkle({{"id", 1}, {"trinkletypeid", "1001"}})};
    const std::vector<records::TrinkleRecord> stashed = {
        *records::readTrinkle({{"id", 2}, {"trinkletypeid", 1005}})};
    // A set counts as started once one of its components is equipped or stashed. Owning 1001
    // starts set 1 and leaves 1002 missing, and 1005 starts set 3 and leaves 1006. Nothing of set
    // 2 is owned, so neither 1003 nor 1004 is missing.
    const json sets = {{"1", {{"components", "1001,1002"}}},
                       {"2", {{"components", "1003, 1004"}}},
                       {"3", {{"components", "1005,1006"}}}};
    auto missing = GamePages::MissingComponents(equipped, stashed, sets);
    EXPECT_EQ(missing, (std::set<std::string>{"1002", "1006"}));
    struct Case {
        json typeId;
        FindMark mark;
    };
    // 1002 is both missing and among the trophies, so its case below shows that the workbench mark
    // wins. The ids come as number and text, and both must be recognised.
    const auto trophied =
        records::readRakkleHeld({{"has_trinkletypeids", {1003, "1002"}}}).has_trinkletypeids;
    const Case cases[] = {{1002, FindMark::Workbench},
                          {"1006", FindMark::Workbench},
                          {1003, FindMark::Trophy},
                          {1004, FindMark::None}};
    for (const auto& c : cases) {
        const auto find = *records::readTrinkle({{"id", 9}, {"trinkletypeid", c.typeId}});
        EXPECT_EQ(GamePages::RakkleFindMark(find, missing, trophied), c.mark) << c.typeId;
    }
}

TEST_F(Rakkle, OnlyABeginnerSeesThePulsingWorkbenchMarkOnAMissingComponent) {
    // Without her Moth Lantern, mira has started the Wanderer's Kit with the Rusty Compass alone.
    user::info["items_equipped"].erase("102");
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        user::info["data"]["mode"] = mode;
        // The find is of type 1002, the component she lacks once 102 is taken off. It is put
        // straight into the record and drawn with api_call, so no search replaces it.
        user::info["rakkled"] = json::array({{{"id", 9},
                                              {"name", "Spare Lantern"},
                                              {"trinkletypeid", 1002},
                                              {"location", "rakkled"}}});
        GamePages::ChangePage("rakkle", std::make_shared<json>(json{{"api_call", true}}));
        harness().advance(100);
        // The mark pulses, so it may be fully transparent at this moment; a search for visible
        // images could miss it. After 500 ms in all its alpha should be close to 0.3.
        auto mark = imageAtAnyAlpha("images/icons/workbench.png");
        EXPECT_EQ(mark != nullptr, mode == 0);
        if (mark) {
            harness().advance(400);
            EXPECT_NEAR(mark->alpha(), 0.3, 0.05);
        }
    }
}

// An empty find, on the scripted network: the development server always sends finds or a hostile.
TEST(RakkleReply, OneWithNeitherFindsNorAnEncounterIsInvalidAndGoesBack) {
    testsupport::ScreenFixture screens;
    GamePages::registerScreens();
    user::info = testsupport::playerRecord({testsupport::trinkle(1, "equipped")}, {});
    // The reply is a success and carries the remaining energy, but neither finds nor a hostile.
    // The energy must still be taken over before the page is left.
    screens.answer("api/rakkle", {{"success", 1}, {"data", {{"user_energy", 3}}}});
    screens.open("rakkle");
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_EQ(user::data()["energy"], 3) << "the energy is spent all the same";
    EXPECT_FALSE(screens.showing("Not Enough Energy"));
    EXPECT_TRUE(screens.showing("Invalid response from server"));
    EXPECT_TRUE(user::info["rakkled"].empty());
    EXPECT_EQ(screens.sent("api/rakkle").size(), 1u);
}

TEST(RakkleReply, AReopenWithoutItsResultLeavesForHomeWithoutSearchingAgain) {
    testsupport::ScreenFixture screens;
    GamePages::registerScreens();
    user::info = testsupport::playerRecord({testsupport::trinkle(1, "equipped")}, {});
    // api_call claims that a search was made, but the record holds no result. Searching again
    // could spend energy twice, so the page goes home with the error.
    screens.open("rakkle", {{"api_call", true}});
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(screens.showing("Invalid response from server"));
    EXPECT_TRUE(screens.sent("api/rakkle").empty());
}

// On the scripted network: the tutorial's flag, sent from home, answers while the search it left
// for is under way, and its reopen of the page on show must not spend a second search.
TEST(RakkleReply, AFlagReplyDuringTheSearchSendsNoSecondSearch) {
    testsupport::ScreenFixture screens;
    GamePages::registerScreens();
    screens.stubPages({"home"});
    // A full-mode player: no beginner marks, which read the catalogue.
    const json player = testsupport::userReply({{"mode", 1}});
    user::overwriteUser(player);
    // The tutorial has a single text and the player has completed one, so all of it is done and
    // opening home sends the flag.
    GameContent::info = {{"tutorial", {{{"text", "Only one."}}}}};
    user::info["tutorials_complete"] = 1;
    json flagged = player;
    flagged["user"]["tutorial"] = 1;
    const std::string server = testsupport::GameClient::kServerUrl;
    // Home is opened just before the search, so the flag's reply at 1000 ms falls before the
    // search's at 2000 ms. Advancing 3000 ms delivers both in that order.
    screens.network().script(
        server + "api/set_tutorial?",
        {.text = testsupport::signedReply({{"success", 1}, {"data", flagged}}), .delayMs = 1000});
    const json finds = {{"rakkled", {testsupport::trinkle(7, "rakkled")}}};
    screens.network().script(
        server + "api/rakkle?",
        {.text = testsupport::signedReply({{"success", 1}, {"data", finds}}), .delayMs = 2000});

    screens.open("home");
    ASSERT_EQ(screens.sent("api/set_tutorial").size(), 1u);
    screens.open("rakkle", {{"no_rakkle", false}});
    screens.harness().advance(3000);
    EXPECT_EQ(user::info["tutorial"], 1) << "the flag's reply came first";
    // A rebuild that ignored the search under way would show here as a second request, and below
    // as a second click.
    EXPECT_EQ(screens.sent("api/rakkle").size(), 1u);
    EXPECT_EQ(globalRegistry.current_page_name, "rakkle");
    EXPECT_TRUE(screens.showing("Found Trinkle"));
    const auto clicks =
        std::count_if(screens.played().begin(), screens.played().end(),
                      [](const auto& played) { return played.file.string().ends_with(kClick); });
    EXPECT_EQ(clicks, 1);
}

}  // namespace
