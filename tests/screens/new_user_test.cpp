// The sign-up page: its form (the name field and the response line), its frame without bars,
// and the contact button's deferred mail to the support address, or the notice where none opens.
#include "screens/new_user.hpp"

#include <gtest/gtest.h>

#include "engine/url.hpp"
#include "kit/dialogs.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;

class SignUpPage : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    SignUpPage() { screens_test::useAppScreens(*this); }
    // The qualified call is needed: this method hides the base's `open`, so an unqualified call
    // with a page name would not compile.
    void open() { ScreenFixture::open("new_user"); }
};

TEST_F(SignUpPage, TheNameFieldStartsWithTheRecordsUsernameOrEmpty) {
    struct Case {
        json record;
        const char* name;
    };
    // The first record is JSON null, so building the page has to cope with a user who has no
    // fields at all. The second has an empty `user_name` and no `username`, and gives an empty
    // field as well.
    const Case cases[] = {{nullptr, ""},
                          {{{"id", 4}, {"user_name", ""}}, ""},
                          {{{"id", 4}, {"username", "wren"}}, "wren"}};
    for (const auto& c : cases) {
        // The record goes in before the page opens, because the field is read straight afterwards
        // with no clock step between.
        user::info = c.record;
        open();
        auto field = GameUtils::FormInput("username");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), c.name);
        EXPECT_EQ(field->font(), "Miso");
        EXPECT_FALSE(field->hasBackground());
        // The response line is the form's, empty until a sign-up writes into it.
        EXPECT_EQ(GameUtils::FormText("response"), "");
        // The write goes in by the form's key and is then looked up among the texts on show, so a
        // line that is stored but not drawn would fail here.
        EXPECT_TRUE(GameUtils::SetFormText("response", "That name is too short. Try that again"));
        EXPECT_NE(harness().findText("That name is too short. Try that again"), nullptr);
    }
}

TEST_F(SignUpPage, HasItsThreeButtonsAndNoTopOrMenuBar) {
    open();
    for (const char* button : {"login_signup", "login_login", "login_contact"}) {
        EXPECT_NE(image(std::string("images/buttons/") + button + "_UP.png"), nullptr) << button;
    }
    EXPECT_TRUE(images("images/buttons/menubar_home_UP.png").empty());
    EXPECT_EQ(harness().findText("Drossmoor"), nullptr);
}

TEST_F(SignUpPage, ContactWritesToTheSupportAddressAfterTheTapUnlessThePageChanges) {
    // The address is set before the page opens and before the tap, so it is in place whenever the
    // page reads it.
    gen_config["support_email"] = "help@drossmoor.test";
    open();
    tapImage("images/buttons/login_contact_UP.png");
    // Nothing has been opened right after the tap; the address goes out only once the clock has
    // moved on.
    EXPECT_TRUE(engine::native::urlRecord().opened.empty());
    harness().advance(20);
    ASSERT_EQ(engine::native::urlRecord().opened.size(), 1u);
    EXPECT_EQ(engine::native::urlRecord().opened[0], "mailto:help@drossmoor.test");

    harness().advance(500);
    tapImage("images/buttons/login_contact_UP.png");
    // Opening the page again before the clock moves drops the pending mail, so the count stays at
    // the one from the first tap.
    open();
    harness().advance(20);
    EXPECT_EQ(engine::native::urlRecord().opened.size(), 1u);
}

TEST_F(SignUpPage, ContactWhereNoMailProgramCanStartSaysSoWithTheAddress) {
    // A named local lives to the end of the case, so it is still there when the clock step below
    // tries to open the mail.
    testsupport::NothingOpens nothing;
    gen_config["support_email"] = "help@drossmoor.test";
    open();
    tapImage("images/buttons/login_contact_UP.png");
    harness().advance(500);
    EXPECT_TRUE(showing("No mail program could be opened. Write to help@drossmoor.test"));
}

TEST_F(SignUpPage, LogInOpensAfterTheTapAndClosingItEmptiesTheNameField) {
    user::info = {{"id", 4}, {"username", "wren"}};
    open();
    tapImage("images/buttons/login_login_UP.png");
    EXPECT_EQ(harness().findText("Log In"), nullptr);
    harness().advance(20);
    ASSERT_NE(harness().findText("Log In"), nullptr);
    EXPECT_EQ(GameUtils::FormInput("username"), nullptr) << "the name field gives way";
    tapImage("images/menu_pages/menu_popup_close.png");
    harness().advance(20);
    EXPECT_FALSE(globalRegistry.modal_mode);
    auto name = GameUtils::FormInput("username");
    ASSERT_NE(name, nullptr);
    // The record still holds "wren", yet the field that comes back after the dialog is empty: the
    // record's name is not filled in a second time.
    EXPECT_EQ(name->text(), "");
}

TEST_F(SignUpPage, TheButtonWritesEachProblemOrTheServersRefusalIntoTheResponseLine) {
    answer("api/create_user",
           {{"success", 0}, {"error", "That name is already taken. Try another"}});
    struct Case {
        std::string name;
        const char* response;
        bool sent;
    };
    // Length is judged before characters: "a!" breaks both rules and gets the message about
    // length. Two characters are too few and three reach the server; 21 are too many. Underscores
    // pass, even alone, although the message speaks only of letters and numbers.
    const Case cases[] = {
        {"ab", "That name is too short. Try that again", false},
        {"a!", "That name is too short. Try that again", false},
        {std::string(21, 'w'), "That name is too long. Try that again", false},
        {"wren wren", "Names can only contain letters or numbers", false},
        {"wren!", "Names can only contain letters or numbers", false},
        {"___", "That name is already taken. Try another", true},
        {"Wren_09_x", "That name is already taken. Try another", true},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are counted per case. Without the clearing, "Wren_09_x" would find two, its own
        // and the one sent for "___".
        network().clearRequests();
        GameUtils::FormInput("username")->setText(c.name);
        tapImage("images/buttons/login_signup_UP.png");
        // Long enough for both the deferred work after the tap and the canned reply, so the
        // response line is final when it is read.
        harness().advance(600);
        EXPECT_EQ(GameUtils::FormText("response"), c.response);
        EXPECT_EQ(network().requests().size(), c.sent ? 1u : 0u);
        EXPECT_EQ(globalRegistry.current_page_name, "new_user");
    }
}

}  // namespace
