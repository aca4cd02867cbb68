/*
 * Builds the kit's dialogs on FormDialog, mostly by stacking a prompt, fields, a message line and
 * a button at fixed offsets from the title. Dialogs with fields call newForm before the first
 * field and are finished after the last part is in. A submit handler runs long after its builder
 * has returned, so it reads the form by key at the moment of the tap or leaves that to the
 * function it calls. Results go to the user models, to a named hook or to the caller's callback.
 */
#include "carried/lib/game-utils/dialogs.hpp"

#include <utility>

#include "carried/hooks.hpp"
#include "carried/lib/game-utils/form-dialog.hpp"
#include "carried/lib/game-utils/rows.hpp"
#include "carried/match/lib/user.hpp"
#include "engine/system.hpp"
#include "kit/dialogs.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "models/model-user/social.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/carried.hpp"
#include "runtime/records/match.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kGrowFrom = 60;
const ColorTriple kResponseColour{255, 40, 20};

double dialogWidth() {
    return gameWidth() / 1.3;
}

// A key without text in the live kit's form reads as an empty string, so the handlers below always
// have a string to pass on.
std::string formText(const std::string& key) {
    return ::GameUtils::FormText(key).value_or("");
}

// The flag sets the alignment only; the caller must give the matching x, the middle for centred
// text and the left edge otherwise.
std::shared_ptr<display::Group> wrapped(const std::string& text, double limit, double size,
                                        const ColorTriple& colour, double x, bool centred) {
    return util::wrappedText(text, limit, size, std::nullopt, colour, x, "", std::nullopt,
                             centred ? "center" : "left");
}

// A text block under the title that grows the panel when it is taller than 60.
std::shared_ptr<display::Group> grownText(FormDialog& dialog, const std::string& text, double size,
                                          const ColorTriple& colour, double below) {
    auto block = wrapped(text, 45, size, colour, gameWidth() / 2, true);
    block->setY(dialog.title() + below);
    dialog.modal()->insert(block);
    if (block->contentHeight() > kGrowFrom) {
        // The new height is the text, the modal's third child and 30 units of room: a block 80
        // high with a child 30 high gives 140. It relies on the order in which FormDialog fills
        // its modal.
        dialog.resize(block->contentHeight() + dialog.modal()->child(2)->contentHeight() + 30);
    }
    return block;
}

}  // namespace

void ShowDescriptionModal(const std::string& title, const std::string& text) {
    FormDialog dialog(gameWidth() / 1.2, gameHeight() / 2.8, {.title = title});
    auto block = wrapped(text, 46, 11, cl_itemdesc, dialog.left() + 15, false);
    block->setY(dialog.title() + 25);
    dialog.modal()->insert(block);
    // Up to 100 units of text fit the starting height. Beyond that the panel follows the text, so
    // a block of 120 gives 200.
    if (block->contentHeight() > 100) {
        dialog.resize(block->contentHeight() + 80);
    }
}

void ShowConfirmationModal(const std::string& title, const std::string& text,
                           const std::string& label, TapAction onConfirm,
                           const ConfirmationOptions& options) {
    // In landscape the height option is ignored and half the screen is used. In portrait the
    // caller's height wins, as with the 130 of the block question, and the default is the screen
    // height divided by 2.8.
    double height =
        landscapeMode() ? gameHeight() / 2 : options.height.value_or(gameHeight() / 2.8);
    FormDialog dialog(dialogWidth(), height,
                      {.close = options.close, .onclose = options.onclose, .title = title});
    auto block = grownText(dialog, text, 11, cl_itemdesc, 30);
    // The button is placed from the bottom of the text, so it moves down with a longer text while
    // grownText enlarges the panel around it.
    dialog.button(label, block->y() + block->contentHeight() + 10, std::move(onConfirm), nullptr);
}

void ShowSearchModal(const std::string& kind) {
    FormDialog dialog(dialogWidth(), 250, {.title = "Find User"});
    dialog.newForm();
    auto prompt = grownText(dialog, "Find someone by " + kind + ":", 13, modalItemText(), 20);
    double promptEnd = prompt->y() + prompt->contentHeight();
    dialog.field(DialogFormKeys::search_friends, "", false, gameWidth() / 2, prompt->y() + 50,
                 dialogWidth() - 30, "topcenter");
    dialog.line("response", dialog.title() + 70, 12, kResponseColour);
    dialog.button(
        "Search", promptEnd + 70,
        [kind](const display::TouchEvent&) {
            // Only the kind "email" searches by address; every other kind searches by username,
            // though the prompt shows the kind as given. The text is read when the button is
            // tapped, so it is what the user has typed by then.
            callHook(kind == "email" ? "user.findUserByEmail" : "user.findUserByUsername",
                     formText("search_friends"));
        },
        "important", 70, 20);
    ModalFinish(*dialog.modal());
}

void ShowPasswordModal() {
    bool landscape = landscapeMode();
    // A password_set of 0 changes the title and nothing else; fields and submission are the same
    // in both cases.
    bool unset = records::readFrameworkPlayer(::user::info).password_set == 0;
    FormDialog dialog(dialogWidth(), landscape ? 145 : 270,
                      {.title = unset ? "Set Password" : "Modify Password"});
    dialog.newForm();
    // The labels are 36 apart and the fields 35, starting 12 higher than the first label. With the
    // title at 40 the labels stand at 90 and 126 and the fields at 78 and 113.
    double first = dialog.title() + 50, second = first + 36;
    double x = landscape ? 170 : 125, width = landscape ? 210 : 130;
    dialog.text("Password: ", 50, first, 13, modalItemText());
    dialog.text("Confirm: ", 50, second, 13, modalItemText());
    dialog.field(DialogFormKeys::password, "", true, x, first - 12, width);
    dialog.field(DialogFormKeys::password_confirm, "", true, x, first - 12 + 35, width);
    dialog.line("error", second + 25, 13, cl_badthings);
    // Both entries are passed on as typed; no comparison is made in this dialog.
    dialog.button("Submit", second + 35, [](const display::TouchEvent&) {
        ::user::setPassword(formText("password"), formText("password_confirm"));
    });
    dialog.finishInPage();
}

void ShowUsernameModal() {
    FormDialog dialog(dialogWidth(), landscapeMode() ? 135 : 220, {.title = "Change Username"});
    dialog.newForm();
    double label = dialog.title() + 40;
    dialog.text("Username: ", 50, label, 13, modalItemText());
    // The field starts with the name held in the match game's state, not the framework's player.
    // The submit handler passes no text, so setUsername has to get the new name by itself.
    dialog.field(DialogFormKeys::username,
                 records::readMatchPlayerRecord(match::user::state().info).username, false, 50,
                 label + 15, 220);
    dialog.line("error", dialog.title() + 88, 13, cl_badthings);
    dialog.button("Submit", dialog.title() + 105,
                  [](const display::TouchEvent&) { match::user::setUsername(); });
    dialog.finishInPage();
}

void ShowTextboxModal(const TextboxOptions& options) {
    FormDialog dialog(options.modal_width, options.modal_height, {.title = options.title});
    dialog.newForm();
    double label = dialog.title() + 35;
    dialog.text(options.textbox_title, dialog.left() + 20, label, 11, cl_itemtext);
    dialog.field(options.textbox_label, options.default_text, false, 140, label - 11,
                 options.textbox_width);
    dialog.line("error", label + 27, 13, cl_badthings);
    // The callback is copied into the handler because options is a reference that may be gone by
    // the time of the tap. An empty callback makes the tap do nothing, where calling it would
    // throw.
    dialog.button(options.submit_label, label + 40,
                  [submit = options.submit_callback](const display::TouchEvent&) {
                      if (submit) {
                          submit();
                      }
                  });
    dialog.finishInPage();
}

void ShowEmailModal() {
    const records::FrameworkPlayer player = records::readFrameworkPlayer(::user::info);
    // The title depends on email_username, while the field below is filled from email, so the two
    // come from different values of the same record.
    bool unset = player.email_username.empty();
    FormDialog dialog(dialogWidth(), 190,
                      {.title = unset ? "Set Email Address" : "Change Email Username"});
    dialog.newForm();
    double label = dialog.title() + 40;
    dialog.text("Email address: ", dialog.left() + 20, label, 11, cl_itemtext);
    dialog.field(DialogFormKeys::email_address, player.email, false, gameWidth() / 2, label + 10,
                 190, "topcenter");
    dialog.line("error", label + 50, 13, cl_badthings);
    dialog.button("Submit", label + 65, [](const display::TouchEvent&) {
        // Scrolling is locked before the request is sent, and the settings page is opened when the
        // request completes.
        LockTableScroll();
        ::user::setEmail(formText("email_address"),
                         {.onComplete = [] { GamePages::ChangePage("settings"); }});
    });
    dialog.finishInPage();
}

void ShowResetPasswordModal() {
    FormDialog dialog(dialogWidth(), 230, {.title = "Forgot Password"});
    // The lock is global and not part of this dialog, so its release is tied to the modal's
    // destruction right away, before more of the dialog is built. That covers each way the dialog
    // can go, not just a submission.
    globalRegistry.lock_close = true;
    // Left locked, the overlay of every later modal would ignore taps until the
    // next frame.
    dialog.modal()->onDestroy([] { globalRegistry.lock_close = false; });
    dialog.newForm();
    double label = dialog.title() + 40;
    dialog.text("Email address: ", 50, label, 11, modalItemText());
    // In landscape the field sits 20 units higher than in portrait: for a label at 80 it is at 70,
    // beside the label, instead of 90, below it.
    dialog.field(DialogFormKeys::email_address, "", false, gameWidth() / 2,
                 landscapeMode() ? label - 10 : label + 10, 150, "topcenter");
    dialog.line("error", label + 50, 13, cl_badthings);
    dialog.button("Reset it!", label + 65, [](const display::TouchEvent&) {
        LockTableScroll();
        match::user::resetPW();
    });
    dialog.finishInPage();
}

namespace {

std::string messagingTitle(const MessagingOptions& options) {
    // A title given by the caller wins even when it is empty. Without one, the presence of a reply
    // message decides the wording.
    if (options.title) {
        return *options.title;
    }
    return options.reply_message.is_null() ? "Send Message" : "Reply";
}

}  // namespace

void ShowMessagingModal(const nlohmann::json& target, const MessagingOptions& options) {
    FormDialog dialog(dialogWidth(), 225, {.title = messagingTitle(options)});
    dialog.newForm();
    bool landscape = landscapeMode();
    // The font size grows with the device's scale, so a scale of 2 gives 30. It is set on the
    // finished box, as the call that makes the box takes no size.
    double size = 15 * engine::system::current().profile().scale;
    const std::string message = records::readFrameworkPlayer(::user::info).message;
    // The landscape box is placed from the dialog's left edge and leaves room for the button at
    // its right; the portrait box is centred, with the button below. Both start with the message
    // stored for the player.
    auto box = landscape ? dialog.box("message_content", message, dialog.left() + 30,
                                      dialog.top() + 75, 200, 55)
                         : dialog.box("message_content", message, gameWidth() / 2,
                                      dialog.top() + 55, 200, 55, "topcenter");
    box->setFontSize(size);
    dialog.line("error", dialog.title() + 87, 13, cl_badthings);
    // One handler serves both layouts. It copies the target and the completion callback, since
    // both arrive by reference and the tap comes after this function has returned.
    auto send = [target, onComplete = options.onComplete](const display::TouchEvent&) {
        LockTableScroll();
        ::user::sendMessage(target, formText("message_content"), {.onComplete = onComplete});
    };
    if (landscape) {
        // The x leaves a margin of 30 to the right of a button 70 wide: with the right edge at 400
        // it is 300. The y is 10 below the top of the text box, so the two stand side by side.
        dialog.button("Submit", dialog.top() + 75 + 10, send, "important", 70, 25,
                      dialog.right() - 30 - 70);
    } else {
        dialog.button("Submit", dialog.title() + 100, send);
    }
    dialog.finishInPage();
}

}  // namespace carried::framework::GameUtils
