// The guild bank: the lines and controls its record gives, its buttons' size, and against the
// development server a member's deposit, the master's withdrawal, their refusals in the dialog, and
// a player in no guild sent to the guild list.
#include "screens/guild_bank.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "kit/buttons.hpp"
#include "tests/screens/guild_rooms.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;

// Either the officer or the master flag allows a withdrawal, and a missing flag counts as false.
// Missing money reads "0", and money sent as text is formatted like a number. An empty bank still
// offers the withdrawal, as the master's case shows.
TEST(GuildBankView, TheRecordGivesTheGoldAndTheWithdrawal) {
    struct Case {
        const char* viewer;
        json record;
        const char* gold;
        bool withdraw;
    } cases[] = {
        {"no money in the record", {{"guild", {{"id", 1}}}}, "0", false},
        {"member",
         {{"guild", {{"money", 1234567}}}, {"is_guild_officer", false}},
         "1,234,567",
         false},
        {"officer", {{"guild", {{"money", "900"}}}, {"is_guild_officer", true}}, "900", true},
        {"master", {{"guild", {{"money", 0}}}, {"is_guild_master", true}}, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer);
        GamePages::BankView view = GamePages::GuildBankView(*records::readGuildInfo(c.record));
        EXPECT_EQ(view.gold, c.gold);
        EXPECT_EQ(view.withdraw, c.withdraw);
    }
}

class GuildBank : public screens_test::GuildRooms {
  protected:
    // Asks the server for guild 1 directly, so a test can compare what is stored with what the
    // page shows.
    json bank() { return server().payload("api/guild_info", {{"guildid", "1"}})["data"]; }
};

TEST_F(GuildBank, AMemberDepositsAndTheBankShowsTheNewBalance) {
    miraJoinsFogwardens();
    visit("guild_bank");
    ASSERT_TRUE(onShow("guild_bank"));
    for (const char* text :
         {"Fogwardens [FOG]", "tomas", "2,500", "Deposit", "View Deposits", "View Withdrawals"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_EQ(countTexts("Withdraw"), 0) << "a plain member takes nothing out";
    // Read before any deposit, so that the refused amount and the final balance can both be worked
    // out from it.
    const double money = num(field(user::data(), "money"));

    tapText("Deposit");
    ASSERT_TRUE(showing("Give Gold to [FOG]"));
    EXPECT_EQ(formText("money"), "0");
    // One more gold than mira has, the smallest amount to be refused. The cast to a whole number
    // keeps decimals out of the typed text.
    type("money", std::to_string(static_cast<long long>(money) + 1));
    // The page under the dialog has a button with the same label, so the tap must go to the
    // topmost one.
    tapTopmost("Deposit");
    EXPECT_TRUE(showing("You don't have that much gold")) << "the refusal stays in the dialog";
    // Still the one fetch from opening the page: a refusal does not reopen the bank.
    EXPECT_EQ(received("api/guild_info"), 1);

    type("money", "500");
    tapTopmost("Deposit");
    EXPECT_EQ(received("api/guild_info"), 2) << "the bank reopens and fetches afresh";
    // 2,500 held plus the 500 deposited. The same 500 leaves the player's own money below.
    EXPECT_TRUE(showing("3,000"));
    EXPECT_FALSE(showing("Give Gold to [FOG]"));
    EXPECT_EQ(num(field(user::data(), "money")), money - 500);

    tapText("View Deposits");
    ASSERT_EQ(visitsOf("guild_registry").size(), 1u);
    EXPECT_EQ(visitsOf("guild_registry")[0]["notetype"], "moneyin");
}

TEST_F(GuildBank, TheMasterWithdrawsWhatTheBankHolds) {
    signInAsTomas();
    visit("guild_detail", {{"guild_id", 1}});
    tapImage("images/buttons/safe_UP.png");
    awaitReplies(*this);
    ASSERT_TRUE(onShow("guild_bank"));
    EXPECT_TRUE(showing("You!"));
    // One fetch is the guild's detail page and the other the bank opened from it.
    EXPECT_EQ(received("api/guild_info"), 2) << "a fresh visit fetches the guild afresh";

    tapText("Withdraw");
    ASSERT_TRUE(showing("Withdraw Gold from [FOG]"));
    // The bank holds 2,500, so 2,501 is refused by a single coin. The 1,000 that follows leaves
    // 1,500, checked on the page and then in the server's record.
    type("money", "2501");
    tapTopmost("Withdraw");
    EXPECT_TRUE(showing("The guild bank doesn't hold that much"));
    type("money", "1000");
    tapTopmost("Withdraw");
    EXPECT_TRUE(showing("1,500"));
    EXPECT_EQ(bank()["guild"]["money"], 1500);

    tapText("View Withdrawals");
    ASSERT_EQ(visitsOf("guild_registry").size(), 1u);
    EXPECT_EQ(visitsOf("guild_registry")[0]["notetype"], "moneyout");
}

TEST_F(GuildBank, ItsButtonsAreTwentyFiveHighInThePlainColour) {
    // With api_call and the guild in the params the bank draws without a fetch. The master flag is
    // there to bring out the Withdraw button.
    open("guild_bank",
         {{"guild", {{"guild", {{"id", 1}, {"name", "Fogwardens"}}}, {"is_guild_master", true}}},
          {"api_call", true}});
    // A label's parent is its button, whose child 0 is the fill. A missing label or another kind
    // of child gives null, which the loop asserts against before reading the fill.
    auto fillOf = [this](const char* label) -> std::shared_ptr<engine::display::Shape> {
        auto text = harness().findText(label);
        if (text == nullptr || text->parent() == nullptr) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<engine::display::Shape>(text->parent()->child(0));
    };
    // A button built at height 25 serves as the measure, so the comparison holds whatever the
    // drawn height and colour come to. Widths are not compared.
    const auto plain = GameUtils::GetButton("Plain", 120, 25);
    const auto plainFill = std::dynamic_pointer_cast<engine::display::Shape>(plain->child(0));
    ASSERT_NE(plainFill, nullptr);
    for (const char* label : {"Deposit", "Withdraw", "View Deposits", "View Withdrawals"}) {
        SCOPED_TRACE(label);
        auto fill = fillOf(label);
        ASSERT_NE(fill, nullptr);
        EXPECT_DOUBLE_EQ(fill->contentHeight(), plainFill->contentHeight());
        EXPECT_EQ(fill->fillColor(), plainFill->fillColor());
    }
}

// Mira has joined no guild, so the request goes out without a guildid and the server's refusal
// sends her on. The count of one shows that the refused fetch is not repeated.
TEST_F(GuildBank, APlayerInNoGuildAsksTheServerAndLandsOnTheGuildListWithItsRefusal) {
    visit("guild_bank");
    EXPECT_TRUE(onShow("guild_list"));
    EXPECT_EQ(received("api/guild_info"), 1);
    EXPECT_FALSE(screens_test::lastActionParamsOf(*this, "api/guild_info").contains("guildid"));
    EXPECT_TRUE(showing("Guild not found"));
}

}  // namespace
