#pragma once

#include "runtime/general-utils.hpp"
#include "runtime/overlay.hpp"
#include "runtime/registry.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The task dialogs: modals on the common frame in which the player confirms an action or types
// its input. None sends a request itself.
namespace GameUtils {

struct ConfirmationOptions {
    // False: no close button, and a tap beside the box leaves it open: the button is the only
    // way on.
    bool close = true;
};

// A prompt with the caller's title and text and one button of the caller's label; a single tap
// on it runs the confirm action with the tap event. The dialog never closes itself: the action
// closes it or changes the page. It lies on the stage and holds the modal slot.
std::shared_ptr<engine::display::Group> ShowConfirmationModal(const std::string& title,
                                                              const std::string& text,
                                                              const std::string& label,
                                                              TapAction confirm,
                                                              ConfirmationOptions options = {});

// Every dialog below with fields starts a new, empty form (the log-in dialog keeps one that is
// there); its submit does nothing while the form is held. Dialogs marked "in page" are inserted
// into the page on show; the others lie on the stage. Each holds the modal slot.

// Trinkle order: five choices; a tap closes the dialog and sends the choice.
void ShowTrinkleSortingModal();
// Find a player by name (field search_friends, line response).
void ShowSearchModal();
// Find a trinkle on sale in the guild warehouses (field trinklename, line response).
void ShowTrinkleForSaleSearchModal();
// In page: password and password_confirm, both masked.
void ShowPasswordModal();

// The one-field dialog; the field is stored under textbox_label.
struct TextboxOptions {
    double modal_width = 220;
    double modal_height = 150;
    double modal_y = 100;
    std::string title;
    std::string default_text;  // the field's starting text
    std::string textbox_label;
    std::string textbox_title;
    std::string textbox_type = "input";  // "area": a multi-line box
    double textbox_width = 60;
    std::optional<double> textbox_height;
    std::string submit_label = "Submit";
    std::function<void()> submit_callback;
};
// In page.
void ShowTextboxModal(TextboxOptions options);

// The trade page's gold dialogs: side "requested" or "offered". The typed amount, a whole
// number of 0 or more once the blanks around it are trimmed (the offered gold no more than the
// player's money), becomes the page variable and the display item <side>_gold (shown with
// thousands separators) and the dialog closes; anything else is an error in the form and changes
// nothing.
void SetTradeGold(const std::string& side);

// In page: a guild record gives id, shortname and description.
void ShowGiveGuildGoldModal(const nlohmann::json& guild, bool toBank);
void ShowTakeGuildGoldModal(const nlohmann::json& guild);
void ShowEditGuildDescriptionModal(const nlohmann::json& guild);

// In page: the sale of a warehouse slot (id, for_sale, sale_price) holding the trinkle (name).
// On success the slot as changed and the price button go to done, and the dialog closes.
using SaleDone = std::function<void(const nlohmann::json& slot,
                                    const engine::display::Handle<engine::display::Group>& button)>;
void ShowWarehouseSlotSaleModal(const nlohmann::json& slot, const nlohmann::json& trinkle,
                                const engine::display::Handle<engine::display::Group>& button,
                                SaleDone done);

// In page: the player's cell number and e-mail address.
void ShowSMSModal();
void ShowEmailModal();

struct MessagingOptions {
    // Given: the dialog is a reply.
    nlohmann::json reply_message;
    engine::display::Handle<engine::display::Group> append_group;
    engine::display::Handle<engine::display::Group> hide_group;
    std::function<void()> onComplete;
};
// In page; an overlay tap leaves it open.
void ShowMessagingModal(const nlohmann::json& recipient, MessagingOptions options = {});
// The sent text under the message it answers: a bubble headed "You replied with". The framed
// panel of the list page holding the group grows to hold it.
void AppendReplyBubble(engine::display::Group& group, const std::string& text);

// In page: a new thread of the guild lounge (subject_content, body_content).
void ShowNewThreadModal();
// In page: guild_name and guild_tag.
void ShowNewGuildModal();

// In page: the wall post; "Post" sends the post record with the message as edited.
void ShowFacebookPostingModal(const std::string& message, const nlohmann::json& post);

struct LoginOptions {
    // Overlay and panel centred on the whole screen (the sign-up page).
    bool truecenter = false;
    // The name field's text, and a text under the title saying why the dialog asks.
    std::string username;
    std::string why;
};
// On the stage. A `username` field of the form (the sign-up page's) gives way to the dialog and
// is put back empty when the dialog is closed by its close button or overlay.
void ShowLoginModal(LoginOptions options = {});

}  // namespace GameUtils
