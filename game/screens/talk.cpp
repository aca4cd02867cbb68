/*
 * Builds the talk page as a list drawn from the top down, with one running y that the helpers move
 * past what they draw. The two menu rows come first; the setting buttons follow only where the
 * chat is supported, and the second of them only where the split screen is too. The finished
 * content goes into the list frame and is also returned as the scroll group.
 */
#include "screens/talk.hpp"

#include <memory>

#include "chat.hpp"
#include "kit/conventions.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/store.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kSettingWidth = 100;  // design units

// One chat setting: its caption over its image button, centred.
void addSetting(display::Group& content, double& y, const char* caption, const std::string& stem,
                bool on, bool (*toggle)()) {
    content.insert(centerText(caption, 160, y + 8, 13, false, cl_infotext));
    y += 18;
    auto button = AddWideImage(content, ChatSettingImage(stem, on), kSettingWidth, y);
    button->addEventListener("tap", [toggle](const display::TouchEvent&) { return toggle(); });
    // The height is read from the finished button, so the next caption clears a picture of
    // whatever proportions.
    y += button->contentHeight() + 10;
}

void addSettings(display::Group& content, double& y) {
    y += 10;
    // Read once as the page is built, so both pictures show the settings as they stood at that
    // moment.
    const records::ChatSettings settings = records::readChatSettings(user::info);
    addSetting(content, y, "Toggle top chat bar", "communicate_chat", settings.chat_bar_enabled,
               user::toggleChatbar);
    if (Chat::supports_split_screen()) {
        addSetting(content, y, "Toggle landscape split screen", "communicate_screen",
                   settings.chat_splitscreen_enabled, user::toggleChatsplitscreen);
    }
}

}  // namespace

std::string ChatSettingImage(const std::string& stem, bool on) {
    return "images/buttons/" + stem + (on ? "_DN" : "_UP") + ".png";
}

void OpenChat() {
    if (Chat::is_enabled_on_platform()) {
        Chat::switch_to_chat();
        return;
    }
    // The Forums row opens this same page with no params; the url is what tells the two uses
    // apart.
    ChangePage("webview", std::make_shared<json>(json{{"url", Chat::chatroom_page_url()}}));
}

PageGroup talk(const PageParams& params) {
    PlayArrivalSound("sounds/Rakkle_CommunicateClick.mp3", *params);
    auto page = display::newGroup();
    auto content = display::newGroup();
    double y = 15;
    AddMenuRow(*content, y, "Forums", "Get help from the community", "images/icons/forum.png",
               [](const display::TouchEvent&) { ChangePage("webview"); });
    AddMenuRow(*content, y, "Chat", "Live global chat and guild chat",
               "images/icons/chat_overlap.png", [](const display::TouchEvent&) { OpenChat(); });
    // A separate test from the one in OpenChat: the Chat row is there either way, and only the
    // settings depend on this.
    if (Chat::is_supported_on_platform()) {
        addSettings(*content, y);
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
