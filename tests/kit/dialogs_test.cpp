// The task dialogs with the guild model behind them, against a scripted server.
#include "kit/dialogs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base64.hpp"
#include "engine/facebook.hpp"
#include "engine/text_input.hpp"
#include "kit/item-rows.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/kit/dialog_pages.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

// Drives the task dialogs as a player would: a dialog is opened, its fields are filled by key, a
// button is found by its label and tapped, and the scripted reply arrives when the test settles.
// The checks then read the form's fields, the recorded page visits and the requests sent. The open
// dialog and its form live in `globalRegistry`, which outlasts a single table row, so loops whose
// dialog stays open call `KillModal` before the next row. A reply has to be scripted before the
// button that sends its request is pressed.
const json kGuild = {{"id", 1}, {"shortname", "FOG"}, {"description", "Lights"}};
// On sale with a price, so the sale dialog starts with "300" in its field and offers to delist.
const json kSlotOnSale = {{"id", 7}, {"for_sale", 1}, {"sale_price", 300}};
// Has no `sale_price` at all, which leaves the price field empty when the dialog opens.
const json kSlotNotOnSale = {{"id", 8}, {"for_sale", 0}};
const json kTrinkle = {{"name", "Moth Lantern"}};

class Dialogs : public ::testing::Test, public testsupport::ScreenFixture {
  public:
    // The pages are stubbed so that one opened by a dialog is recorded in `visits` and can be
    // checked by name and parameters.
    Dialogs() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
        stubPages(dialogtest::kGuildPages);
    }

    // A fatal assertion leaves only this helper, not the test that called it: with an unknown key
    // the failure is reported, nothing is typed, and the test runs on. `press` behaves the same
    // way for a missing button.
    void type(const std::string& key, const std::string& text) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        input->setText(text);
    }

    // Taps the labelled button of the open dialog; twice is a double tap.
    void press(const std::string& label, int times = 1) {
        auto button = harness().findText(label);
        ASSERT_NE(button, nullptr) << label;
        for (int i = 0; i < times; ++i) {
            harness().tap(button);
        }
    }

    // Both halves are needed: the mode flag must be set and the modal's group must still exist.
    bool dialogOpen() { return globalRegistry.modal_mode && globalRegistry.modal.alive(); }

    std::size_t requestCount() { return network().requests().size(); }

    void refuse(const std::string& action, const std::string& error) {
        answer(action, {{"success", 0}, {"error", error}});
    }

    // The callback reads the field when the button is pressed, under the same key as
    // `textbox_label`; if the two differed, `value_or` would send an empty body. The 5 and 10 go
    // out as `threadid` and `pagesize`.
    void openThreadReply() {
        GameUtils::ShowTextboxModal(
            {.modal_height = 220,
             .modal_y = 40,
             .title = "Reply",
             .textbox_label = "post_content",
             .textbox_type = "area",
             .textbox_width = 180,
             .textbox_height = 90,
             .submit_label = "reply",
             .submit_callback = [] {
                 GameGuild::ForumTopicPost(5, 10, GameUtils::FormText("post_content").value_or(""));
             }});
    }
};

TEST_F(Dialogs, AFailedSubmitKeepsTheDialogOpenWithTheServersErrorAndTheTypedText) {
    // `typed` is keyed by form field and `sent` by request parameter. `sent` names just the
    // parameters to compare, so a request may carry others without failing the row.
    struct Case {
        const char* name;
        std::function<void(Dialogs&)> open;
        std::map<std::string, std::string> typed;
        const char* button;
        const char* action;
        std::map<std::string, std::string> sent;
    };
    // Field and parameter names often differ: `subject_content` is sent as `subject`, `guild_tag`
    // as `shortname` and `username_login` as `user_name`. The warehouse row also expects
    // `for_sale` to be "1", although the slot it starts from has 0: setting a price puts the slot
    // on sale.
    const Case cases[] = {
        {"forum thread",
         [](Dialogs&) { GameUtils::ShowNewThreadModal(); },
         {{"subject_content", "Meet"}, {"body_content", "At the bog"}},
         "Submit",
         "api/guild_forum_topic_new",
         {{"subject", "Meet"}, {"body", "At the bog"}}},
        {"thread reply",
         [](Dialogs& t) { t.openThreadReply(); },
         {{"post_content", "Me too"}},
         "reply",
         "api/guild_forum_topic_post",
         {{"threadid", "5"}, {"pagesize", "10"}, {"body", "Me too"}}},
        {"cell number",
         [](Dialogs&) { GameUtils::ShowSMSModal(); },
         {{"cell_number", "555 0100"}},
         "Submit",
         "api/set_cell_number",
         {{"cell_number", "555 0100"}}},
        {"private message",
         [](Dialogs&) { GameUtils::ShowMessagingModal(2); },
         {{"message_content", "Trade me your lantern"}},
         "Submit",
         "api/send_message",
         {{"msg", "Trade me your lantern"}, {"target_id", "2"}}},
        {"new guild",
         [](Dialogs&) { GameUtils::ShowNewGuildModal(); },
         {{"guild_name", "Moor Larks"}, {"guild_tag", "LARK"}},
         "Submit",
         "api/guild_create",
         {{"name", "Moor Larks"}, {"shortname", "LARK"}}},
        {"log-in",
         [](Dialogs&) { GameUtils::ShowLoginModal(); },
         {{"username_login", "mira"}, {"password", "wrongstone"}},
         "Submit",
         "api/login",
         {{"user_name", "mira"}}},
        {"guild withdrawal",
         [](Dialogs&) { GameUtils::ShowTakeGuildGoldModal(kGuild); },
         {{"money", "40"}},
         "Withdraw",
         "api/guild_bank_remove",
         {{"money", "40"}}},
        {"warehouse price",
         [](Dialogs&) { GameUtils::ShowWarehouseSlotSaleModal(kSlotNotOnSale, kTrinkle, {}, {}); },
         {{"sale_price", "450"}},
         "Set Price",
         "api/warehouse_edit",
         {{"slotid", "8"}, {"for_sale", "1"}, {"sale_price", "450"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refuse(c.action, "Not today");
        c.open(*this);
        for (const auto& [key, text] : c.typed) {
            type(key, text);
        }
        press(c.button);
        settle();
        EXPECT_TRUE(dialogOpen());
        EXPECT_EQ(formText("error"), "Not today");
        // The reply has been handled by now, so this shows that the refusal left the player's
        // words in place for another try.
        for (const auto& [key, text] : c.typed) {
            EXPECT_EQ(formText(key), text);
        }
        auto query = lastSent();
        for (const auto& [name, value] : c.sent) {
            EXPECT_EQ(query[name], value) << name;
        }
        // `visits` is not cleared between rows, so a page opened by an earlier refusal would fail
        // here as well.
        EXPECT_TRUE(visits.empty());
        GameUtils::KillModal();
        // Lets the double-tap window run out, so that the next row's press counts as a first tap.
        harness().advance(1000);
    }
}

TEST_F(Dialogs, ASuccessClosesTheDialogAndOpensItsPage) {
    // Matches the id in `kGuild`, so that the player's record and the guild passed to the dialogs
    // agree.
    user::info["data"]["guildid"] = 1;
    // `data` is what the server replies with, `params` what the opened page must receive. A
    // `nullptr` there becomes JSON null and expects the page to get no parameters.
    struct Case {
        const char* name;
        std::function<void(Dialogs&)> open;
        const char* button;
        const char* action;
        json data;
        const char* page;
        json params;
    };
    // Serves both as the reply and inside the expected parameters: the search hands the reply's
    // data on whole, under `results`.
    const json found = {{"slots", json::array()}};
    // No row types anything, so each dialog is submitted with its starting values. In the reply
    // row the page is built from the server's answer: `thread.id` 5 and `page` 2 become
    // `thread_id` 5 and `page` 2. The deposit passes `true`, which leads to the bank page; with
    // `false` it ends in a notice, as tested further down.
    const Case cases[] = {
        {"forum thread", [](Dialogs&) { GameUtils::ShowNewThreadModal(); }, "Submit",
         "api/guild_forum_topic_new", json::object(), "guild_forum", nullptr},
        {"thread reply",
         [](Dialogs& t) { t.openThreadReply(); },
         "reply",
         "api/guild_forum_topic_post",
         {{"thread", {{"id", 5}}}, {"page", 2}},
         "guild_thread",
         {{"thread_id", 5}, {"page", 2}}},
        {"guild description",
         [](Dialogs&) { GameUtils::ShowEditGuildDescriptionModal(kGuild); },
         "Submit",
         "api/guild_edit_info",
         json::object(),
         "guild_detail",
         {{"guild_id", 1}}},
        {"for-sale search",
         [](Dialogs&) { GameUtils::ShowTrinkleForSaleSearchModal(); },
         "Search",
         "api/find_for_sale",
         found,
         "trinkleforsale",
         {{"results", found}}},
        {"deposit to the bank", [](Dialogs&) { GameUtils::ShowGiveGuildGoldModal(kGuild, true); },
         "Deposit", "api/guild_bank_add", testsupport::wholePlayer(), "guild_bank", nullptr},
        {"withdrawal", [](Dialogs&) { GameUtils::ShowTakeGuildGoldModal(kGuild); }, "Withdraw",
         "api/guild_bank_remove", testsupport::wholePlayer(), "guild_bank", nullptr},
        {"cell number", [](Dialogs&) { GameUtils::ShowSMSModal(); }, "Submit",
         "api/set_cell_number", testsupport::wholePlayer(), "settings", nullptr},
        {"e-mail", [](Dialogs&) { GameUtils::ShowEmailModal(); }, "Submit", "api/set_email",
         testsupport::wholePlayer(), "settings", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the count and `opened()[0]` below about this row alone. No `KillModal` is needed
        // in this loop, because a success has closed the dialog by itself.
        visits.clear();
        answer(c.action, {{"success", 1}, {"data", c.data}});
        c.open(*this);
        press(c.button);
        settle();
        EXPECT_FALSE(dialogOpen());
        ASSERT_EQ(visits.size(), 1u);
        EXPECT_EQ(opened()[0].name, c.page);
        EXPECT_EQ(opened()[0].params, c.params);
    }
}

TEST_F(Dialogs, PasswordChecksSendNothingAndAGoodPasswordGoesOnlyIntoItsRequest) {
    struct Case {
        const char* password;
        const char* confirm;
        const char* error;
    };
    // The first pair differs by one trailing letter and is long enough, so just the comparison can
    // refuse it. The second pair matches, which leaves the length as the reason.
    const Case cases[] = {{"moonstone", "moonstones", "The passwords dont match."},
                          {"ab", "ab", "That password is too short"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        GameUtils::ShowPasswordModal();
        EXPECT_NE(harness().findText("Set Password"), nullptr);
        type("password", c.password);
        type("password_confirm", c.confirm);
        press("Submit");
        EXPECT_TRUE(dialogOpen());
        EXPECT_EQ(formText("error"), c.error);
        GameUtils::KillModal();
        harness().advance(1000);
    }
    // Both refusals were made by the dialog itself. The count of zero also lets the next part
    // expect exactly one request.
    EXPECT_EQ(requestCount(), 0u);

    debug_api_urls = true;  // the request's address is printed, its secrets masked
    answer("api/set_password", {{"success", 0}, {"error", "No"}});
    // Capturing starts before the dialog opens and ends after the reply, so whatever is printed
    // along the way is searched. The text is fetched before the first fatal assertion in this
    // part, since leaving the test early would keep stdout captured.
    testing::internal::CaptureStdout();
    GameUtils::ShowPasswordModal();
    type("password", "moonstone");
    type("password_confirm", "moonstone");
    press("Submit");
    settle();
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(requestCount(), 1u);
    // The request carries the password in URL-safe base64, which anyone can decode, so the printed
    // text must contain neither the plain word nor its encoded form.
    std::string encoded = engine::base64::encodeUrlSafe("moonstone");
    EXPECT_EQ(lastSent()["password"], encoded);
    EXPECT_EQ(printed.find("moonstone"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(encoded), std::string::npos) << printed;
}

TEST_F(Dialogs, TrinkleSortingClosesAndSendsTheChoiceInLowerCase) {
    GameUtils::ShowTrinkleSortingModal();
    press("Research");
    // No `settle()` comes first: the dialog closes on the tap and does not wait for a reply. None
    // is scripted here.
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(lastSent()["preferred_trinkle_sort"], "research");
}

TEST_F(Dialogs, SearchesHideTheFieldWhileTheyRunAndShowItAgainWithTheRefusal) {
    // `key` is the form field and `param` the request parameter. They are equal in the for-sale
    // search, while the friend search sends `search_friends` as `user_name`.
    struct Case {
        std::function<void()> open;
        const char* key;
        const char* action;
        const char* param;
    };
    const Case cases[] = {
        {GameUtils::ShowTrinkleForSaleSearchModal, "trinklename", "api/find_for_sale",
         "trinklename"},
        {GameUtils::ShowSearchModal, "search_friends", "api/search", "user_name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        refuse(c.action, "Nothing by that name");
        c.open();
        type(c.key, "lantern");
        press("Search");
        // Has to be checked before `settle()`, while the request is still unanswered; the reply
        // brings the field back.
        EXPECT_FALSE(GameUtils::FormInput(c.key)->isVisible());
        EXPECT_EQ(lastSent()[c.param], "lantern");
        settle();
        EXPECT_TRUE(dialogOpen());
        EXPECT_TRUE(GameUtils::FormInput(c.key)->isVisible());
        // Searches put the refusal under `response`, where the other dialogs in these tests use
        // `error`.
        EXPECT_EQ(formText("response"), "Nothing by that name");
        GameUtils::KillModal();
        harness().advance(1000);
    }
}

TEST_F(Dialogs, ADepositOutsideTheBankClosesWithANotice) {
    answer("api/guild_bank_add", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    // With `false` the dialog was not opened from the bank, so the same request ends in a notice
    // and no page is opened.
    GameUtils::ShowGiveGuildGoldModal(kGuild, false);
    type("money", "25");
    press("Deposit");
    settle();
    EXPECT_EQ(lastSent()["money"], "25");
    // Taken from the `id` of `kGuild`; the number 1 reads as text once it is in the request.
    EXPECT_EQ(lastSent()["guildid"], "1");
    EXPECT_TRUE(visits.empty());
    EXPECT_TRUE(showing("Deposit Complete"));
}

TEST_F(Dialogs, TheNewGuildDialogTellsTheCostOnlyWhenTheContentGivesIt) {
    for (bool cost : {true, false}) {
        // An empty object stands for content that gives no price. The dialog must then leave the
        // line out, not show a cost of nothing.
        GameContent::info = cost ? json{{"guild_create_cost", 10000}} : json::object();
        GameUtils::ShowNewGuildModal();
        EXPECT_EQ(showing("It costs 10000 gold to create a guild"), cost);
        GameUtils::KillModal();
    }
}

// The dialog stays as typed; the refusal waits for the error box until the dialog has closed.
TEST_F(Dialogs, ARefusedDescriptionWaitsForTheDialogToCloseAndShowsInTheErrorBox) {
    refuse("api/guild_edit_info", "Too rude");
    GameUtils::ShowEditGuildDescriptionModal(kGuild);
    // The field starts with the guild's present description, "Lights", so the player edits the old
    // text.
    EXPECT_EQ(formText("guild_description"), "Lights");
    type("guild_description", "New words");
    press("Submit");
    settle();
    EXPECT_EQ(lastSent()["desc"], "New words");
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(formText("guild_description"), "New words");
    // Unlike the other refusals, this one appears neither in the form nor on the screen while the
    // dialog is open.
    EXPECT_EQ(formText("error"), "");
    EXPECT_FALSE(showing("Too rude"));

    GameUtils::KillModal();
    // Called after `KillModal`, because the notice is held until the dialog is gone; the order of
    // these two calls is what the test is about.
    GameUtils::ShowPendingNotices();
    EXPECT_TRUE(showing("Too rude"));
}

TEST_F(Dialogs, SetTradeGoldTakesOnlyWholeAmountsWithinTheMoneyAndShowsThemWithSeparators) {
    // With `displayItem` false the label on the page is no longer registered, and even a good
    // amount must then be refused.
    struct Case {
        const char* typed;
        bool displayItem;
        const char* error;  // "" when the amount is taken
        const char* shown;
        json variable;
    };
    // 5000 is exactly the player's money and is taken, while 5001 is one too many. The amount of
    // twenty nines is larger than a 64-bit integer can hold; it must be refused as no whole number
    // and not wrap round to some other value. Refused rows expect 55, the value set before each of
    // them.
    const Case cases[] = {
        {"1234", true, "", "1,234", 1234},
        {"0", true, "", "0", 0},
        {"abc", true, "Enter a whole number, 0 or more", "55", 55},
        {"-5", true, "Enter a whole number, 0 or more", "55", 55},
        {"1.5", true, "Enter a whole number, 0 or more", "55", 55},
        {"", true, "Enter a whole number, 0 or more", "55", 55},
        {"99999999999999999999", true, "Enter a whole number, 0 or more", "55", 55},
        {"10", false, "got a problem", "55", 55},
        {"5000", true, "", "5,000", 5000},
        {"5001", true, "You don't have that much gold", "55", 55},
    };
    user::info["data"]["money"] = 5000;  // what the player can offer
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set again for each row, because an accepted amount replaces it. A 55 found afterwards
        // then proves that the refusal changed nothing.
        globalRegistry.registeredPageVariables.values["offered_gold"] = 55;
        // The local pointer keeps the label readable even in the row that takes it out of
        // `display_items`.
        auto shown = leftText("55", 10, 10, 12);
        globalRegistry.display_items["offered_gold"] = shown;
        if (!c.displayItem) {
            globalRegistry.display_items.erase("offered_gold");
        }
        // `SetTradeGold("offered")` works on `offered_gold`, so the field, the page variable and
        // the display item must all have that name.
        GameUtils::ShowTextboxModal(
            {.title = "Gold Offered",
             .default_text = "55",
             .textbox_label = "offered_gold",
             .textbox_title = "Amount: ",
             .submit_label = "Set",
             .submit_callback = [] { GameUtils::SetTradeGold("offered"); }});
        type("offered_gold", c.typed);
        press("Set");
        bool taken = std::string(c.error).empty();
        EXPECT_EQ(dialogOpen(), !taken);
        if (!taken) {
            EXPECT_EQ(formText("error"), c.error);
        }
        EXPECT_EQ(shown->text(), c.shown);
        // The variable holds a plain number while the label shows text with separators: typing
        // "1234" gives 1234 here and "1,234" on the page. JSON does not treat 1234 and "1234" as
        // equal, so a stored string would fail.
        EXPECT_EQ(globalRegistry.registeredPageVariables.values["offered_gold"], c.variable);
        // Also runs for accepted amounts, whose dialog has already closed.
        GameUtils::KillModal();
        killGroup(shown);
    }
    // Setting the gold changes the page alone; accepted or refused, no row sent anything.
    EXPECT_EQ(requestCount(), 0u);
}

TEST_F(Dialogs, WarehouseSaleOffersDelistOnlyForASlotOnSaleAndDelistSendsPriceZero) {
    // The empty button and callback are enough here, since this dialog is never submitted.
    GameUtils::ShowWarehouseSlotSaleModal(kSlotNotOnSale, kTrinkle, {}, {});
    EXPECT_NE(harness().findText("Edit Sale of Moth Lantern"), nullptr);
    EXPECT_EQ(formText("sale_price"), "");
    EXPECT_EQ(harness().findText("Delist Item"), nullptr);
    GameUtils::KillModal();

    answer("api/warehouse_edit", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    json done;
    auto button = engine::display::newGroup();
    engine::display::Handle<engine::display::Group> handed;
    // The callback writes to local variables by reference, so it has to run before the test
    // returns; the `settle()` below delivers the reply that triggers it.
    GameUtils::ShowWarehouseSlotSaleModal(
        kSlotOnSale, kTrinkle, button,
        [&](const json& slot, const engine::display::Handle<engine::display::Group>& b) {
            done = slot;
            handed = b;
        });
    EXPECT_EQ(formText("sale_price"), "300");
    type("sale_price", "not a price");  // delisting ignores the field
    press("Delist Item");
    // Read before the reply: delisting sends `for_sale` 0 with price 0, whatever the field holds.
    auto query = lastSent();
    EXPECT_EQ(query["for_sale"], "0");
    EXPECT_EQ(query["sale_price"], "0");
    settle();
    EXPECT_FALSE(dialogOpen());
    // The callback gets the slot in its new state: `for_sale` went from 1 to 0 and `sale_price`
    // from 300 to 0, while the id is still 7. It also gets back the same button group that was
    // passed in.
    EXPECT_EQ(done["for_sale"], 0);
    EXPECT_EQ(done["sale_price"], 0);
    EXPECT_EQ(done["id"], 7);
    EXPECT_EQ(handed.lock(), button);
}

TEST_F(Dialogs, APriceThatIsNoWholeNumberIsRefusedBeforeSending) {
    // "12abc" makes sure that a leading number is not accepted as 12 with the rest dropped. The
    // empty text replaces the 300 the field starts with, so clearing the price is refused too.
    for (const char* typed : {"", "12abc", "-3", "4.5"}) {
        SCOPED_TRACE(typed);
        GameUtils::ShowWarehouseSlotSaleModal(kSlotOnSale, kTrinkle, {}, {});
        type("sale_price", typed);
        press("Set Price");
        EXPECT_TRUE(dialogOpen());
        EXPECT_EQ(formText("error"), "Enter a whole number, 0 or more");
        GameUtils::KillModal();
    }
    EXPECT_EQ(requestCount(), 0u);
}

TEST_F(Dialogs, ADoubleTappedSubmitSendsOneRequest) {
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* button;
        const char* action;
    };
    const Case cases[] = {
        {"deposit", [] { GameUtils::ShowGiveGuildGoldModal(kGuild, true); }, "Deposit",
         "api/guild_bank_add"},
        {"set price",
         [] { GameUtils::ShowWarehouseSlotSaleModal(kSlotNotOnSale, kTrinkle, {}, {}); },
         "Set Price", "api/warehouse_edit"},
        {"forum thread", [] { GameUtils::ShowNewThreadModal(); }, "Submit",
         "api/guild_forum_topic_new"},
        {"for-sale search", [] { GameUtils::ShowTrinkleForSaleSearchModal(); }, "Search",
         "api/find_for_sale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the counts of one and two below belong to this row.
        network().clearRequests();
        refuse(c.action, "Busy");
        c.open();
        // The slot has no price yet, and an empty price is refused before anything is sent, so
        // this dialog needs one typed. The others can be sent with their starting values.
        if (GameUtils::FormInput("sale_price")) {
            type("sale_price", "10");
        }
        // Both taps land before `settle()`, so the second one meets a request that is still under
        // way.
        press(c.button, 2);
        settle();
        EXPECT_EQ(requestCount(), 1u);
        // After the reply the form is free again: a new submit sends again.
        harness().advance(1000);  // past the double-tap window
        // The refusal has to release the form again. If it stayed held after an error, the player
        // could not retry and the count would remain at one.
        press(c.button);
        EXPECT_EQ(requestCount(), 2u);
        settle();
        GameUtils::KillModal();
        harness().advance(1000);
    }
}

TEST_F(Dialogs, GoldFieldsTakeOnlyWholeAmounts) {
    // Both directions run through the same checks; `ten` must be refused and not be read as zero.
    for (bool withdraw : {false, true}) {
        SCOPED_TRACE(withdraw);
        if (withdraw) {
            GameUtils::ShowTakeGuildGoldModal(kGuild);
        } else {
            GameUtils::ShowGiveGuildGoldModal(kGuild, true);
            // Comes from the guild's `id`, stored in the form next to the typed amount.
            EXPECT_EQ(globalRegistry.form->values["guild_id"], 1);
        }
        EXPECT_NE(harness().findText(withdraw ? "Withdraw Gold from [FOG]" : "Give Gold to [FOG]"),
                  nullptr);
        EXPECT_EQ(formText("money"), "0");
        type("money", "ten");
        press(withdraw ? "Withdraw" : "Deposit");
        EXPECT_TRUE(dialogOpen());
        EXPECT_EQ(formText("error"), "Enter a whole number, 0 or more");
        GameUtils::KillModal();
    }
    EXPECT_EQ(requestCount(), 0u);
}

TEST_F(Dialogs, APrivateMessageStaysOpenOnAnOverlayTap) {
    GameUtils::ShowMessagingModal(2, {.reply_message = "hi"});
    EXPECT_NE(harness().findText("Reply"), nullptr);
    // A point near the corner, beside the dialog, so the tap reaches the overlay. The same point
    // is used for the thread dialog below, which shows that the tap does close a dialog that
    // allows it.
    harness().tapAt(3, 3);
    EXPECT_TRUE(dialogOpen());
    GameUtils::KillModal();

    GameUtils::ShowNewThreadModal();  // an ordinary dialog closes on it
    harness().tapAt(3, 3);
    EXPECT_FALSE(dialogOpen());
}

TEST_F(Dialogs, ASentReplyClosesAndHandsItsGroupsAndCompletionOn) {
    answer("api/send_message", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    auto buttons = engine::display::newGroup();
    bool completed = false;
    // Once the message is sent, the dialog hides `hide_group` and calls `onComplete`; the dialog's
    // own closing is checked beside them.
    GameUtils::ShowMessagingModal(
        2, {.reply_message = "hi", .hide_group = buttons, .onComplete = [&] { completed = true; }});
    type("message_content", "Sure");
    press("Submit");
    settle();
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(buttons->isVisible());
    EXPECT_TRUE(completed);
}

TEST_F(Dialogs, LogInFromTheSignUpPageLeavesAFreshEmptyNameFieldWhenClosed) {
    // Registers a small sign-up page with a form of its own and a `username` input.
    // `NewDialogForm` comes first because the field is then stored in `globalRegistry.form`.
    GamePages::registerPage("new_user", [](const PageParams&) {
        auto page = engine::display::newGroup();
        GameUtils::NewDialogForm();
        auto name = textField(page.get(), "someone", false, 160, 200, 230, {}, "center");
        globalRegistry.form->inputs["username"] = name;
        return GamePages::PageGroup{page};
    });
    GamePages::ChangePage("new_user");
    settle();
    auto typedName = GameUtils::FormInput("username");
    ASSERT_NE(typedName, nullptr);

    GameUtils::ShowLoginModal({.truecenter = true});
    // The log-in dialog removes the page's field and replaces the form, so `username` is no longer
    // found. `typedName` still holds the removed object, which lets its position be compared at
    // the end.
    EXPECT_FALSE(typedName->alive());
    EXPECT_EQ(GameUtils::FormInput("username"), nullptr);
    EXPECT_NE(GameUtils::FormInput("username_login"), nullptr);
    // `isSecure` belongs to the native text field, so the input is cast first; any other kind of
    // input gives null and stops at the assertion.
    auto password =
        std::dynamic_pointer_cast<engine::native::TextField>(GameUtils::FormInput("password"));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->isSecure());

    // Found by its place among the modal's children, so a child added before it would make this
    // tap hit something else.
    harness().tap(globalRegistry.modal.lock()->child(3));  // the close button
    EXPECT_FALSE(dialogOpen());
    auto fresh = GameUtils::FormInput("username");
    ASSERT_NE(fresh, nullptr);
    // Closing must build a new field, not bring the removed one back, and put it at the same
    // position.
    EXPECT_NE(fresh, typedName);
    EXPECT_EQ(fresh->text(), "");
    EXPECT_DOUBLE_EQ(fresh->x(), typedName->x());
    EXPECT_DOUBLE_EQ(fresh->y(), typedName->y());
}

TEST_F(Dialogs, LogInWarnsOfAnAccountWithoutAPassword) {
    struct Case {
        json passwordSet;
        bool warned;
    };
    // A missing value, given as null, is treated like 0: the account counts as having no password,
    // and the warning names the player.
    const Case cases[] = {{0, true}, {nullptr, true}, {1, false}};
    for (const Case& c : cases) {
        user::info["password_set"] = c.passwordSet;
        GameUtils::ShowLoginModal();
        EXPECT_EQ(harness().findText("mira has no password") != nullptr, c.warned);
        GameUtils::KillModal();
    }
}

TEST_F(Dialogs, TheWorkbenchRowsPostIconOpensTheWallPostWithItsMessage) {
    // The row's icon opens the wall post through this link, so it is connected before the row is
    // built and cleared at the end of the test.
    GameUtils::rowLinks().ShowFacebookPostingModal = GameUtils::ShowFacebookPostingModal;
    auto row =
        GameUtils::GetItemRow({{"id", 9}, {"name", "Glass Eye"}, {"rarity", 1}},
                              {.trinkletype = true, .hide_button = true, .type = "workbench"});
    // The row joins the current page so that its icon is on the screen and can be tapped.
    globalRegistry.current_page.lock()->insert(row);
    settle();
    std::shared_ptr<engine::display::Image> icon;
    // The icon has no label to search for, so it is recognised by its image path among the row's
    // direct children.
    for (const auto& child : row->children()) {
        auto image = std::dynamic_pointer_cast<engine::display::Image>(child);
        if (image && image->path() == "images/icons/facebook_block_icon.png") {
            icon = image;
        }
    }
    ASSERT_NE(icon, nullptr);
    harness().tap(icon);
    EXPECT_NE(harness().findText("Post to Facebook"), nullptr);
    EXPECT_EQ(formText("message_content"),
              GameUtils::WantedItemPost({{"name", "Glass Eye"}})["message"]);
    GameUtils::rowLinks() = {};
}

// The wall post on the engine's Facebook stand-in.
class WallPost : public Dialogs {
  protected:
    WallPost() {
        // The runtime takes ownership of the object; `fb` only points at it, for reading the calls
        // it recorded. The settings script the answers for `me` and `me/feed`.
        fb = &harness().runtime().install(
            std::make_unique<engine::facebook::Facebook>(engine::facebook::Settings{
                "tok",
                {{"me", {{{"id", "4242"}, {"name", "Mira"}}}}, {"me/feed", {{{"id", "p1"}}}}}}));
        gen_config["facebook_appid"] = "app-test";
        answer("api/set_facebook", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    }
    engine::facebook::Facebook* fb = nullptr;
};

TEST_F(WallPost, PostSendsTheTextAsEditedWithThePostsOtherFields) {
    GameUtils::ShowFacebookPostingModal(
        "I'm looking for a Glass Eye",
        {{"message", "I'm looking for a Glass Eye"}, {"name", "Drossmoor"}});
    EXPECT_EQ(formText("message_content"), "I'm looking for a Glass Eye");
    type("message_content", "Anyone with a Glass Eye?");
    press("Post");
    // Checked at once: this dialog closes on the tap and does not wait for the calls that follow.
    EXPECT_FALSE(dialogOpen());
    // Steps until three calls are recorded, with the post expected as the last. The limit of 50
    // steps ends the loop if they never come, and the assertions below then report it.
    for (int i = 0; i < 50 && fb->calls().size() < 3; ++i) {
        harness().step();
    }
    ASSERT_FALSE(fb->calls().empty());
    const auto& post = fb->calls().back();
    EXPECT_EQ(post.path, "me/feed");
    EXPECT_EQ(post.method, "POST");
    // The typed text replaces `message`, while `name` passes through as it was given to the
    // dialog.
    EXPECT_EQ(post.params["message"], "Anyone with a Glass Eye?");
    EXPECT_EQ(post.params["name"], "Drossmoor");
}

}  // namespace
