// Records that lack a name, a tag or a title: each screen shows the empty form, never the text of
// an absent value or of the record itself.
#include <gtest/gtest.h>

#include "earlier/pages.hpp"
#include "earlier/screens.hpp"
#include "kit/lib-game-utils.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;

// Fragments that a missing number, an absent value or a record leaves when it is turned into text;
// a match anywhere inside a text counts.
constexpr const char* kOddForms[] = {"nil", "null", "NaN", "table: 0x"};

// Each page as the reopen of its fetch shows it.
struct Case {
    // Only names the case in the trace of a failed check.
    const char* screen;
    bool earlier;  // built by the earlier router
    const char* page;
    json params;
    const char* tap;    // a control whose dialog shows the member too; "" for none
    const char* shown;  // a text on show as it is, with the member's empty form
};

// 201 has to agree with the slot's trinkleid and the trinklehash key in saleOfAGuildWithoutTag.
const json kTrinkle = testsupport::trinkle(201, "guild");

json hallOfAGuildWithoutTag() {
    return {{"guild", {{"id", 1}, {"name", "Fogwardens"}}}, {"master", {{"user_name", "tomas"}}}};
}

json loungeOfAGuildWithoutName() {
    return {{"guild", json::object()}, {"num_threads", 0}, {"threads", json::array()}};
}

json warehouseWithANamelessOfficer() {
    // The officer without a name comes first, so finding ada shows that the list goes on past it.
    return {{"guild", {{"id", 1}, {"name", "Fogwardens"}}},
            {"master", {{"user_name", "tomas"}}},
            {"officers", {{{"id", 2}}, {{"id", 3}, {"user_name", "ada"}}}},
            {"slots", json::array()}};
}

json saleOfAGuildWithoutTag() {
    // The slot leads by ownerid 1 to the guildhash entry 1, which has an id but no tag; the
    // brackets around the tag are then expected empty.
    return {{"slots", {{{"trinkleid", 201}, {"sale_price", 300}, {"ownerid", 1}}}},
            {"trinklehash", {{"201", kTrinkle}}},
            {"guildhash", {{"1", {{"id", 1}}}}}};
}

json logWithABareNote() {
    return {{"notes", {{{"created", 0}}}}, {"num_total_notes", 1}};
}

std::vector<Case> cases() {
    std::vector<Case> all;
    // Each screen comes twice, first from the current router and then from the earlier one. Their
    // button labels differ in letter case, so tap depends on the flag.
    for (bool earlier : {false, true}) {
        const std::vector<Case> screens = {
            {"hall",
             earlier,
             "guild_detail",
             {{"guild", hallOfAGuildWithoutTag()}, {"api_call", true}},
             earlier ? "read full" : "Read Full",
             "[] description:"},
            {"lounge",
             earlier,
             "guild_forum",
             {{"thread_data", loungeOfAGuildWithoutName()}, {"api_call", true}},
             "",
             " discussion"},
            {"warehouse",
             earlier,
             "guild_warehouse",
             {{"guild_id", 1}, {"warehouse", warehouseWithANamelessOfficer()}, {"api_call", true}},
             "",
             "ada"},
            {"for sale",
             earlier,
             "trinkleforsale",
             {{"results", saleOfAGuildWithoutTag()}},
             "",
             "[]"},
            {"player list",
             earlier,
             "user_list",
             {{"users", {{{"user_data", {{"id", 5}, {"user_name", "ada"}}}}}}},
             "",
             ":"},
            {"activity log",
             earlier,
             "guild_registry",
             {{"registry", logWithABareNote()}, {"api_call", true}},
             "",
             ""},
        };
        all.insert(all.end(), screens.begin(), screens.end());
    }
    return all;
}

class AbsentMembers : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    AbsentMembers() { stubPages({"mainpage", "guild_list"}); }

    void show(const Case& c) {
        // The hall case leaves its dialog open, so it is closed before the next page is built.
        GameUtils::KillModal();
        const auto params = std::make_shared<json>(c.params);
        if (c.earlier) {
            // The screens are put in place before ChangePage, on each call, because cases of both
            // kinds share one fixture.
            earlier::GamePages::UseRouter(earlier::GamePages::screens());
            earlier::GamePages::ChangePage(c.page, params);
        } else {
            GamePages::registerScreens();
            GamePages::ChangePage(c.page, params);
        }
        harness().advance(1000);
        if (std::string(c.tap).empty()) {
            return;
        }
        auto control = harness().findText(c.tap);
        // A failed assertion leaves only show; the checks in the test body still run for this
        // case.
        ASSERT_NE(control, nullptr) << c.tap;
        harness().tap(control);
        harness().advance(20);
    }
};

TEST_F(AbsentMembers, EachScreenShowsTheEmptyFormAndNoTextOfAnAbsentValue) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.earlier ? "earlier " : "") + c.screen);
        show(c);
        // Makes sure the texts below come from the page asked for, not from one left by the case
        // before.
        EXPECT_EQ(globalRegistry.current_page_name, c.page);
        EXPECT_GE(countTexts(c.shown), 1) << c.shown;
        // Every text on show is searched, those of the dialog opened by the tap included.
        for (const auto& text : harness().texts()) {
            for (const char* odd : kOddForms) {
                EXPECT_EQ(text->text().find(odd), std::string::npos) << text->text();
            }
        }
    }
}

}  // namespace
