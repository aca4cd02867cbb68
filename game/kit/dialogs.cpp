/*
 * Builds the game's input and confirmation dialogs on the common modal frame. DialogBuilder opens
 * the frame and keeps a vertical cursor, which the rows move down as they are added; the button
 * comes last, because its place and the panel's final height depend on where the rows end. Input
 * fields and text lines go by key into the dialog's form, and a submit action finds them there by
 * the same key long after the builder is gone. A submit checks what it must, hands the values to
 * the user, guild or page functions, and passes callbacks that close the dialog or change the
 * page.
 */
#include "kit/dialogs.hpp"

#include "kit/plates.hpp"

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "lib-game-utils.hpp"
#include "models/facebook-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/account.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/records/settings.hpp"
#include "runtime/text-pieces.hpp"
#include "runtime/util.hpp"

#include "engine/system.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace GameUtils {
namespace {

namespace display = engine::display;

constexpr double kTextWrap = 45;
constexpr double kTextSize = 11;
constexpr double kTextTop = 35;  // below the panel's top, under the title
constexpr double kGrowFrom = 60;
constexpr double kGrowRoom = 30;
constexpr double kButtonWidth = 70;
constexpr double kButtonHeight = 25;
constexpr double kButtonBottom = 16;  // room under the button, clear of the panel's border

// Added under the body text and under each row the builder lays out, so it sets both the look and
// the point at which a panel has to grow.
constexpr double kRowGap = 8;
constexpr double kLabelSize = 11;
constexpr double kErrorSize = 13;
// Shared by checkAmount and SetTradeGold, so a bad amount reads the same in the trade, guild gold
// and sale price dialogs.
constexpr const char* kAmountError = "Enter a whole number, 0 or more";
const ColorTriple kResponseColour{255, 40, 20};

// Gold amounts and prices: digits only once the blanks around them are trimmed; nothing when the
// text is no such number.
std::optional<long long> wholeAmount(std::string_view typed) {
    const std::string text = trim(typed);
    // all_of is true of an empty range, so blanks alone are turned away first. The digit test
    // refuses "-5", "1.5" and "1,000"; from_chars alone would accept the minus. The unsigned char
    // parameter matters, as isdigit is undefined for negative values.
    if (text.empty() || !std::all_of(text.begin(), text.end(),
                                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    long long amount = 0;
    // Digits too many for a long long make from_chars report a range error, so such a text gives
    // nothing rather than a wrapped number. " 007 " arrives here as "007" and gives 7.
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (problem != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return amount;
}

// The text of the form's field under key; an absent field reads as the empty text.
std::string typedText(const std::string& key) {
    return FormText(key).value_or("");
}

// True when the form's field under key holds an amount, which the field then shows as the model
// sends it; else the error line says what is wrong.
bool checkAmount(const std::string& key) {
    // On success the field is rewritten: " 0050 " becomes "50". Callers must therefore read the
    // field after this check, not before it, to send the plain number. On failure the typed text
    // stays as it was for the player to correct.
    if (auto amount = wholeAmount(FormText(key).value_or(""))) {
        SetFormText(key, std::to_string(*amount));
        return true;
    }
    SetFormText(DialogFormKeys::error, kAmountError);
    return false;
}

// A taller panel in place of the frame's, keeping its place among the modal's children.
void growPanel(display::Group& modal, double width, double height) {
    // The panel is the modal's child 1. Its position is read before it is killed, and the new
    // panel goes in at the same index, so the title and rows stay drawn above it and a later
    // growth finds the panel there again.
    auto old = modal.child(1);
    auto panel = GetModalBg(width, height);
    panel->setPosition(old->x(), old->y());
    killGroup(old);
    modal.insert(1, panel);
}

// The text under a dialog's title, wrapped at 45 characters a line.
struct DialogText {
    std::string text;
    ColorTriple colour = cl_itemtext;
    // Also picks the text's x: the dialog's centre when true, 15 from the panel's left edge when
    // false.
    bool centred = false;
};

// One dialog being built on its frame, its rows laid out from the top down. Lengths are content
// units; the text functions get design units.
class DialogBuilder {
  public:
    // A text taller than 60 grows the panel to the text's height, the title's and 30, with the
    // panel's top 100 below the top of the screen; it never shrinks below what the dialog holds.
    DialogBuilder(double width, double height, ModalOptions frame,
                  const std::optional<DialogText>& text = {})
        : width_(width), height_(height) {
        // Everything across the dialog is measured from this centre, so it must follow the same
        // truecenter choice as the frame. With a centre of 160 and a width of 220, the left edge
        // is 50.
        centre_ = (frame.truecenter ? display::stage().contentWidth() : gameWidth()) / 2;
        left_ = centre_ - width / 2;
        // The text is made before the frame because its height decides modal_y, which InitModal
        // needs. It in turn needs centre_ and left_, so those are set above.
        auto body = text ? wrapped(*text) : nullptr;
        bool grows = body && body->contentHeight() > kGrowFrom;
        if (grows) {
            // modal_y is in design units and is scaled on the next step. The 100 here is meant in
            // content units, so it is converted back first and top_ comes out as 100.
            frame.modal_y = scale320(100, true);
        }
        // Must be read before the frame is moved into InitModal on the next line.
        top_ = scale320(frame.modal_y);
        modal_ = InitModal(width, height, std::move(frame));
        // The first row's place when there is no body text; with one, the cursor is set again
        // below the text.
        y_ = top_ + 40;
        if (grows) {
            // Child 2 is the title. A text 80 high under a title 20 high needs 80 + 20 + 30 = 130,
            // so a panel asked at 190 stays at 190; a text 150 high needs 200 and the panel grows.
            height_ = std::max(
                height_, body->contentHeight() + modal_->child(2)->contentHeight() + kGrowRoom);
            growPanel(*modal_, width_, height_);
        }
        if (body) {
            // A text 20 high puts the first row at top_ + 35 + 20 + 8 = top_ + 63.
            body->setY(top_ + kTextTop);
            modal_->insert(body);
            y_ = top_ + kTextTop + body->contentHeight() + kRowGap;
        }
    }

    const std::shared_ptr<display::Group>& modal() const { return modal_; }
    // The dialog's form, which waits with it while the dialog waits for the slot.
    DialogForm& newForm() { return FormOfModal(modal_).emplace(); }
    // Makes the form on first use and otherwise keeps the one there, so rows can be added in any
    // order. newForm, by contrast, throws away whatever the form held; call it before the first
    // row, or the keys stored so far are lost.
    DialogForm& form() {
        auto& form = FormOfModal(modal_);
        return form ? *form : form.emplace();
    }
    double centre() const { return centre_; }
    // Where the next row goes.
    double nextRow() const { return y_; }

    // Only x is turned back to design units here. The default size of 11 moves the cursor by 19.
    // The text is returned so that a caller can dress it, as the log-in dialog does with its
    // plates.
    std::shared_ptr<display::Text> label(const std::string& text, double size = kLabelSize,
                                         bool bold = false,
                                         const ColorTriple& colour = cl_itemtext) {
        auto shown = leftText(text, scale320(left_ + 15, true), y_, size, bold, colour);
        modal_->insert(shown);
        y_ += size + kRowGap;
        return shown;
    }

    // A text line the model writes into, stored in the form under key.
    void line(const std::string& key, double size, const ColorTriple& colour) {
        // The line starts empty but takes its full row at once, so nothing below it moves when a
        // message is written later. It sits on the middle of its row.
        auto text = centerText("", scale320(centre_, true), y_ + size / 2, size, false, colour);
        modal_->insert(text);
        form().labels[key] = text;
        y_ += size + kRowGap;
    }
    void errorLine(double size = kErrorSize) { line("error", size, cl_badthings); }

    // Anchored at its top centre, so y_ is the field's upper edge, which is what keep counts from
    // when it adds the field's height.
    std::shared_ptr<engine::native::TextField> field(const std::string& key,
                                                     const nlohmann::json& text, double width,
                                                     bool secure = false) {
        auto input = textField(modal_.get(), text, secure, centre_, y_, width, {}, "topcenter");
        return keep(key, input);
    }

    // The label left and the field right of it, on one row.
    std::shared_ptr<engine::native::TextField> labelledField(const std::string& text,
                                                             const std::string& key,
                                                             bool secure = false,
                                                             const std::string& typed = "") {
        // Leaves 140 design units of the panel for the label and the margins. If these are 140
        // content units too, a panel 240 wide gets a field 100 wide that starts 125 from the left
        // edge and ends 15 short of the right one.
        double width = width_ - scale320(140);
        modal_->insert(
            leftText(text, scale320(left_ + 15, true), y_ + 12, kLabelSize, false, cl_itemtext));
        // The label did not move the cursor, so the field lands on the same row; keep then moves
        // it once for both.
        auto input = textField(modal_.get(), typed, secure, left_ + width_ - 15 - width, y_, width);
        return keep(key, input);
    }

    std::shared_ptr<engine::native::TextBox> box(const std::string& key, const nlohmann::json& text,
                                                 double width, double height) {
        auto input = textBox(modal_.get(), text, centre_, y_, width, height, "topcenter");
        return keep(key, input);
    }

    // Puts the button at the bottom of the panel, centred on x, a margin above the panel's
    // bottom border as drawn (a shiny button is taller than asked); a panel whose rows reach
    // lower grows to hold them and the button.
    void atBottom(display::Group& button, double width, std::optional<double> x = {}) {
        // Measured from the finished button, not taken from the height asked for. With top_ 100,
        // height_ 190 and a button 25 high, y is 249. If the rows reach 260 the button goes there,
        // and height_ becomes 260 + 25 + 16 - 100 = 201. The cursor stays put, so a second button
        // of the same height lands level with the first.
        const double height = button.contentHeight();
        const double y = std::max(y_, top_ + height_ - height - kButtonBottom);
        if (y + height + kButtonBottom > top_ + height_) {
            height_ = y + height + kButtonBottom - top_;
            growPanel(*modal_, width_, height_);
        }
        // The button's position is its left edge, so half its scaled width is taken off the wanted
        // centre. The caller inserts the button afterwards, which puts it above a panel that has
        // just been replaced.
        button.setPosition(x.value_or(centre_) - scale320(width) / 2, y);
    }

    // A button at the bottom of the panel, centred on x. A submit does nothing while the
    // form's request is under way; with singleTap a double tap's second tap does nothing.
    std::shared_ptr<display::Group> button(const std::string& label, std::function<void()> action,
                                           const ButtonOptions& look = {.color = "important"},
                                           double width = kButtonWidth,
                                           double height = kButtonHeight, bool singleTap = false,
                                           std::optional<double> x = {}) {
        auto button = GetButton(label, width, height, look);
        atBottom(*button, width, x);
        // The listener holds the action and the flag by value and nothing of the builder, which is
        // gone by the time of the tap.
        button->addEventListener(
            "tap", [action = std::move(action), singleTap](const display::TouchEvent& e) {
                if (singleTap && e.numTaps != 1) {
                    return true;
                }
                // Lives until the handler returns, so it spans the whole action. When it reports
                // the form as held, the tap is swallowed without running the action.
                FormSubmit submit;
                if (!submit.held()) {
                    action();
                }
                return true;
            });
        modal_->insert(button);
        return button;
    }

    // The dialog becomes part of the page on show, and goes with it.
    void inPage() {
        // With no page on show the modal stays where InitModal put it. The rows and buttons belong
        // to the modal's group and move with it.
        if (auto page = globalRegistry.current_page.lock()) {
            page->insert(modal_);
            // Now on the page, its veil must also cover the chat strip above the pages.
            RaiseOverlays();
        }
    }

  private:
    // Reads centre_ and left_, so the constructor may call it only once both are set. The
    // constructor gives the text its y later, when the panel's top is known.
    std::shared_ptr<display::Group> wrapped(const DialogText& text) const {
        return util::wrappedText(text.text, kTextWrap, kTextSize, std::nullopt, text.colour,
                                 text.centred ? centre_ : left_ + 15, "", std::nullopt,
                                 text.centred ? "center" : "left");
    }

    // Serves single-line fields and multi-line boxes alike. The form entry is how FormText and
    // FormInput reach the input later, so two inputs of one dialog need different keys. An input
    // 25 high moves the cursor by 33.
    template <class Input>
    std::shared_ptr<Input> keep(const std::string& key, std::shared_ptr<Input> input) {
        form().inputs[key] = input;
        y_ += input->height() + kRowGap;
        return input;
    }

    // height_ is the panel's height as grown so far, not as first asked; y_ is the cursor, the top
    // of the next row.
    double width_, height_, top_ = 0, centre_ = 0, left_ = 0, y_ = 0;
    std::shared_ptr<display::Group> modal_;
};

ModalOptions titled(const std::string& title, double modal_y = 100) {
    return {.title = title, .modal_y = modal_y};
}

// A game width of 320 gives about 246.
double dialogWidth() {
    return gameWidth() / 1.3;
}

// Read anew from the user record at each call, so a dialog opens with the settings as they are at
// that moment.
records::AccountSettings account() {
    return records::readAccountSettings(user::info);
}

// A search: the line, the name field, the response line and "Search", which hides the field
// while the search runs.
void searchDialog(const std::string& title, double height, const std::string& text,
                  const std::string& key, std::function<void(const std::string& name)> search) {
    DialogBuilder dialog(dialogWidth(), height, titled(title), DialogText{text});
    dialog.newForm();
    dialog.field(key, "", 135);
    dialog.line("response", kLabelSize, kResponseColour);
    dialog.button(
        "Search",
        [key, search = std::move(search)] {
            // The name is taken before the field is hidden. Should the form no longer hold the
            // field, the search still runs, with an empty name.
            auto input = FormInput(key);
            std::string name = input ? input->text() : "";
            if (input) {
                input->setVisible(false);
            }
            search(name);
        },
        {.color = "important"}, kButtonWidth, 20, true);
}

// The guild's tag as the titles show it.
std::string tagOf(const nlohmann::json& guild) {
    return "[" + shownText(field(guild, "shortname")) + "]";
}

// The deposit and withdrawal dialogs: the gold field and the error line.
DialogBuilder goldDialog(const std::string& title) {
    // Hands the builder back so that each caller can add its own button; the modal is shared and
    // goes along. The field starts at "0", which checkAmount accepts, so a submit without typing
    // passes as an amount of 0.
    DialogBuilder dialog(dialogWidth(), 190, titled(title));
    dialog.newForm();
    dialog.label("Gold: ");
    dialog.field(DialogFormKeys::money, "0", 190);
    dialog.errorLine();
    return dialog;
}

}  // namespace

std::shared_ptr<display::Group> ShowConfirmationModal(const std::string& title,
                                                      const std::string& text,
                                                      const std::string& label, TapAction confirm,
                                                      ConfirmationOptions options) {
    // Close button and overlay tap are set together from one option, so a prompt without the
    // button cannot be left by tapping beside it either. No form is made, as nothing is typed.
    DialogBuilder dialog(
        dialogWidth(), gameHeight() / 2.8,
        {.title = title, .close = options.close, .cancel_bg_close = !options.close},
        DialogText{text, cl_itemdesc, true});
    // Placed by hand because the confirm action wants the tap event, which DialogBuilder::button
    // does not pass on. An empty action is allowed: the tap then does nothing.
    auto button = GetButton(label, kButtonWidth, kButtonHeight);
    dialog.atBottom(*button, kButtonWidth);
    button->addEventListener("tap", [confirm = std::move(confirm)](const display::TouchEvent& e) {
        // A double tap's second tap must not confirm twice.
        if (e.numTaps == 1 && confirm) {
            confirm(e);
        }
        return true;
    });
    dialog.modal()->insert(button);
    return dialog.modal();
}

void ShowTrinkleSortingModal() {
    DialogBuilder dialog(dialogWidth(), gameHeight() / 1.5, titled("Trinkle Sorting"),
                         DialogText{"Choose your preferred trinkle sorting option:"});
    // The buttons are set at fixed steps of 40 from here, the fifth at top + 160. They bypass
    // atBottom, so the panel does not grow for them; more choices need a taller panel.
    double top = dialog.nextRow();
    const char* const choices[] = {"Strength", "Quality", "Rarity", "Research", "Name"};
    for (std::size_t i = 0; i < std::size(choices); ++i) {
        std::string choice = choices[i];
        auto button = GetButton(choice, 100, kButtonHeight);
        button->setPosition(dialog.centre() - scale320(100) / 2, top + 40 * static_cast<double>(i));
        // The label in lower case is the value stored: "Strength" is sent as "strength". Rewording
        // a label therefore changes the option's value too.
        std::string sort = choice;
        std::transform(sort.begin(), sort.end(), sort.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        button->addEventListener("tap", [sort](const display::TouchEvent&) {
            KillModal();
            user::setOptions({{"preferred_trinkle_sort", sort}});
            return true;
        });
        dialog.modal()->insert(button);
    }
}

void ShowSearchModal() {
    searchDialog("Find User", scale320(220), "Find a user by name", DialogFormKeys::search_friends,
                 UserUtils::SearchUsers);
}

void ShowTrinkleForSaleSearchModal() {
    searchDialog("Find Trinkle For Sale", gameHeight() / 2.8, "Find trinkle by name",
                 DialogFormKeys::trinklename, GameGuild::SearchTrinkleForSale);
}

void ShowPasswordModal() {
    // Picks only the title; the two fields and the submit are the same either way. Both texts go
    // to setPassword as typed, blanks included.
    bool unset = !user::face().account.password_set;
    DialogBuilder dialog(dialogWidth(), scale320(230),
                         titled(unset ? "Set Password" : "Modify Password"));
    dialog.newForm();
    dialog.labelledField("Password: ", "password", true);
    dialog.labelledField("Confirm: ", "password_confirm", true);
    dialog.errorLine();
    dialog.button("Submit",
                  [] { user::setPassword(typedText("password"), typedText("password_confirm")); });
    dialog.inPage();
}

void ShowTextboxModal(TextboxOptions options) {
    DialogBuilder dialog(options.modal_width, options.modal_height,
                         titled(options.title, options.modal_y));
    dialog.newForm();
    // The visible caption is textbox_title; textbox_label is never drawn and serves as the form
    // key, by which the callback must look the text up.
    if (!options.textbox_title.empty()) {
        dialog.label(options.textbox_title);
    }
    // Any type other than "area" gives a single-line field, and textbox_height counts only for the
    // box.
    if (options.textbox_type == "area") {
        dialog.box(options.textbox_label, options.default_text, options.textbox_width,
                   options.textbox_height.value_or(25));
    } else {
        dialog.field(options.textbox_label, options.default_text, options.textbox_width);
    }
    dialog.errorLine();
    // The callback gets no arguments and reads the form itself. Nothing here closes the dialog, so
    // that is the callback's task; without a callback the button does nothing.
    dialog.button(options.submit_label, [submit = std::move(options.submit_callback)] {
        if (submit) {
            submit();
        }
    });
    dialog.inPage();
}

void SetTradeGold(const std::string& side) {
    std::string key = side + "_gold";
    nlohmann::json* gold = GamePages::TradeGold(side);
    // Asking contains first keeps the lookup from adding an empty entry for an unknown key. An
    // item already destroyed locks to null and is treated like a missing one.
    auto item = globalRegistry.display_items.contains(key)
                    ? globalRegistry.display_items[key].lock()
                    : nullptr;
    auto input = FormInput(key);
    // All checks come before the first change, so a failure leaves both the trade's gold and the
    // shown amount as they were.
    if (!gold || !input || !item) {
        SetFormText(DialogFormKeys::error, "got a problem");
        return;
    }
    // Letters would otherwise set the trade's gold to 0 without a word.
    auto amount = wholeAmount(input->text());
    if (!amount) {
        SetFormText(DialogFormKeys::error, kAmountError);
        return;
    }
    // The limit holds for the player's own side alone. With 500 gold, 500 passes and 501 is
    // refused.
    if (side == "offered" && *amount > user::face().stats.money) {
        SetFormText(DialogFormKeys::error, "You don't have that much gold");
        return;
    }
    // Only the shown text gets separators: 12500 reads "12,500" on the page, while the trade keeps
    // the plain number.
    changeText(*item, number_format(*amount), "CenterLeft");
    *gold = *amount;
    KillModal();
}

void ShowGiveGuildGoldModal(const nlohmann::json& guild, bool toBank) {
    auto dialog = goldDialog("Give Gold to " + tagOf(guild));
    // The deposit call below does not pass the guild's id; it travels in the form, so this must
    // come after goldDialog has made the form.
    dialog.form().values["guild_id"] = field(guild, "id");
    dialog.button("Deposit", [toBank] {
        LockTableScroll();
        if (!checkAmount("money")) {
            return;
        }
        auto bank = [] { GamePages::ChangePage("guild_bank"); };
        // The amount is read after checkAmount has tidied the field. On success the dialog closes
        // first, giving up the modal slot, and then either the bank page opens or the notice
        // appears.
        user::giveGuildGold(FormText(DialogFormKeys::money),
                            {.onComplete =
                                 [toBank, bank] {
                                     KillModal();
                                     if (toBank) {
                                         bank();
                                     } else {
                                         ShowNotice("Deposit Complete");
                                     }
                                 },
                             // The bank's gold is the guild's record: the bank fetches it anew.
                             .reshow = toBank ? std::function<void()>(bank) : nullptr});
    });
    dialog.inPage();
}

void ShowTakeGuildGoldModal(const nlohmann::json& guild) {
    auto dialog = goldDialog("Withdraw Gold from " + tagOf(guild));
    dialog.button("Withdraw", [] {
        LockTableScroll();
        if (!checkAmount("money")) {
            return;
        }
        auto bank = [] { GamePages::ChangePage("guild_bank"); };
        // Unlike a deposit, a withdrawal has no other ending: completion and reshow both lead to
        // the bank page. No guild id is put in the form here.
        user::ActionOptions options{.onComplete =
                                        [bank] {
                                            KillModal();
                                            bank();
                                        },
                                    .reshow = bank};
        user::takeGuildGold(FormText(DialogFormKeys::money), std::move(options));
    });
    dialog.inPage();
}

void ShowEditGuildDescriptionModal(const nlohmann::json& guild) {
    DialogBuilder dialog(dialogWidth(), 200, titled("Edit " + tagOf(guild) + " Description", 40));
    dialog.newForm();
    dialog.label("Description: ");
    // Starts with the present description, so the player edits it rather than typing it anew. An
    // emptied box is sent as an empty text.
    dialog.box("guild_description", shownText(field(guild, "description")), scale320(200),
               scale320(65));
    dialog.errorLine();
    dialog.button("Submit", [] {
        LockTableScroll();
        GameGuild::GuildEditInfo(FormText(DialogFormKeys::guild_description).value_or(""));
    });
    dialog.inPage();
}

void ShowWarehouseSlotSaleModal(const nlohmann::json& slot, const nlohmann::json& trinkle,
                                const display::Handle<display::Group>& button, SaleDone done) {
    DialogBuilder dialog(dialogWidth(), 190,
                         titled("Edit Sale of " + shownText(field(trinkle, "name"))));
    dialog.newForm();
    dialog.label("Price: ");
    dialog.field(DialogFormKeys::sale_price, shownText(field(slot, "sale_price")), 190);
    dialog.errorLine();
    bool onSale = num(field(slot, "for_sale")) == 1;
    // Each button is 90 wide. Alone, "Set Price" sits in the middle; beside "Delist Item" the two
    // centres move 50 either way, 100 apart, which leaves a gap of 10.
    double shift = onSale ? scale320(50) : 0;
    // Works on its own copy, so the caller's slot record is not touched; done receives the changed
    // copy and may be empty. It runs before the dialog closes. Everything is held by value,
    // because this is called when the request ends, long after the function has returned.
    auto finish = [slot, button, done](const nlohmann::json& forSale, const nlohmann::json& price) {
        nlohmann::json changed = slot;
        changed["for_sale"] = forSale;
        changed["sale_price"] = price;
        if (done) {
            done(changed, button);
        }
        KillModal();
    };
    dialog.button(
        "Set Price",
        [id = field(slot, "id"), finish] {
            LockTableScroll();
            // A price the server would misread must not leave the dialog.
            if (!checkAmount("sale_price")) {
                return;
            }
            // Read after checkAmount, so " 0250 " is sent as "250", and the same text goes into
            // the changed slot.
            std::string price = typedText("sale_price");
            GameGuild::WarehouseEdit({.slot_id = id,
                                      .for_sale = true,
                                      .sale_price = price,
                                      .onComplete = [finish, price] { finish(1, price); }});
        },
        {.color = "important"}, 90, kButtonHeight, false, dialog.centre() - shift);
    if (onSale) {
        // Needs no price check, as the typed price is ignored: the request carries none and the
        // changed slot gets 0 for both the sale flag and the price.
        dialog.button(
            "Delist Item",
            [id = field(slot, "id"), finish] {
                LockTableScroll();
                GameGuild::WarehouseEdit(
                    {.slot_id = id, .for_sale = false, .onComplete = [finish] { finish(0, 0); }});
            },
            {.color = "bad"}, 90, kButtonHeight, false, dialog.centre() + shift);
    }
    dialog.inPage();
}

void ShowSMSModal() {
    const records::AccountSettings settings = account();
    // Decides the title only. The field starts from cell_number, a separate setting.
    bool unset = settings.sms_username.empty();
    DialogBuilder dialog(dialogWidth(), 190,
                         titled(unset ? "Enter Cell Number" : "Change Cell Number"));
    dialog.newForm();
    dialog.label("Cell Number: ");
    dialog.field(DialogFormKeys::cell_number, settings.cell_number, 190);
    dialog.errorLine();
    dialog.button("Submit", [] {
        LockTableScroll();
        // No KillModal is needed on success: the dialog lies in the page and goes with it when the
        // settings page is opened.
        user::setCellNumber(typedText("cell_number"),
                            {.onComplete = [] { GamePages::ChangePage("settings"); }});
    });
    dialog.inPage();
}

void ShowEmailModal() {
    const records::AccountSettings settings = account();
    // As with the cell number, the title goes by the user name setting while the field starts from
    // another one, the address. Success opens the settings page, which takes the dialog away.
    bool unset = settings.email_username.empty();
    DialogBuilder dialog(dialogWidth(), 190,
                         titled(unset ? "Set Email Address" : "Change Email Username"));
    dialog.newForm();
    dialog.label("Email address: ");
    dialog.field(DialogFormKeys::email_address, settings.email, 190);
    dialog.errorLine();
    dialog.button("Submit", [] {
        LockTableScroll();
        user::setEmail(typedText("email_address"),
                       {.onComplete = [] { GamePages::ChangePage("settings"); }});
    });
    dialog.inPage();
}

void ShowMessagingModal(const nlohmann::json& recipient, MessagingOptions options) {
    // The message replied to is only tested for being there; its content is not used in this
    // dialog.
    ModalOptions frame = titled(options.reply_message.is_null() ? "Send Message" : "Reply");
    frame.cancel_bg_close = true;
    DialogBuilder dialog(dialogWidth(), 175, std::move(frame));
    dialog.newForm();
    dialog.box("message_content", account().message, scale320(200), scale320(55));
    dialog.errorLine();
    // Recipient and options are kept by value for the submit, which comes after this function has
    // returned. The two groups and the callback are passed on to sendMessage untouched.
    dialog.button("Submit", [recipient, options = std::move(options)] {
        LockTableScroll();
        user::sendMessage(recipient, typedText("message_content"),
                          {.append_group = options.append_group,
                           .hide_group = options.hide_group,
                           .onComplete = options.onComplete});
    });
    dialog.inPage();
}

void AppendReplyBubble(display::Group& group, const std::string& text) {
    constexpr double kReplyWrap = 50;  // characters a line
    // The same limit goes to both calls, so the prepared text and the wrapping agree on the line
    // length.
    auto wrapped = util::wrappedText(util::playerText(text, kReplyWrap), kReplyWrap, 11,
                                     std::nullopt, cl_infotext, scale320(25));
    // The text is made first because its height sizes the bubble: 60 of text gives a bubble of
    // 100. The bubble is inserted before the heading and the text, so it is drawn behind them.
    auto bubble = GetBubbleBG(wrapped->contentHeight() + 40);
    bubble->setY(0);
    group.insert(bubble);
    auto label = leftText("You replied with", 25, 20, 13, true, cl_headertextlight);
    group.insert(label);
    wrapped->setY(label->y() + 10);
    group.insert(wrapped);
    // The page's panel was sized before the bubble came; it would end above the bubble's foot.
    if (display::Group* content = group.parent()) {
        GamePages::RefitListPanel(*content);
    }
}

void ShowNewThreadModal() {
    DialogBuilder dialog(dialogWidth(), 235, titled("New Thread", 40));
    dialog.newForm();
    dialog.label("Subject: ");
    dialog.field(DialogFormKeys::subject_content, "", 200);
    // The body starts from the same account text as the messaging dialog.
    dialog.box("body_content", account().message, scale320(200), scale320(55));
    dialog.errorLine();
    dialog.button("Submit", [] {
        LockTableScroll();
        GameGuild::ForumTopicNew(typedText("subject_content"), typedText("body_content"));
    });
    dialog.inPage();
}

void ShowNewGuildModal() {
    DialogBuilder dialog(dialogWidth(), 220, titled("Create a Guild"));
    dialog.newForm();
    const nlohmann::json& cost = field(GameContent::info, "guild_create_cost");
    // The line is left out when the content names no cost, and the rows below then start higher.
    if (!cost.is_null()) {
        dialog.label("It costs " + shownText(cost) + " gold to create a guild", kLabelSize, true);
    }
    dialog.label("Guild Name: ");
    dialog.field(DialogFormKeys::guild_name, "", 190);
    dialog.label("Tag (3-4 letters): ");
    dialog.field(DialogFormKeys::guild_tag, "", 55);
    dialog.errorLine();
    dialog.button("Submit", [] {
        LockTableScroll();
        // Passes on what FormText returns, so a missing field stays distinct from an empty one,
        // which typedText would merge.
        user::createGuild(FormText(DialogFormKeys::guild_name),
                          FormText(DialogFormKeys::guild_tag));
    });
    dialog.inPage();
}

void ShowFacebookPostingModal(const std::string& message, const nlohmann::json& post) {
    DialogBuilder dialog(gameWidth() / 1.2, 195, titled("Post to Facebook", 60));
    dialog.newForm();
    dialog.box("message_content", message, scale320(220), scale320(80));
    dialog.errorLine();
    dialog.button("Post", [post] {
        // The captured record cannot be changed in this handler, so a copy takes the edited text,
        // replacing any message the caller's record held.
        nlohmann::json sent = post;
        sent["message"] = FormText(DialogFormKeys::message_content).value_or("");
        // The text has to be read before this, since the form belongs to the dialog. The dialog
        // closes at once, without waiting for the answer to the post.
        KillModal();
        FacebookUtils::Action("me/feed", {.method = "POST", .data = sent});
    });
    dialog.inPage();
}

void ShowLoginModal(LoginOptions options) {
    ModalOptions frame = titled("Log In");
    frame.truecenter = options.truecenter;
    if (auto name = FormInput(DialogFormKeys::username)) {
        // The sign-up page's name field would show through the dialog; it comes back empty.
        auto page = globalRegistry.current_page;
        // Place and anchor are copied before the field is removed, as nothing else keeps them. The
        // close handler builds a fresh field from these values.
        double x = name->x();
        double y = name->y();
        double anchorX = name->anchorX();
        double anchorY = name->anchorY();
        name->removeSelf();
        frame.onclose = [page, x, y, anchorX, anchorY] {
            auto fresh = textField(page.lock().get(), "", false, x, y, 230, {}, "center");
            fresh->setAnchor(anchorX, anchorY);
            // The position is set again after the anchor, so that the same coordinates apply to
            // the restored anchor and not to the centre one the field was made with.
            fresh->setPosition(x, y);
            fresh->setHasBackground(false);
            fresh->setFont("Miso");
            fresh->setTextColor(cl_infotext.color());
            // Puts the new field back under the old key, so that the sign-up page's later lookups
            // of "username" find it.
            if (globalRegistry.form) {
                globalRegistry.form->inputs["username"] = fresh;
            }
        };
    }
    double width = dialogWidth();
    double height = scale320(230);
    // On the sign-up page held sideways, fixed measures replace the usual ones. This must stay
    // ahead of the builder, which takes the frame and measures from it.
    if (globalRegistry.current_page_name == "new_user" &&
        engine::system::current().orientation().starts_with("landscape")) {
        width = 320;
        height = 180;
        frame.modal_y = 20;
    }
    // An existing form is kept because it may hold the fields of the page beneath. For the same
    // reason newForm is not called below, and the name field uses the key "username_login" rather
    // than "username".
    if (!globalRegistry.form) {
        NewDialogForm();
    }
    // An empty reason is passed as no text at all, since even an empty text would be laid out and
    // shift the first row.
    DialogBuilder dialog(
        width, height, std::move(frame),
        options.why.empty() ? std::nullopt : std::optional<DialogText>(DialogText{options.why}));
    const records::PlayerFace face = user::face();
    // The warning needs a loaded user record; without one, a missing password says nothing about
    // the player. A user without a name reads "This account has no password".
    if (user::info.is_object() && !face.account.password_set) {
        // The warning's red reads on the dialog's light panel only on a plate.
        PlateBehind(dialog.label("WARNING:", 14, true, cl_red), Plate::dark, 1);
        const std::string& name = face.stats.user_name;
        PlateBehind(dialog.label((name.empty() ? "This account" : name) + " has no password", 12,
                                 true, cl_red),
                    Plate::dark, 1);
    }
    // The label rows above have moved the cursor, so with the warning shown the fields start
    // lower, and the button grows the panel if they no longer fit.
    dialog.labelledField("Username: ", "username_login", false, options.username);
    dialog.labelledField("Password: ", "password", true);
    dialog.errorLine(11);
    // Nothing here closes the dialog after the log-in call. Without inPage it stays on the stage
    // rather than in the page.
    dialog.button("Submit",
                  [] { user::login(typedText("username_login"), typedText("password")); });
}

}  // namespace GameUtils
