/*
 * Puts the forums and chat entries in one outlined box, with the chat settings below them where
 * chat runs. The box is inserted first, so its height is worked out ahead from the platform checks
 * alone. Those checks must stay the same as the ones that decide which settings are added, or the
 * rows and the box no longer match.
 */
#include "earlier/talk.hpp"

#include "chat.hpp"
#include "earlier/action-item.hpp"
#include "earlier/frame.hpp"
#include "kit/buttons.hpp"
#include "kit/frame.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/store.hpp"
#include "screens/talk.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kBoxTop = 40;
constexpr double kItemsTop = kBoxTop + 10;
constexpr double kItemStep = 65;
constexpr double kSettingRoom = 70;
constexpr double kButtonWidth = 100;
constexpr double kButtonHeight = 30;
constexpr double kButtonRight = 18;
constexpr double kListBottom = 120;

void addItems(display::Group& content) {
    auto forums = GameUtils::GetActionItem(
        "Forums", "images/icons/forums_icon.png",
        {.tag_line = "Get help from the community",
         .tap = [](const display::TouchEvent&) { ::GamePages::ChangePage("webview"); }});
    forums->setPosition(10, kItemsTop);
    content.insert(forums);
    auto chat = GameUtils::GetActionItem(
        "Chat", "images/icons/chat_icon.png",
        {.tag_line = "Live global chat and guild chat",
         .tap = [](const display::TouchEvent&) { ::GamePages::OpenChat(); }});
    chat->setPosition(10, kItemsTop + kItemStep);
    content.insert(chat);
}

// Here y is the middle of the row, for the caption as well as the button. The button is placed by
// its measured size: at y 205, a height of 30 puts its top at 190.
void addSetting(display::Group& content, double y, const char* caption, bool on, bool (*toggle)()) {
    content.insert(leftText(caption, 20, y, 13, false, cl_infotext));
    const ChatToggleLook look = ChatToggle(on);
    auto button =
        ::GameUtils::GetButton(look.label, kButtonWidth, kButtonHeight, {.color = look.color});
    button->setPosition(gameWidth() - kButtonRight - button->contentWidth(),
                        y - button->contentHeight() / 2);
    button->addEventListener("tap", [toggle](const display::TouchEvent&) {
        // The toggle's result is dropped, and nothing here relabels the button: its look comes
        // from the setting as it was when the page was built.
        toggle();
        return true;
    });
    content.insert(button);
}

void addSettings(display::Group& content) {
    // This comes to 50 + 130 + 25 = 205, and the second setting to 275. The box starts at 40 and
    // ends at 240 with one setting or at 310 with two, which leaves 35 below the last row either
    // way.
    double y = kItemsTop + 2 * kItemStep + 25;
    const records::ChatSettings settings = records::readChatSettings(user::info);
    addSetting(content, y, "Toggle top chat bar", settings.chat_bar_enabled, user::toggleChatbar);
    if (Chat::supports_split_screen()) {
        addSetting(content, y + kSettingRoom, "Toggle landscape split screen",
                   settings.chat_splitscreen_enabled, user::toggleChatsplitscreen);
    }
}

}  // namespace

ChatToggleLook ChatToggle(bool on) {
    if (on) {
        return {"Turn Off", "bad"};
    }
    return {"Turn On", "good"};
}

double TalkBoxHeight() {
    double height = 130;
    if (Chat::is_supported_on_platform()) {
        height += kSettingRoom;
        // Split screen is asked about only inside the chat check, just as the settings themselves
        // are added.
        if (Chat::supports_split_screen()) {
            height += kSettingRoom;
        }
    }
    return height;
}

PageGroup ShowTalkPage(const PageParams&) {
    auto content = display::newGroup();
    GameUtils::AddLogo(*content);
    auto box = ::GameUtils::GetBubbleBG(TalkBoxHeight());
    box->setPosition(10, kBoxTop);
    content->insert(box);
    addItems(*content);
    if (Chat::is_supported_on_platform()) {
        addSettings(*content);
    }
    PageGroup framed = GameUtils::FrameMenuPage(content, {.bottom = kListBottom});
    return framed;
}

}  // namespace earlier::GamePages
