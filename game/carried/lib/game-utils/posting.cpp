/*
 * Builds two dialogs on FormDialog: one edits a message before an app request opens, the other
 * takes the details for a log-in. In both, newForm comes before the fields and ModalFinish comes
 * last, once the content stands. The posting dialog hands its text back through a shared post
 * record, while the log-in's Submit passes nothing on and just calls match::user::login.
 */
#include "carried/lib/game-utils/posting.hpp"

#include <utility>

#include "carried/hooks.hpp"
#include "carried/lib/game-utils/form-dialog.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/match/lib/user.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/match.hpp"
#include "runtime/registry.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr const char* kInviteText = "You should download this game!";

}  // namespace

void ShowFacebookPostingModal(const std::string& message,
                              std::shared_ptr<nlohmann::json> postRecord) {
    // A caller may pass no record; a fresh one then gives the tap handler something to write to.
    // The handler shares ownership, so the record outlives this call.
    auto post = postRecord ? std::move(postRecord) : std::make_shared<nlohmann::json>();
    FormDialog dialog(gameWidth() / 1.2, 195, {.title = "Post to Facebook"});
    dialog.newForm();
    auto box = dialog.box("message_content", message, gameWidth() / 2, dialog.title() + 25, 220, 80,
                          "topcenter");
    dialog.line("error", box->y() + 80 + 15, 13, cl_badthings);
    // The handler holds the box weakly, so the button does not keep the input alive; a box already
    // gone is stored as an empty message.
    std::weak_ptr<engine::native::TextInput> typed = box;
    dialog.button("Invite", box->y() + 80 + 40, [post, typed](const display::TouchEvent&) {
        auto input = typed.lock();
        (*post)["message"] = input ? input->text() : "";
        KillModal();
        callHook("facebook.showDialog", {"apprequests", {{"message", kInviteText}}});
    });
    if (auto page = globalRegistry.current_page.lock()) {
        page->insert(dialog.modal());
    }
    ModalFinish(*dialog.modal());
}

namespace {

bool withoutPassword(const records::MatchPlayerRecord& record) {
    return record.password_set != 1;
}

// The warning between the title and the fields; the title and its close control
// move down and the panel grows to hold it.
void warnNoPassword(FormDialog& dialog, const records::MatchPlayerRecord& record, double height) {
    auto& modal = *dialog.modal();
    // Children 0 and 1 keep their place and the rest move down by 20. This must run before
    // loginFields, or the fields would be shifted as well.
    for (std::size_t i = 2; i < modal.numChildren(); ++i) {
        modal.child(i)->setY(modal.child(i)->y() + 20);
    }
    auto panel = modal.ref("modal_bg");
    panel->setY(panel->y() + 22);
    // The height passed in already counts 50 for the warning: in landscape 145 + 50 = 195, and the
    // panel becomes 230.
    dialog.resize(height + 35);
    double y = dialog.title() + 25;
    dialog.text("WARNING:", dialog.left() + 20, y, 14, cl_red, true);
    dialog.text(record.username + " has no password", dialog.left() + 20, y + 16, 12, cl_red, true);
}

void loginFields(FormDialog& dialog, double y) {
    double width = landscapeMode() ? 210 : 140;
    double x = dialog.right() - 20 - width;
    dialog.text("Email: ", dialog.left() + 20, y, 13, modalItemText());
    dialog.text("(or username)", dialog.left() + 20, y + 14, 11, modalItemText());
    dialog.field(DialogFormKeys::email_login, "", false, x, y - 12, width);
    dialog.text("Password: ", dialog.left() + 20, y + 40, 13, modalItemText());
    dialog.field(DialogFormKeys::password, "", true, x, y + 28, width);
    dialog.line("error", y + 66, 11, cl_badthings);
    dialog.button("Submit", y + 90, [](const display::TouchEvent&) { match::user::login(); });
}

}  // namespace

void ShowLoginModal() {
    const records::MatchPlayerRecord record =
        records::readMatchPlayerRecord(match::user::state().info);
    // Only a player who has a record can be without a password.
    bool warn = match::user::state().info.is_object() && withoutPassword(record);
    double height = (landscapeMode() ? 145 : 250) + (warn ? 50 : 0);
    FormDialog dialog(gameWidth() / 1.3, height, {.onclose = [] {}, .title = "Log In"});
    dialog.newForm();
    if (warn) {
        warnNoPassword(dialog, record, height);
    }
    // The warning's second line sits at title + 41, so with a warning the fields start at title +
    // 70 rather than title + 40.
    loginFields(dialog, dialog.title() + (warn ? 70 : 40));
    ModalFinish(*dialog.modal());
}

}  // namespace carried::framework::GameUtils
