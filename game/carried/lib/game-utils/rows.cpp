/*
 * Builds a friend-actions modal and several small list parts: a reload button, a separator line
 * and a text row, along with the wording for difficulty levels. The modal is put together by hand
 * in a group, which goes to TakeModalSlot once complete. The text row rests on one rule shared by
 * its builder and its tint methods: the background rectangle is the row's first child.
 * GetTextItemRow also writes defaults into the caller's options, so that record is both input and
 * output.
 */
#include "carried/lib/game-utils/rows.hpp"

#include <stdexcept>
#include <utility>

#include "carried/hooks.hpp"
#include "carried/lib/game-utils/buttons.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "kit/frame.hpp"
#include "kit/player-rows.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/carried.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kPanelTop = 100;

void friendButton(display::Group& group, const char* label, const nlohmann::json& scheme, double y,
                  std::function<void()> action) {
    // The modal closes before the action runs; in the other order, an action that opened a modal
    // of its own would have it closed at once.
    auto button =
        GetButton(label, 130, 25, {.color = scheme, .onTap = [action](const display::TouchEvent&) {
                                       KillModal();
                                       action();
                                   }});
    group.insert(button);
    // Centred by its measured width, since the label can change it: half the game width minus half
    // the button.
    button->setPosition(gameWidth() / 2 - button->contentWidth() / 2, y);
}

void friendButtons(display::Group& group, const nlohmann::json& friendRecord,
                   const records::FrameworkFriend& read, double top) {
    // The handlers copy the record and the uid, because a tap comes after the caller's record may
    // have gone. With top at 175 the three buttons stand at 175, 210 and 245.
    friendButton(group, "Send Message", nullptr, top,
                 [friendRecord] { callHook("GameUtils.PromptMessageSend", friendRecord); });
    // A friend read without a uid sends a null in its place, so the hook still gets two arguments.
    const nlohmann::json uid = read.uid ? nlohmann::json(*read.uid) : nlohmann::json();
    friendButton(group, "Remove Alliance", "bad", top + 35, [uid] {
        callHook("user.modifyFriend", {uid, "remove"});
    });
    friendButton(group, "See Requests", "cool", top + 70,
                 [] { GamePages::ChangePage("requests"); });
}

}  // namespace

bool PromptFriendActions(const nlohmann::json& friendRecord) {
    const records::FrameworkFriend read = records::readFrameworkFriend(friendRecord).valueOr();
    globalRegistry.lock_close = false;
    auto group = display::newGroup();
    group->insert(GetOverlayBg());
    auto panel = GetModalBg(gameWidth() / 1.3, gameHeight() / 2.8);
    panel->setPosition(gameWidth() / 2, kPanelTop);
    group->insert(panel);
    auto close = closeButton(num(field(gen_config, "close_button_size"), 15));
    close->setAnchor(1, 0);
    close->setPosition(gameWidth() - 35, kPanelTop);
    close->addEventListener("tap", [](const display::TouchEvent&) {
        KillModal();
        return true;
    });
    group->insert(close);
    auto name = centerText(read.user_name, scale320(gameWidth() / 2, true), kPanelTop + 30, 14,
                           true, cl_itemtitle);
    group->insert(name);
    auto description = util::wrappedText("", 45, 11, std::nullopt, cl_itemdesc, 50);
    description->setY(kPanelTop + 40);
    group->insert(description);
    friendButtons(*group, friendRecord, read, kPanelTop + 75);
    TakeModalSlot(group);
    return true;
}

// Levels 1 to 3 match only when exactly equal, so 2.5 and 0 both fall through to "Average". A
// level of 6 or 9.5 is "Relatively Easy", and 10 is "Very Easy".
std::string TranslateDifficulty(double level) {
    if (level == 1) {
        return "Very Difficult";
    }
    if (level == 2) {
        return "Difficult";
    }
    if (level == 3) {
        return "Somewhat Difficult";
    }
    if (level < 6) {
        return "Average";
    }
    return level < 10 ? "Relatively Easy" : "Very Easy";
}

std::shared_ptr<display::Group> GetReloadButton(TapAction onTap) {
    auto button = display::newGroup();
    auto square = display::newRect(button.get(), 0, 0, 30, 30);
    square->setFillColor({0, 0, 0, 200});
    auto icon = display::newImage(button.get(), "images/reload_icon.png");
    scaleWidthTo(*icon, 15);
    icon->setPosition(15, 15);
    // An empty action is allowed: it is tested before the call, and the tap still returns true.
    button->addEventListener("tap", [onTap = std::move(onTap)](const display::TouchEvent& event) {
        if (onTap) {
            onTap(event);
        }
        return true;
    });
    return button;
}

std::shared_ptr<display::Line> GetBreak(double x, double y, double width, double lineWidth) {
    auto line = ::GameUtils::GetBreak(x, y, width, lineWidth);
    if (const ColorTriple* breaks = paletteColor("cl_breaks")) {
        line->setColor(breaks->color());
    }
    return line;
}

namespace {

// Relies on the frame having gone into the row before anything else. A row whose first child is
// not a rectangle throws here rather than having some other object recoloured.
display::Rect& background(TextItemRow& row) {
    auto rect = std::dynamic_pointer_cast<display::Rect>(row.child(0));
    if (!rect) {
        throw std::logic_error("a text row keeps its background first");
    }
    return *rect;
}

std::shared_ptr<display::Object> label(const nlohmann::json& text, const nlohmann::json& options,
                                       double middle, double shift) {
    // Wrapped text starts from a fixed y of -10 whatever the row height, while a plain label sits
    // one above the middle. The shift makes room for an achievement mark: x goes from 43 to 58
    // when wrapped, from 40 to 55 when plain.
    if (options.value("wrapped_label", false)) {
        auto wrapped =
            util::wrappedText(textForm(text), 38, 13, std::nullopt, cl_infotext, 43 + shift);
        wrapped->setY(-10);
        return wrapped;
    }
    return leftText(text, 40 + shift, middle - 1, 14, false, cl_infotext, 300);
}

void achievementMark(TextItemRow& row, double height, double middle) {
    auto mark = display::newImage(&row, "images/icons/achievements_icon.png");
    // Shrinks a picture taller than the row to 5 less than the row height; one that fits keeps its
    // size.
    if (mark->contentHeight() > height) {
        scaleHeightTo(*mark, height - 5);
    }
    // Uses the width after scaling, so the left edge stays at 15: a mark 20 wide is centred at x
    // 25.
    mark->setPosition(15 + mark->contentWidth() / 2, middle);
    background(row).setFillColor(cl_contentbg.color(200));
}

void rightSide(TextItemRow& row, const nlohmann::json& options, double middle) {
    if (options.contains("alert")) {
        row.insert(rightText(options["alert"], scale320(gameWidth() - 50, true), middle, 11, false,
                             cl_badthings));
    }
    if (!options.value("hide_button", false)) {
        auto arrow = display::newImage(&row, "images/forward.png");
        arrow->setAnchor(1, 0.5);
        arrow->setPosition(gameWidth() - 20, middle);
    }
}

}  // namespace

void TextItemRow::activate() {
    background(*this).setFillColor(cl_contentbgactive.color(40));
}

// Alpha 0 is the state GetTextItemRow gives a new frame, so this undoes activate on a plain row.
void TextItemRow::deactivate() {
    background(*this).setFillColor(cl_contentbg.color(0));
}

std::shared_ptr<TextItemRow> GetTextItemRow(const nlohmann::json& text, nlohmann::json& options) {
    // Reading defaults with value() throws on anything but an object, so a null or other record is
    // replaced first, in the caller's variable too.
    if (!options.is_object()) {
        options = nlohmann::json::object();
    }
    // Only an absent key gets the default; a key holding the wrong type, such as null, makes
    // value() throw.
    options["height"] = options.value("height", 10.0);
    options["hide_button"] = options.value("hide_button", false);
    double height = options["height"].get<double>(), middle = height / 2;
    auto row = std::make_shared<TextItemRow>();
    // The frame has to be the next thing put into the row, before the label, since background()
    // expects it at index 0.
    display::stage().insert(row);
    ::GameUtils::GetRowFrame(*row, height - 1, options.value("stroke", false))
        ->setFillColor(cl_contentbg.color(0));
    // The key's presence alone shifts the texts, and the mark needs a value of true, so finished
    // and unfinished achievements line up in one list.
    bool achievement = options.contains("complete_achievement");
    double shift = achievement ? 15 : 0;
    auto shown = label(text, options, middle, shift);
    row->insert(shown);
    if (options.contains("subtitle")) {
        auto subtitle = leftText(options["subtitle"], 43 + shift, 0, 10, false, cl_infotext, 300);
        // Placed after it is measured, to keep its lower edge 5 above the row's: at height 50 with
        // a text 12 high, y is 50 - 5 - 6 = 39.
        subtitle->setY(height - 5 - subtitle->contentHeight() / 2);
        row->insert(subtitle);
        // A plain label moves up to clear the subtitle, from y 24 to 18 in a row 50 high; a
        // wrapped one keeps its place.
        if (!options.value("wrapped_label", false)) {
            shown->setY(shown->y() - 6);
        }
    }
    if (options.value("unread", false)) {
        display::newImage(row.get(), "images/icons/unread.png")->setPosition(25, middle);
    }
    if (achievement && options["complete_achievement"] == true) {
        achievementMark(*row, height, middle);
    }
    rightSide(*row, options, middle);
    return row;
}

}  // namespace carried::framework::GameUtils
