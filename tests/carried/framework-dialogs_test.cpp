// The framework kit's input modals, its posting and log-in modals and the last
// step of its dialogs: titles, frame sizes, where each submit goes, and the
// overlay lock of the reset.
#include "carried/lib/game-utils/dialogs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "carried/hooks.hpp"
#include "carried/lib/game-utils/form-dialog.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/lib/game-utils/notices.hpp"
#include "carried/lib/game-utils/posting.hpp"
#include "carried/match/lib/user.hpp"
#include "engine/system.hpp"
#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace kit = carried::framework::GameUtils;
namespace match = carried::match::user;

// Opens the dialogs over a stub page and looks at the one modal held in the registry. Requests are
// read from the screen fixture, while the three hooks are replaced by recorders that write into
// calls.
class FrameworkDialogs : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FrameworkDialogs() {
        match::reset();
        stubPages({"first", "settings"});
        // A page must be open before any dialog, because inPage compares the modal's parent with
        // the current page.
        open("first");
        for (const char* name :
             {"user.findUserByEmail", "user.findUserByUsername", "facebook.showDialog"}) {
            carried::hooks()[name] = [this, name](const json& args) {
                // Since calls is an array, the braces add one entry of two elements, the hook's
                // name and its arguments.
                calls.push_back({name, args});
                return json();
            };
        }
    }
    ~FrameworkDialogs() override {
        // The recorders hold a pointer to this fixture, so they must be gone before it is. The
        // landscape setting is erased as well, since the configuration is shared between tests.
        carried::hooks().clear();
        match::reset();
        game_config.erase("landscape_mode");
    }

    // The registry holds the modal weakly, so this gives null once the modal is gone. The helpers
    // below dereference it and need an open dialog.
    static std::shared_ptr<display::Group> modal() { return globalRegistry.modal.lock(); }
    // The height the frame was asked for: the panel's stretched middle.
    static double frameHeight() {
        auto panel = std::dynamic_pointer_cast<display::Group>(modal()->ref("modal_bg"));
        return panel->child(1)->contentHeight();
    }
    static std::string title() {
        // The title is found by its place as the modal's third child, so the order in which a
        // dialog adds its parts matters here.
        return std::dynamic_pointer_cast<display::Text>(modal()->child(2))->text();
    }
    static bool inPage() { return modal()->parent() == globalRegistry.current_page.lock().get(); }
    void type(const std::string& key, const std::string& text) {
        auto input = ::GameUtils::FormInput(key);
        // A fatal assertion in a helper ends the helper alone. The calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(input) << key;
        input->setText(text);
    }
    void tapText(const std::string& text) {
        auto shown = harness().findText(text);
        ASSERT_TRUE(shown) << text;
        harness().tap(shown);
        // Moves time on a little, so that work the tap has put off is done before the test looks.
        harness().advance(20);
    }

    json calls = json::array();
};

TEST_F(FrameworkDialogs, EachDialogHasItsTitleFrameAndPlace) {
    struct Case {
        std::function<void()> open;
        std::string title;
        double height;
        bool inPage;
    };
    double ch = gameHeight();
    // A confirmation takes the height it is asked for, 200, and otherwise gets the game height
    // divided by 2.8, like a description. In the messaging dialog a message to reply to changes
    // the title to "Reply", and a title given in the options is used as it is.
    const Case cases[] = {
        {[] { kit::ShowDescriptionModal("About", "Short"); }, "About", ch / 2.8, false},
        {[] { kit::ShowConfirmationModal("Sure?", "Go on", "Yes", {}); }, "Sure?", ch / 2.8, false},
        {[] { kit::ShowConfirmationModal("Tall", "x", "Yes", {}, {.height = 200}); }, "Tall", 200,
         false},
        {[] { kit::ShowSearchModal("name"); }, "Find User", 250, false},
        {[] { kit::ShowPasswordModal(); }, "Modify Password", 270, true},
        {[] { kit::ShowUsernameModal(); }, "Change Username", 220, true},
        {[] { kit::ShowTextboxModal(); }, "", 150, true},
        {[] { kit::ShowEmailModal(); }, "Set Email Address", 190, true},
        {[] { kit::ShowResetPasswordModal(); }, "Forgot Password", 230, true},
        {[] { kit::ShowMessagingModal(3); }, "Send Message", 225, true},
        {[] {
             kit::ShowMessagingModal(3, {.reply_message = {{"id", 1}}});
         },
         "Reply", 225, true},
        {[] { kit::ShowMessagingModal(3, {.title = std::string("Note")}); }, "Note", 225, true},
        {[] { kit::ShowFacebookPostingModal(""); }, "Post to Facebook", 195, true},
        {[] { kit::ShowLoginModal(); }, "Log In", 250, false},
    };
    for (const Case& c : cases) {
        c.open();
        ASSERT_TRUE(modal()) << c.title;
        EXPECT_EQ(title(), c.title);
        EXPECT_NEAR(frameHeight(), c.height, 0.01) << c.title;
        EXPECT_EQ(inPage(), c.inPage) << c.title;
        // Each dialog is closed and time moved on before the next opens, so that title and height
        // are read from the new one.
        kit::KillModal();
        harness().advance(20);
    }
}

TEST_F(FrameworkDialogs, LandscapeFramesAndRecordDrivenTitles) {
    game_config["landscape_mode"] = true;
    struct Case {
        std::function<void()> open;
        json record;  // the live player record
        std::string title;
        double height;
    };
    // In landscape the height asked for, 90, gives way to half the game height. The password frame
    // shrinks from 270 to 145 and the username frame from 220 to 135, while the email frame stays
    // at 190. A stored password_set of 0 turns the title into "Set Password", and an email
    // username that is not empty changes the email title.
    const Case cases[] = {
        {[] { kit::ShowConfirmationModal("C", "t", "Ok", {}, {.height = 90}); }, nullptr, "C",
         gameHeight() / 2},
        {[] { kit::ShowPasswordModal(); }, {{"password_set", 0}}, "Set Password", 145},
        {[] { kit::ShowPasswordModal(); }, {{"password_set", 1}}, "Modify Password", 145},
        {[] { kit::ShowUsernameModal(); }, nullptr, "Change Username", 135},
        {[] { kit::ShowEmailModal(); }, {{"email_username", ""}}, "Set Email Address", 190},
        {[] { kit::ShowEmailModal(); }, {{"email_username", "mira"}}, "Change Email Username", 190},
    };
    // The record has to be in place before the dialog opens, since the title is taken from it at
    // that moment.
    for (const Case& c : cases) {
        ::user::info = c.record;
        c.open();
        EXPECT_EQ(title(), c.title);
        EXPECT_NEAR(frameHeight(), c.height, 0.01) << c.title;
        kit::KillModal();
        harness().advance(20);
    }
}

TEST_F(FrameworkDialogs, EachSubmitGoesToItsOperation) {
    ::user::info = {{"id", 1}, {"email", "m@x.org"}, {"message", "Hello"}};
    // The two player records are separate: the one above belongs to the models, this one to the
    // match code.
    match::state().info = {{"id", 1}, {"username", "mira"}};
    int textboxSubmits = 0;
    struct Case {
        std::function<void()> open;
        std::vector<std::pair<std::string, std::string>> typed;
        std::string button;
        std::string action;  // a request, or a hook's name
    };
    // Each case opens a dialog, fills the listed fields and taps the button. The messaging case
    // types nothing, because its field already holds the record's message.
    const Case cases[] = {
        {[] { kit::ShowPasswordModal(); },
         {{"password", "secret"}, {"password_confirm", "secret"}},
         "Submit",
         "api/set_password"},
        {[] { kit::ShowUsernameModal(); }, {{"username", "newname"}}, "Submit", "api/set_username"},
        {[] { kit::ShowEmailModal(); }, {}, "Submit", "api/set_email"},
        {[] { kit::ShowResetPasswordModal(); },
         {{"email_address", "m@x.org"}},
         "Reset it!",
         "api/reset_password"},
        {[] { kit::ShowMessagingModal(3); }, {}, "Submit", "api/send_message"},
        {[] { kit::ShowLoginModal(); },
         {{"email_login", "m@x.org"}, {"password", "pw1"}},
         "Submit",
         "api/user_login_email"},
        {[] { kit::ShowSearchModal("email"); },
         {{"search_friends", "t@x.org"}},
         "Search",
         "user.findUserByEmail"},
        {[] { kit::ShowSearchModal("name"); },
         {{"search_friends", "tomas"}},
         "Search",
         "user.findUserByUsername"},
        {[&] {
             kit::ShowTextboxModal(
                 {.textbox_label = "code", .submit_callback = [&] { ++textboxSubmits; }});
         },
         {},
         "Submit",
         ""},
    };
    for (const Case& c : cases) {
        // Emptied for every case, so that the single entry expected below comes from this case.
        calls = json::array();

        c.open();
        for (const auto& [key, text] : c.typed) {
            type(key, text);
        }
        tapText(c.button);
        // The prefix chooses the check: a request is looked up among those sent, any other name
        // among the hook calls. Requests add up over the whole test, so the count of one holds
        // because no request is listed twice. An empty action is checked after the loop, by the
        // counter.
        if (c.action.starts_with("api/")) {
            EXPECT_EQ(sent(c.action).size(), 1u) << c.action;
        } else if (!c.action.empty()) {
            ASSERT_EQ(calls.size(), 1u) << c.action;
            // The hook receives the typed text itself as its argument, for example "tomas", and
            // not an object around it.
            EXPECT_EQ(calls[0], json({c.action, c.typed[0].second}));
        }
        kit::KillModal();
        harness().advance(20);
    }
    EXPECT_EQ(textboxSubmits, 1);
    EXPECT_EQ(sent("api/send_message")[0].at("msg"), "Hello") << "the composer starts with it";
}

TEST_F(FrameworkDialogs, TheOneFieldDialogWithOnlyAKeyIsEmptyAndItsSubmitDoesNothing) {
    // Only the key is given: no starting text, no width and no callback. The field is then 60
    // wide, and a submit leaves the dialog open.
    kit::ShowTextboxModal({.textbox_label = "code"});
    auto field = ::GameUtils::FormInput("code");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "");
    EXPECT_NEAR(field->width(), 60, 0.01);
    tapText("Submit");
    EXPECT_TRUE(globalRegistry.modal_mode);
}

TEST_F(FrameworkDialogs, AConfirmationWithoutCloseHasNoCloseControlAndItsButtonConfirms) {
    int confirms = 0;
    kit::ShowConfirmationModal("Sure?", "Go on", "Yes",
                               [&](const display::TouchEvent&) { ++confirms; }, {.close = false});
    // The close picture can lie under either of two folders, so both paths must be absent.
    EXPECT_FALSE(image("images/menu_pages/menu_popup_close.png"));
    EXPECT_FALSE(image("images/core/menu_pages/menu_popup_close.png"));
    // The button runs the given action and does nothing about the dialog. An action that should
    // close it has to do so itself.
    tapText("Yes");
    EXPECT_EQ(confirms, 1);
    EXPECT_TRUE(globalRegistry.modal_mode) << "the action decides about the close";
}

TEST_F(FrameworkDialogs, TheResetIgnoresOverlayTapsAndUnlocksTheOverlayWhenItCloses) {
    kit::ShowResetPasswordModal();
    // The point lies on the overlay, outside the dialog's frame. The same tap that is ignored here
    // closes the error box further down.
    harness().tapAt(160, 470);
    harness().advance(20);
    EXPECT_TRUE(globalRegistry.modal_mode);
    kit::KillModal();
    harness().advance(20);
    // The lock is a flag in the registry and not part of the dialog. If it stayed set after the
    // close, the next dialog would ignore its overlay too, which is what the error box checks.
    EXPECT_FALSE(globalRegistry.lock_close);
    kit::ShowError("Meanwhile");
    harness().tapAt(160, 470);
    harness().advance(20);
    EXPECT_FALSE(globalRegistry.modal_mode) << "an error box after it closes by its overlay";
}

TEST_F(FrameworkDialogs, TheLogInWarnsAnAccountWithoutPassword) {
    struct Case {
        json record;
        bool landscape;
        double asked, width;
        bool warns;
    };
    // The warning needs a record whose password_set is 0 or missing, so a null record does not
    // warn. It makes the frame higher: 300 + 35 = 335 instead of 250 upright, and 195 + 35 = 230
    // instead of 145 in landscape. The field width depends on the orientation alone, 140 or 210.
    const Case cases[] = {{nullptr, false, 250, 140, false},
                          {{{"password_set", 1}}, false, 250, 140, false},
                          {{{"password_set", 0}, {"username", "mira"}}, false, 300 + 35, 140, true},
                          {{{"username", "mira"}}, true, 195 + 35, 210, true},
                          {nullptr, true, 145, 210, false}};
    for (const Case& c : cases) {
        // Both the record and the orientation are read when the dialog is built, so they are set
        // before it opens.
        match::state().info = c.record;
        game_config["landscape_mode"] = c.landscape;
        kit::ShowLoginModal();
        EXPECT_NEAR(frameHeight(), c.asked, 0.01) << c.record;
        EXPECT_EQ(showing("mira has no password"), c.warns) << c.record;
        EXPECT_EQ(showing("WARNING:"), c.warns);
        EXPECT_NEAR(::GameUtils::FormInput("email_login")->width(), c.width, 0.01);
        kit::KillModal();
        harness().advance(20);
    }
}

TEST_F(FrameworkDialogs, TheWarningForAnAccountWithoutANameShowsNoNil) {
    // The record lacks a username. The sentence must then begin with an empty name instead of the
    // word for a missing value.
    match::state().info = {{"password_set", 0}};
    kit::ShowLoginModal();
    EXPECT_TRUE(showing(" has no password"));
    EXPECT_FALSE(showing("nil has no password"));
    kit::KillModal();
}

TEST_F(FrameworkDialogs, InviteKeepsTheTypedTextAndOpensTheRequestDialogWithItsOwnText) {
    // The object is shared with the dialog, which writes the typed text into it, so the test can
    // read it after the dialog has closed.
    auto post = std::make_shared<json>(json::object());
    kit::ShowFacebookPostingModal("", post);
    EXPECT_EQ(::GameUtils::FormText("message_content"), "");
    type("message_content", "Come and play");
    tapText("Invite");
    EXPECT_EQ((*post)["message"], "Come and play");
    // The request dialog gets a fixed text of its own, and the typed one does not appear in it.
    // The whole list is compared, so a second hook call would fail too.
    EXPECT_EQ(calls,
              json::array({{"facebook.showDialog",
                            {"apprequests", {{"message", "You should download this game!"}}}}}));
    EXPECT_FALSE(globalRegistry.modal_mode);
}

TEST_F(FrameworkDialogs, FieldsAreMirroredWhileTheDeviceIsUpsideDownAndPutBackUpright) {
    kit::ShowEmailModal();
    auto field = ::GameUtils::FormInput("email_address");
    double x = field->x(), y = field->y();
    // The turn comes after the upright position was noted. The fields are checked after
    // ModalFinish, the step that puts them in place.
    engine::system::current().changeOrientation("portraitUpsideDown");
    kit::ModalFinish(*modal());
    // Both axes are mirrored: on a screen 320 wide, a field at x 100 goes to 220.
    EXPECT_NEAR(field->x(), gameWidth() - x, 0.01);
    EXPECT_NEAR(field->y(), gameHeight() - y, 0.01);
    // A second run must notice that the fields are mirrored already. Mirroring again would take
    // 220 back to 100, the upright place, while the device is still upside down.
    kit::ModalFinish(*modal());
    EXPECT_NEAR(field->x(), gameWidth() - x, 0.01) << "mirrored once";
    engine::system::current().changeOrientation("portrait");
    // Once the device is upright again, the same step restores the first position on both axes.
    kit::ModalFinish(*modal());
    EXPECT_NEAR(field->x(), x, 0.01);
    EXPECT_NEAR(field->y(), y, 0.01);
}

}  // namespace
