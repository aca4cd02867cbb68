/*
 * Builds the zoo game's dialogs on the shared modal frame and passes the player's choices to named
 * hooks. A dialog opens the frame with InitModal, adds a wrapped text under the title, and places
 * its fields and buttons by the measured height of that text. Tap listeners outlive the function
 * that makes them, so they own copies of ids and records, and reach text inputs through weak
 * pointers or the current dialog form. The frame has to exist before a text is added, because the
 * box and the title are read from it by child index.
 */
#include "carried/lib-trinkle-utils/dialogs.hpp"

#include <memory>
#include <utility>

#include "carried/hooks.hpp"
#include "carried/lib-trinkle-utils/controls.hpp"
#include "carried/lib-trinkle-utils/modal.hpp"
#include "carried/lib-trinkle-utils/zoo.hpp"
#include "carried/lib-utils/text-fields.hpp"
#include "carried/scene.hpp"
#include "engine/text_fit.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/zoo.hpp"
#include "runtime/util.hpp"

namespace carried::trinkle_utils::GameUtils {
namespace {

namespace display = engine::display;
namespace native = engine::native;
using GroupPtr = std::shared_ptr<display::Group>;

constexpr double kBoxTop = 100;

double boxWidth() {
    return gameWidth() / 1.3;
}
double boxHeight() {
    return gameHeight() / 2.8;
}

// Relies on the frame keeping its box at child index 1, as titleHeight relies on the title at
// index 2. The child must be a Rect, because addText uses the result without a null check.
std::shared_ptr<display::Rect> boxOf(display::Group& modal) {
    return std::dynamic_pointer_cast<display::Rect>(modal.child(1));
}

// A text of the dialog, wrapped and centred on the box; the box grows when the text is taller
// than the limit.
GroupPtr addText(display::Group& modal, const std::string& text, double chars, double top,
                 double limit, double extra) {
    auto wrapped = util::wrappedText(text, chars, 11, std::nullopt, cl_itemdesc, gameWidth() / 2,
                                     "", std::nullopt, "center");
    wrapped->setY(top);
    modal.insert(wrapped);
    // Measured only after wrapping, since the number of lines decides the height.
    double height = wrapped->contentHeight();
    if (height > limit) {
        auto box = boxOf(modal);
        box->setSize(box->width(), height + extra);
    }
    return wrapped;
}

double titleHeight(display::Group& modal) {
    return modal.child(2)->contentHeight();
}

// A text under the frame's title, the box growing to the text, the title and 30 beyond 60 units.
GroupPtr addBody(display::Group& modal, const std::string& text) {
    // For a text 150 high under a title 20 high, the box height becomes 150 + 20 + 30 = 200. A
    // text of 60 or less leaves the box as InitModal made it.
    return addText(modal, text, 45, kBoxTop + 50, 60, titleHeight(modal) + 30);
}

// Takes the centre of the button and turns it into the left edge: a 70 wide button centred on 160
// is placed at 125. The modal takes the button in, so it belongs to the dialog from then on.
std::shared_ptr<display::Group> button(display::Group& modal, const std::string& label,
                                       double width, double height, const std::string& look,
                                       double centreX, double top, TapAction action) {
    auto made = GetButton(label, width, height, look);
    made->setPosition(centreX - width / 2, top);
    OnSingleTap(*made, std::move(action));
    modal.insert(made);
    return made;
}

// An id as the zoo game's operations take it: null when there is none.
nlohmann::json idArgument(const std::optional<records::Id>& id) {
    return id ? nlohmann::json(*id) : nlohmann::json();
}

nlohmann::json playerUid() {
    return idArgument(records::readZooPlayer(userInfo()).uid);
}

}  // namespace

// Keeps the last character start that is not beyond the limit and cuts there, so no multi-byte
// character is split. In UTF-8 "aéb" has starts 0, 1 and 3: a limit of 3 gives "aé", and a limit
// of 2 gives "a", since "é" would need byte 3.
std::string CutToBytes(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    std::size_t cut = 0;
    for (std::size_t start : native::characterStarts(text)) {
        if (start > maxBytes) {
            break;
        }
        cut = start;
    }
    return text.substr(0, cut);
}

// While another modal is open or the splash screen shows, the message is queued and false
// returned; the queued entry calls this function again with its own params. True means that the
// dialog was built.
bool PromptMessage(const nlohmann::json& message, NoticeParams params) {
    if (globalRegistry.modal_mode || scene::state().current_scene == "scene-splash-screen") {
        ::GameUtils::_queueNotice(
            {"Message", "", params, [message](const PendingNotice& entry) -> std::optional<bool> {
                 return PromptMessage(message, entry.params);
             }});
        return false;
    }
    const records::ZooMessage read = records::readZooMessage(message);
    bool text = read.type == "text";
    bool request = read.type == "friend_add";
    ModalOptions options{
        .title = request ? "Alliance Request" : "", .close = text, .title_size = 14};
    if (text) {
        // Closing a text message counts as accepting it. The message is captured by value, since
        // the dialog closes long after this call has returned.
        options.onClose = [message] {
            callHook("GameUtils.MessageResponse",
                     {{"uid", playerUid()}, {"message", message}, {"answer", "accept"}});
        };
    }
    auto modal = InitModal(boxWidth(), boxHeight(), options);
    // The buttons hang 60 below this line. Without a body it stays at 150; a request whose body
    // starts at 150 and is 40 high moves it to 190, and the buttons to 250.
    double below = kBoxTop + 50;
    if (request) {
        auto body = addBody(*modal, read.user_name +
                                        " would like to form an alliance. Will you accept this "
                                        "request?");
        below = body->y() + body->contentHeight();
    }
    // Makes one listener for each answer. The word is kept as a bare pointer, so only string
    // literals, which live as long as the program, may be passed.
    auto answer = [message](const char* word) {
        return [message, word](const display::TouchEvent&) {
            callHook("UserUtils.MessageResponse",
                     {{"uid", playerUid()}, {"message", message}, {"answer", word}});
        };
    };
    double left = gameWidth() / 2 - boxWidth() / 2, right = gameWidth() / 2 + boxWidth() / 2;
    // The 50 is measured to the button's centre; with half of its 70 width taken off, 15 units
    // stay between the button and the box's edge, on both sides.
    button(*modal, "Accept", 70, 20, "", left + 50, below + 60, answer("accept"));
    button(*modal, "Reject", 70, 20, "bad", right - 50, below + 60, answer("reject"));
    return true;
}

// The text starts 25 below the title's y. Over 100 units high it resizes the box to its own height
// plus 80, so a text of 130 gives 210.
void ShowDescriptionModal(const std::string& title, const std::string& text) {
    auto modal = InitModal(gameWidth() / 1.2, boxHeight(), {.title = title});
    auto titleText = modal->child(2);
    addText(*modal, text, 46, titleText->y() + 25, 100, 80);
}

// The tap runs confirm and nothing else here, so closing the dialog is left to confirm.
void ShowConfirmationModal(const std::string& title, const std::string& text,
                           const std::string& label, TapAction confirm) {
    auto modal = InitModal(boxWidth(), boxHeight(), {.title = title});
    auto body = addBody(*modal, text);
    button(*modal, label, 70, 25, "", gameWidth() / 2, body->y() + body->contentHeight() + 15,
           std::move(confirm));
}

void ShowSearchModal() {
    auto& form = ::GameUtils::NewDialogForm();
    auto modal = InitModal(boxWidth(), boxHeight(), {.title = "Search Friends"});
    auto body = addBody(*modal, "Find friends by username");
    // A search already in the page's params fills the field, so the player can edit it; without
    // one the field starts empty.
    const auto& given = field(globals().params, "search");
    double y = body->y() + body->contentHeight() + 20;
    auto input = textField(modal.get(), given.is_null() ? nlohmann::json("") : given, false,
                           gameWidth() / 2, y, 135, 25, "center");
    // Weak, because the field holds this listener: a shared pointer inside it would keep the field
    // alive for ever. The button's listener uses the same pointer and does nothing once the field
    // is gone.
    std::weak_ptr<native::TextField> held = input;
    input->setListener([held](const native::TextInputEvent& event) {
        if (auto self = held.lock()) {
            lib_utils::shiftModalByObject(event, *self);
        }
    });
    form.inputs["search_friends"] = input;
    button(*modal, "Search", 70, 20, "important", gameWidth() / 2, y + 25,
           [held](const display::TouchEvent&) {
               auto self = held.lock();
               if (!self) {
                   return;
               }
               // The field is hidden before the hook runs; the locked pointer keeps it alive, so
               // its text can still be read.
               self->setVisible(false);
               callHook("UserUtils.SearchUsers", self->text());
           });
}

namespace {

// A setting the player does not have yet gives an empty field, not a zero. The field is raised by
// 12.5, half its height of 25, to line it up with the label.
std::shared_ptr<native::TextField> settingField(display::Group& modal, const std::string& label,
                                                const std::optional<double>& value, double y) {
    double left = gameWidth() / 2 - boxWidth() / 2 + 15;
    modal.insert(leftText(label, scale320(left, true), y, 11, false, cl_itemtext));
    auto input =
        textField(&modal, value ? textForm(numberValue(*value)) : "", false, gameWidth() / 2 + 30,
                  y - 12.5, 70, 25, "left", std::nullopt, [](const native::TextInputEvent&) {});
    return input;
}

// Leaves the key out when the input is missing or its text is not a number, so bad text is not
// sent as a value. With "12" as the price and "abc" as the spend, the record holds `ticket` alone.
void putNumber(nlohmann::json& record, const char* key,
               const std::shared_ptr<native::TextInput>& input) {
    if (!input) {
        return;
    }
    if (std::optional<double> number = tonumber(input->text())) {
        record[key] = numberValue(*number);
    }
}

}  // namespace

// The fields are stored in the dialog form, and the submit listener looks them up there at the tap
// instead of capturing them. The hook is called even when neither field gives a number, then with
// an empty object.
void ShowHomeSettingsModal() {
    auto modal = InitModal(boxWidth(), boxHeight(), {.title = "Modify Zoo"});
    auto& form = ::GameUtils::NewDialogForm();
    const records::ZooPlayer player = records::readZooPlayer(userInfo());
    form.inputs["ticket_price"] =
        settingField(*modal, "Ticket Price: ", player.ticket, kBoxTop + 60);
    form.inputs["advertising_spend"] =
        settingField(*modal, "Advertising Spend: ", player.advertising, kBoxTop + 95);
    button(*modal, "Submit", 70, 25, "important", gameWidth() / 2, kBoxTop + 120,
           [](const display::TouchEvent&) {
               nlohmann::json settings = nlohmann::json::object();
               putNumber(settings, "ticket", ::GameUtils::FormInput(DialogFormKeys::ticket_price));
               putNumber(settings, "advertising",
                         ::GameUtils::FormInput(DialogFormKeys::advertising_spend));
               callHook("UserUtils.UpdateHomeSettings", settings);
           });
}

namespace {

// The goodbye or trade message: return takes the keyboard away, and the text is cut to 150
// bytes between characters once editing ends.
void watchMessage(const std::shared_ptr<native::TextBox>& box) {
    std::weak_ptr<native::TextBox> held = box;
    box->setListener([held](const native::TextInputEvent& event) {
        if (event.phase == "submitted") {
            closeTextField();
        } else if (event.phase == "ended") {
            // The box owns this listener, so the listener may only hold it weakly.
            if (auto self = held.lock()) {
                self->setText(CutToBytes(self->text(), 150));
            }
        }
    });
}

}  // namespace

// Serves both releasing an animal and asking for a trade; the mode "release" picks the first, and
// any other mode the second. The name is used only while the dialog is built, whereas the listener
// takes its own copy of the id.
void ShowMessageModal(const std::string& mode, const nlohmann::json& animalId) {
    const records::ZooItem animal = records::readZooItem(animalById(animalId)).valueOr();
    ::GameUtils::NewDialogForm();
    bool release = mode == "release";
    const std::string& name = animal.item_name;
    auto modal = InitModal(boxWidth(), boxHeight(),
                           {.title = release ? "Release 1 " + name : "Trade request - " + name});
    if (release) {
        modal->insert(centerText("into the wild", 160, kBoxTop + 45, 14, true, cl_itemtitle));
    }
    auto body = addBody(*modal, release ? "Would you like to say a goodbye?" : "Request message");
    double y = body->y() + body->contentHeight() + 5;
    auto box = textBox(modal.get(), "", gameWidth() / 2, y, 215, 65, "topcenter");
    watchMessage(box);
    // The form is looked up again after InitModal, and the box is registered only if there is one;
    // the button works without it through its weak pointer.
    if (auto& form = globalRegistry.form) {
        form->inputs["send_message"] = box;
    }
    std::weak_ptr<native::TextBox> held = box;
    // The box above is 65 high, so a top at y + 70 leaves a gap of 5.
    button(*modal, release ? "Release" : "Submit", 70, 20, "important", gameWidth() / 2, y + 70,
           [held, release, id = idArgument(animal.id)](const display::TouchEvent&) {
               auto self = held.lock();
               if (!self) {
                   return;
               }
               self->setVisible(false);
               // Cut here as well, because the tap can come before the "ended" event has shortened
               // the text.
               callHook(release ? "UserUtils.ReleaseAnimal" : "UserUtils.RequestTrade",
                        {{"id", id}, {"text", CutToBytes(self->text(), 150)}});
           });
}

bool PromptFriendActions(const nlohmann::json& friendRecord, const nlohmann::json&) {
    const records::ZooPlayer friendPlayer = records::readZooPlayer(friendRecord);
    auto modal =
        InitModal(boxWidth(), boxHeight(), {.title = friendPlayer.user_name, .title_size = 14});
    struct Action {
        const char* label;
        const char* look;
        std::function<void()> run;
    };
    // The array ends with this function, so the listeners below copy `run` out of it, and the
    // actions in turn own the friend's record or uid.
    const Action actions[] = {
        {"Send Message", "",
         [friendRecord] { callHook("GameUtils.PromptMessageSend", friendRecord); }},
        {"Remove Alliance", "bad",
         [uid = idArgument(friendPlayer.uid)] {
             callHook("user.modifyFriend", {{"uid", uid}, {"action", "remove"}});
         }},
        {"See Requests", "cool", [] { GamePages::ChangePage("requests"); }},
    };
    double y = kBoxTop + 50;
    for (const Action& action : actions) {
        button(*modal, action.label, 130, 25, action.look, gameWidth() / 2, y,
               [run = action.run](const display::TouchEvent&) {
                   // The dialog is taken down before the action runs, so that a dialog or page
                   // opened by the action is not the one removed.
                   KillModal();
                   run();
               });
        // A height of 25 and a gap of 10: the three buttons start at 150, 185 and 220.
        y += 35;
    }
    return true;
}

}  // namespace carried::trinkle_utils::GameUtils
