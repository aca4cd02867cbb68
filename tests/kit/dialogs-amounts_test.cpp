// The amounts of the task dialogs (trade gold, guild deposit and withdrawal, a warehouse price):
// blanks around the digits are no part of the amount.
#include "kit/dialogs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/lib-game-utils.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Both records hold just the fields these cases hand to the dialogs; for_sale 0 is the state in
// which the warehouse dialog's button reads "Set Price".
const json kGuild = {{"id", 1}, {"shortname", "FOG"}};
const json kSlot = {{"id", 7}, {"for_sale", 0}};

class DialogAmounts : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // Fills the field the open form keeps under key, then taps the button carrying label. A failed
    // ASSERT leaves just this helper, so the calling test still runs on to its own checks.
    void typeAndPress(const std::string& key, const std::string& text, const std::string& label) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        input->setText(text);
        auto button = harness().findText(label);
        ASSERT_NE(button, nullptr) << label;
        harness().tap(button);
    }
};

TEST_F(DialogAmounts, BlanksAroundTheDigitsAreTrimmedBeforeTheCheck) {
    // The player owns exactly the amount typed, so 7 is the largest offer the purse covers.
    testsupport::setStats({{"money", 7}});
    for (const char* typed : {" 7", "7 ", "\t7 "}) {
        SCOPED_TRACE(testing::PrintToString(typed));
        // The stored offer and the shown text both go back to 0 in each round; otherwise the 7 of
        // the round before would satisfy the checks.
        globalRegistry.registeredPageVariables.values["offered_gold"] = 0;
        auto shown = leftText("0", 10, 10, 12);
        globalRegistry.display_items["offered_gold"] = shown;
        GameUtils::ShowTextboxModal(
            {.textbox_label = "offered_gold", .submit_label = "Set", .submit_callback = [] {
                 // The callback is given "offered", while the field, the stored value and the
                 // display item all go by "offered_gold".
                 GameUtils::SetTradeGold("offered");
             }});
        typeAndPress("offered_gold", typed, "Set");
        EXPECT_EQ(globalRegistry.registeredPageVariables.values["offered_gold"], 7);
        EXPECT_EQ(shown->text(), "7");
        EXPECT_FALSE(globalRegistry.modal_mode);
        killGroup(shown);
    }
}

TEST_F(DialogAmounts, TheTrimmedAmountIsWhatGoesToTheServer) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* key;
        const char* button;
        const char* action;
        const char* param;
    };
    const Case cases[] = {
        {"deposit", [] { GameUtils::ShowGiveGuildGoldModal(kGuild, false); }, "money", "Deposit",
         "api/guild_bank_add", "money"},
        {"withdrawal", [] { GameUtils::ShowTakeGuildGoldModal(kGuild); }, "money", "Withdraw",
         "api/guild_bank_remove", "money"},
        {"price", [] { GameUtils::ShowWarehouseSlotSaleModal(kSlot, {}, {}, {}); }, "sale_price",
         "Set Price", "api/warehouse_edit", "sale_price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer has to be in place before the button sends the request.
        answerNothing(c.action);
        c.open();
        typeAndPress(c.key, " 12 ", c.button);
        harness().advance(100);
        auto sent = this->sent(c.action);
        ASSERT_EQ(sent.size(), 1u);
        // The amount travels as text: " 12 " is typed, and the string "12" is expected, not a
        // number.
        EXPECT_EQ(sent[0][c.param], "12");
        GameUtils::KillModal();
        // Time passes so that the next case's tap does not count as the second half of a double
        // tap.
        harness().advance(1000);
    }
}

}  // namespace
