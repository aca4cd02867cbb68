// The trinkle detail page against the development server: the trinkle against its type, the
// owner's buttons by kit, research and place, the deferred refusals, the type fetch and the ways
// out when the trinkle or its type cannot be found; its rules on their own.
#include "screens/trinkle_detail.hpp"

#include <gtest/gtest.h>

#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// mira's own trinkles: 101 Rusty Compass (quality 3, research 40), 102 Moth Lantern (research
// 100); she holds no kit.
class TrinkleDetail : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TrinkleDetail() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"trophies_featured", "workbench"});
    }
    void SetUp() override { screens_test::signInAsMira(*this); }

    // Returns only after the replies are in, so a type fetch and the reopening of the page that
    // follows it are over before the caller checks anything.
    void visit(json params) {
        GamePages::ChangePage("trinkle_detail", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // A trinkle of mira's as the screens receive it, with the changes.
    static json own(json changes) {
        // The base is an equipped trinkle of player 1. update() replaces or adds top-level
        // members, so own({{"id", 102}}) changes the id and keeps the rest. It throws on anything
        // but an object, so a case without changes has to pass json::object().
        json trinkle = {{"id", 101},    {"trinkletypeid", 1001}, {"name", "Rusty Compass"},
                        {"rarity", 1},  {"quality", 3},          {"research", 40},
                        {"life", 30},   {"attack", 3},           {"defense", 1},
                        {"ownerid", 1}, {"location", "equipped"}};
        trinkle.update(changes);
        return trinkle;
    }
    // Dimmed, not pressed: a disabled button reads apart from a live one held down.
    bool looksDisabled(const std::string& button) const {
        // Gives false when no UP picture is on show at all, so a false result alone does not prove
        // that a live button is there.
        auto up = image("images/buttons/" + button + "_UP.png");
        return up && up->effectiveAlpha() < 1 &&
               image("images/buttons/" + button + "_DN.png") == nullptr;
    }
    bool hasButton(const std::string& button) const {
        // Looks for the picture whatever its transparency, so a dimmed button still counts as
        // present.
        return imageAtAnyAlpha("images/buttons/" + button + "_UP.png") != nullptr;
    }
    void tapButton(const std::string& button) {
        // A button that has been pressed may show its DN picture, so that one is tapped when the
        // UP picture is missing. One of the two has to be on show.
        auto shown = image("images/buttons/" + button + "_UP.png");
        harness().tap(shown ? shown : image("images/buttons/" + button + "_DN.png"));
    }
    json lastParams(const std::string& action) { return screens_test::lastParamsOf(*this, action); }
};

TEST_F(TrinkleDetail, ShowsTheTrinkleAgainstItsTypeWithResearchAndLife) {
    visit({{"item_id", 101}, {"item", own({{"id", 102}})}});
    for (const char* text : {"Rusty Compass", "Tool", "It still points somewhere.",
                             "Research Progress: 40%", "Quality Life: 30 attacks"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_EQ(countTexts("Q3"), 2) << "in the title box and on the bonus line";
    // Research 40 of 100; life 30 against 10 a quality: the life bar is full and no longer.
    auto fills = images("images/menu_pages/progressbar.png");
    auto bars = images("images/menu_pages/progressbar_bg.png");
    // Both sizes are asserted because the lines below index into the lists.
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(bars.size(), 2u);
    // The full width is 160, so research at 40 percent gives 160 * 0.4 = 64. The life bar's 30 /
    // 10 = 3 is cut to 1 and gives 160.
    EXPECT_NEAR(fills[0]->contentWidth(), 64, 0.5);
    EXPECT_NEAR(fills[1]->contentWidth(), 160, 0.5);
    EXPECT_LE(fills[1]->contentWidth(), bars[1]->contentWidth());
    EXPECT_TRUE(hasButton("trinkledetails_history"));
}

TEST_F(TrinkleDetail, WithoutKitsTheWorkbenchButtonsLookDisabledAndExplainAfterTheTap) {
    visit({{"item_id", 101}});
    EXPECT_TRUE(showing("Upgrade Item"));
    EXPECT_TRUE(showing("Research Item"));
    expectLayout();
    struct Case {
        const char* button;
        const char* error;
    };
    const Case cases[] = {
        {"trinkledetails_upgrade", "You need a Repair Kit - go visit the Store to get one!"},
        {"trinkledetails_research", "You need a Research Potion - go visit the Store to get one!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_TRUE(looksDisabled(c.button));
        tapButton(c.button);
        EXPECT_FALSE(showing(c.error)) << "the error waits for its timer";
        harness().advance(20);
        EXPECT_TRUE(showing(c.error));
        // Checked a second time because the tap must not leave the button looking pressed or live.
        EXPECT_TRUE(looksDisabled(c.button));
        GameUtils::KillModal();
        // Lets time pass after the modal is removed, so the next button is tapped on a settled
        // page.
        harness().advance(500);
    }
    // Both refusals are decided on the device, without asking the server.
    EXPECT_EQ(received("api/workbench_invoke"), 0);
}

TEST_F(TrinkleDetail, AHeldKitIsSentWithTheTrinkleAndARefusalKeepsThePage) {
    // The kit is put only into the local user::info and never bought, so the page finds a kit and
    // sends it while the server turns it down. Its type, 20001, is the one that upgrades, so the
    // research button stays dimmed.
    user::info["items_stashed"]["9001"] = {{"id", 9001}, {"trinkletypeid", 20001}};
    visit({{"item_id", 101}});
    EXPECT_FALSE(looksDisabled("trinkledetails_upgrade"));
    EXPECT_TRUE(looksDisabled("trinkledetails_research"));
    tapButton("trinkledetails_upgrade");
    awaitReplies(*this);
    json sent = lastParams("api/workbench_invoke");
    // Ids travel as text, although the local records hold them as numbers.
    EXPECT_EQ(sent["id"], "9001");
    EXPECT_EQ(sent["target_id"], "101");
    // A refusal leaves the player on the detail page, whereas a kit that works leads to home.
    EXPECT_EQ(globalRegistry.current_page_name, "trinkle_detail");
    EXPECT_TRUE(globalRegistry.modal_mode) << "the server's refusal";
}

// Kits bought at the store do their work from the detail page: research 40 becomes 90, quality
// 3 becomes 4.
TEST_F(TrinkleDetail, KitsBoughtAtTheStoreResearchAndUpgradeTheTrinkle) {
    stubPages({"store", "home"});
    struct Case {
        int kit;
        const char* button;
        const char* member;
        int after;
    };
    const Case cases[] = {{20000, "trinkledetails_research", "research", 90},
                          {20001, "trinkledetails_upgrade", "quality", 4}};
    // Each round buys one kit, opens the page and uses the kit. The purchase has to be answered
    // before the visit, because the buttons are drawn from the kits held at that moment. Both
    // rounds work on trinkle 101.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        user::buySpecial(c.kit);
        awaitReplies(*this);
        // Removes any modal left by the purchase, so the texts checked later come from using the
        // kit.
        GameUtils::KillModal();
        visit({{"item_id", 101}});
        EXPECT_FALSE(looksDisabled(c.button));
        tapButton(c.button);
        awaitReplies(*this);
        EXPECT_EQ(globalRegistry.current_page_name, "home");
        EXPECT_TRUE(showing("Potion Used"));
        // Reads the local record and not the page, so the new value must have reached user::info
        // by the time home is shown.
        EXPECT_EQ(field(field(field(user::info, "items_equipped"), "101"), c.member), c.after);
        GameUtils::KillModal();
        harness().advance(500);
    }
    EXPECT_TRUE(user::researchPotionId().is_null()) << "each kit is used up";
    EXPECT_TRUE(user::repairPotionId().is_null());
}

TEST_F(TrinkleDetail, TheTrophyButtonRefusesUnresearchedTrinklesOnceThenStopsAnswering) {
    // Trinkle 101 stands at research 40, short of the 100 that the trophy case asks for.
    visit({{"item_id", 101}});
    tapButton("trinkledetails_addtrophy");
    harness().advance(20);
    const char* refusal = "Item must be fully researched in order to add to your trophy case";
    EXPECT_TRUE(showing(refusal));
    GameUtils::KillModal();
    harness().advance(500);
    // The page has not been opened again, so this is a second tap on the same button; it brings
    // neither the refusal nor a request.
    tapButton("trinkledetails_addtrophy");
    harness().advance(20);
    EXPECT_FALSE(showing(refusal));
    EXPECT_EQ(received("api/trophy_put"), 0);
}

TEST_F(TrinkleDetail, AResearchedTrinkleGoesIntoTheTrophyCaseAndAFineOneAsksFirst) {
    // Rarity 7 is enough to bring up the question, while the rules test further down lets rarity 6
    // with quality 8 go in without one.
    visit({{"item", own({{"rarity", 7}, {"research", 100}})}});
    tapButton("trinkledetails_addtrophy");
    harness().advance(20);
    ASSERT_TRUE(showing("Are you sure?"));
    // Nothing may be sent until the question has been answered with Yes.
    EXPECT_EQ(received("api/trophy_put"), 0);
    harness().tap(harness().findText("Yes"));
    awaitReplies(*this);
    EXPECT_EQ(lastParams("api/trophy_put")["usertrinkles"], "101");

    // Trinkle 102 is also at research 100 but goes in without a question, so the request follows
    // from the tap alone.
    visit({{"item_id", 102}});
    EXPECT_TRUE(looksDisabled("trinkledetails_research")) << "fully researched";
    tapButton("trinkledetails_addtrophy");
    // The button acts from a timer, so time has to move on before there is a reply to wait for.
    harness().advance(20);
    awaitReplies(*this);
    EXPECT_EQ(lastParams("api/trophy_put")["usertrinkles"], "102");
    EXPECT_EQ(globalRegistry.current_page_name, "home");
    EXPECT_TRUE(showing("Trophy Added"));
}

TEST_F(TrinkleDetail, ButtonsFollowTheOwnerAndThePlaceOfTheTrinkle) {
    struct Case {
        const char* name;
        json trinkle;
        std::vector<std::string> buttons;
        std::vector<std::string> texts;
        // Whether the quality life line is expected. The two Energy items go without it, while a
        // trinkle of another player or one in the trophy case keeps it.
        bool bars;
    };
    // The two Energy cases differ only in the name: "Energy Drink" swaps the Use_It button for the
    // energydrink one. Another player's trinkle gets none of the owner's buttons.
    const Case cases[] = {
        {"another player's", own({{"ownerid", 2}}), {}, {}, true},
        {"a store item to use",
         own({{"trinkletypeid", 30001}, {"type", "Energy"}}),
         {"Use_It"},
         {},
         false},
        {"an energy drink",
         own({{"trinkletypeid", 30001}, {"type", "Energy"}, {"name", "Energy Drink"}}),
         {"energydrink"},
         {},
         false},
        {"in the trophy case", own({{"location", "trophy"}}), {}, {"Feature in Trophy Case"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        visit({{"item", c.trinkle}});
        for (const char* button : {"Use_It", "energydrink", "trinkledetails_upgrade",
                                   "trinkledetails_research", "trinkledetails_addtrophy"}) {
            // Each button is checked in each case, so one button too many fails the test just as a
            // missing one does.
            bool wanted = std::find(c.buttons.begin(), c.buttons.end(), button) != c.buttons.end();
            EXPECT_EQ(hasButton(button), wanted) << button;
        }
        for (const auto& text : c.texts) {
            EXPECT_TRUE(showing(text)) << text;
        }
        EXPECT_EQ(showing("Quality Life: 30 attacks"), c.bars);
        EXPECT_TRUE(hasButton("trinkledetails_history"));
    }
}

TEST_F(TrinkleDetail, UsingAStoreItemSendsItWithoutATarget) {
    visit({{"item", own({{"trinkletypeid", 30001}, {"type", "Energy"}})}});
    tapButton("Use_It");
    awaitReplies(*this);
    // A store item goes through the same request as a kit, but the item itself is the id, and
    // there is no trinkle for it to work on.
    json sent = lastParams("api/workbench_invoke");
    EXPECT_EQ(sent["id"], "101");
    EXPECT_FALSE(sent.contains("target_id"));
}

TEST_F(TrinkleDetail, AFeaturedTrophyOffersToUnfeatureIt) {
    // The id is written as text here while the trinkle carries the number 101; the page still has
    // to see them as the same trophy.
    user::info["data"]["featured_trophy_ids"] = {"101"};
    visit({{"item", own({{"location", "trophy"}, {"research", 100}})}});
    EXPECT_TRUE(showing("Research: 100%"));
    auto button = harness().findText("Un-feature from Trophy Case");
    ASSERT_NE(button, nullptr);
    harness().tap(button);
    awaitReplies(*this);
    EXPECT_EQ(lastParams("api/featured_trophy_remove")["usertrinkles"], "101");
}

TEST_F(TrinkleDetail, AMissingTypeIsFetchedOnceAndDrawnOnTheReopen) {
    // Removes the type from the local table, which leaves the page nothing to compare the trinkle
    // with until the server has sent it.
    GameTrinkletype::construct().query("DELETE FROM trinkle_types WHERE id = ?", {1001});
    visit({{"item_id", 101}});
    EXPECT_EQ(received("api/get_trinkletype"), 1);
    EXPECT_EQ(lastParams("api/get_trinkletype")["trinkletype_id"], "1001");
    EXPECT_EQ(globalRegistry.current_page_name, "trinkle_detail");
    // The reopened page carries api_call, which stops a second fetch if the type is still missing.
    // Without such a mark, an unknown type would send the page round in circles.
    EXPECT_EQ(field(*globalRegistry.current_page_params, "api_call"), true);
    EXPECT_TRUE(showing("It still points somewhere."));
}

TEST_F(TrinkleDetail, WhatCannotBeFoundGoesHomeWithItsError) {
    struct Case {
        const char* name;
        json params;
        const char* error;
        int typeFetches;
    };
    // In the first case item_id 555 decides the outcome although a usable item is passed beside
    // it: the item is no fallback for an id that is not held. The last two cases differ only in
    // api_call, which brings the number of type fetches down from 1 to 0.
    const Case cases[] = {
        {"an id the player does not hold",
         {{"item_id", 555}, {"item", own(json::object())}},
         "Item not there anymore",
         0},
        {"a type the server does not know",
         {{"item", own({{"trinkletypeid", 4242}})}},
         "Trinkle item not found",
         1},
        {"a type still missing on the reopen",
         {{"item", own({{"trinkletypeid", 4242}})}, {"api_call", true}},
         "Trinkle item not found",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the request count afresh. Without it the fetch made by the second case would
        // still be counted in the third, which expects none.
        control("/_control/reset");
        visit(c.params);
        EXPECT_EQ(globalRegistry.current_page_name, "home");
        EXPECT_TRUE(showing(c.error));
        EXPECT_EQ(received("api/get_trinkletype"), c.typeFetches);
        GameUtils::KillModal();
    }
}

TEST(TrinkleDetailRules, BonusQuoteSizeAndLifeFill) {
    struct Bonus {
        json value, type;
        const char* text;
    };
    // The bonus is the trinkle's value less that of its type: 1 - 4 gives "-3" and 1500 - 2 gives
    // "+1,498". A gain carries a plus sign and thousands are grouped, while zero has no sign.
    const Bonus bonuses[] = {{1, 4, "-3"}, {4, 4, "0"}, {8, 4, "+4"}, {1500, 2, "+1,498"}};
    for (const auto& c : bonuses) {
        EXPECT_EQ(GamePages::DetailBonus(c.value, c.type), c.text);
    }
    struct Quote {
        std::size_t length;
        double size;
    };
    // The lengths sit on either side of each step: 45 letters get size 13, 46 and 50 get 12, and
    // 51 get 11.
    for (const auto& c : {Quote{45, 13}, Quote{46, 12}, Quote{50, 12}, Quote{51, 11}}) {
        EXPECT_EQ(GamePages::DetailQuoteSize(std::string(c.length, 'q')), c.size) << c.length;
        // Length has to be counted in letters. Here 45 letters take 90 bytes, and a count of bytes
        // would wrongly choose a smaller size than 13.
        std::string cyrillic;  // two bytes a letter
        for (std::size_t i = 0; i < c.length; ++i) {
            cyrillic += "\xD0\x96";
        }
        EXPECT_EQ(GamePages::DetailQuoteSize(cyrillic), c.size) << c.length << " letters";
    }
    struct Life {
        double life;
        std::optional<double> perQuality;
        double fill;
    };
    // The fill is life divided by life per quality, kept between 0 and 1: 5 / 10 gives 0.5, 30 /
    // 10 is cut to 1 and -2 is raised to 0. Without a value per quality the results are those that
    // 10 would give. Zero over zero must give 0 and not NaN.
    const Life lives[] = {{5, 10, 0.5},          {30, 10, 1}, {5, std::nullopt, 0.5},
                          {25, std::nullopt, 1}, {-2, 10, 0}, {0, 0, 0}};
    for (const auto& c : lives) {
        EXPECT_DOUBLE_EQ(GamePages::DetailLifeFill(c.life, c.perQuality), c.fill)
            << c.life << "/" << c.perQuality.value_or(-1);
    }
}

TEST(TrinkleDetailRules, TheKitButtonsTestInTheirOrder) {
    using GamePages::Refusal;
    struct Case {
        json trinkle;
        json kit;
        // An empty optional means that the kit may be used; otherwise it holds the refusal the
        // player gets to see.
        std::optional<Refusal> upgrade, research;
    };
    const json kit = 9001;
    const Refusal noKit{"repairkitTap", "You need a Repair Kit - go visit the Store to get one!"};
    const Refusal topQuality{"repairkitTap2",
                             "Trinkle cannot be upgraded past quality level 5 via Repair Kits.  To "
                             "get higher quality trinkle you've got to rakkle or steal it!"};
    const Refusal special{"repairkitTap3", "This trinkle cannot be repaired or upgraded"};
    const Refusal researched{"researchTap", "This trinkle is already fully researched"};
    const Refusal noPotion{"researchTap2",
                           "You need a Research Potion - go visit the Store to get one!"};
    const Refusal unresearchable{"researchTap3", "This trinkle cannot be researched"};
    // Each row meets several conditions at once, and the first one tested wins. For upgrades a
    // missing kit comes before top quality, and top quality before rarity 16. For research, being
    // fully researched comes before a missing potion. The last row, with quality 4 and research
    // 99, lies one below both limits and passes.
    const Case cases[] = {
        {{{"quality", 5}, {"research", 100}}, nullptr, noKit, researched},
        {{{"quality", 5}, {"rarity", 16}}, kit, topQuality, unresearchable},
        {{{"quality", 2}, {"rarity", 16}}, kit, special, unresearchable},
        {{{"quality", 2}, {"research", 40}}, nullptr, noKit, noPotion},
        {{{"quality", 4}, {"research", 99}}, kit, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const records::TrinkleRecord trinkle = records::trinkleAsShown(c.trinkle);
        // The one kit value stands for the repair kit in this call and for the research potion in
        // the next.
        EXPECT_EQ(GamePages::UpgradeRefusal(trinkle, c.kit), c.upgrade) << c.trinkle;
        EXPECT_EQ(GamePages::ResearchRefusal(trinkle, c.kit), c.research) << c.trinkle;
    }
    auto shown = [](const json& trinkle) { return records::trinkleAsShown(trinkle); };
    // Quality 0 is the only one of the two that reads as a repair; from quality 1 the same button
    // is labelled as an upgrade.
    EXPECT_EQ(GamePages::DetailUpgradeLabel(shown({{"quality", 0}})), "Repair Item");
    EXPECT_EQ(GamePages::DetailUpgradeLabel(shown({{"quality", 1}})), "Upgrade Item");
    using GamePages::TrophyStep;
    // Research is tested first, so 99 refuses even at rarity 9. At 100, quality 9 is enough to ask
    // for confirmation, while rarity 6 with quality 8 stays just under both limits and goes
    // straight in.
    EXPECT_EQ(GamePages::DetailTrophyStep(shown({{"research", 99}, {"rarity", 9}})),
              TrophyStep::Refuse);
    EXPECT_EQ(GamePages::DetailTrophyStep(shown({{"research", 100}, {"quality", 9}})),
              TrophyStep::Confirm);
    EXPECT_EQ(
        GamePages::DetailTrophyStep(shown({{"research", 100}, {"rarity", 6}, {"quality", 8}})),
        TrophyStep::Put);
}

TEST(TrinkleDetailRules, OwnerActionsByPlaceKindAndOwner) {
    using GamePages::DetailActions;
    struct Case {
        json trinkle;
        std::optional<records::Id> player;
        bool special, usable;
        DetailActions actions;
    };
    const json mine = {{"ownerid", "7"}, {"location", "stash"}};
    const json trophy = {{"ownerid", 7}, {"location", "trophy"}};
    // Owner "7" matches player 7 across text and number. In the third case both ids are absent,
    // and that must not count as a match. A special trinkle can only be used, and only when it is
    // usable; in the trophy case it gets no action even then.
    const Case cases[] = {
        {mine, 7, false, false, DetailActions::Workbench},
        {mine, 8, false, false, DetailActions::None},
        {{{"location", "stash"}}, std::nullopt, false, false, DetailActions::None},
        {mine, 7, true, true, DetailActions::Use},
        {mine, 7, true, false, DetailActions::None},
        {trophy, 7, false, false, DetailActions::Feature},
        {trophy, 7, true, true, DetailActions::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamePages::DetailActionsFor(records::trinkleAsShown(c.trinkle), c.player,
                                              c.special, c.usable),
                  c.actions)
            << c.trinkle << " " << c.player.value_or(0) << c.special << c.usable;
    }
    EXPECT_TRUE(GamePages::DetailFeatured(records::trinkleAsShown({{"id", "12"}}), {3, 12}));
    // Ids are compared whole: 12 is the beginning of 121 but not the same trophy.
    EXPECT_FALSE(GamePages::DetailFeatured(records::trinkleAsShown({{"id", 12}}), {3, 121}));
}

}  // namespace
