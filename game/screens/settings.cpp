#include "screens/settings.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/switch.hpp"
#include "models/facebook-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/actions.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"
#include "screens/mainpage.hpp"
#include "screens/webview.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kButtonWidth = 100;  // design units
constexpr double kButtonHeight = 30;
constexpr double kButtonRight = 300;
constexpr double kLabelLeft = 15;
constexpr double kNoteLeft = 20;
constexpr double kNoteWrap = 28;  // characters
constexpr double kSlotPitch = 45;
constexpr double kFirstSlot = 105;
constexpr double kRowPitch = 30;
constexpr double kTypeWidth = 85;

// The record's value for whether the channel is linked; null for "push", which always is.
const json* channelLink(const json& record, const std::string& channel) {
    static const std::pair<const char*, const char*> kLinks[] = {
        {"twitter", "twitter_usertoken"},
        {"email", "email"},
        {"sms", "cell_number"},
        {"facebook", "facebook_access_token"}};
    for (const auto& [name, key] : kLinks) {
        if (channel == name) {
            return &field(record, key);
        }
    }
    return nullptr;
}

LinkSection section(AccountLink link, const char* label, bool made, const char* yes, const char* no,
                    const char* note, const char* first) {
    return {link,
            label,
            made,
            made ? yes : no,
            made ? "" : note,
            made ? LabelledButton{"Modify", ""} : LabelledButton{first, "cool"}};
}

void tapButton(const std::shared_ptr<display::Group>& button, std::function<void()> tap) {
    button->addEventListener("tap", [tap = std::move(tap)](const display::TouchEvent&) {
        tap();
        return true;
    });
}

// A section's button at the right end of its first line.
void addButton(display::Group& content, double y, const LabelledButton& shown,
               const SettingsLayout& layout, std::function<void()> tap) {
    auto button =
        GameUtils::GetButton(shown.label, kButtonWidth, kButtonHeight, {.color = shown.color});
    button->setAnchor(1, 0);
    button->setPosition(layout.buttonRight, y);
    tapButton(button, std::move(tap));
    content.insert(button);
}

void addRule(display::Group& content, double& y, const SettingsLayout& layout) {
    content.insert(GameUtils::GetBreak(20 * layout.unit, y, 280 * layout.unit));
    y += 10;
}

void addSimpleSection(display::Group& content, double& y, const char* label,
                      const LabelledButton& shown, const SettingsLayout& layout,
                      std::function<void()> tap) {
    content.insert(leftText(label, kLabelLeft, y + kButtonHeight / 2, 13, false, cl_infotext, 170));
    addButton(content, y, shown, layout, std::move(tap));
    y += kButtonHeight + 10;
    addRule(content, y, layout);
}

void connectFacebook(bool made) {
    if (made) {
        return FacebookFriends();
    }
    FacebookUtils::Action("me", {.callback = [] {
                              GameUtils::LockTableScroll();
                              ChangePage("settings");
                          }});
}

void openLink(const LinkSection& link) {
    switch (link.link) {
        case AccountLink::Facebook:
            return connectFacebook(link.made);
        case AccountLink::Twitter:
            return ChangePage("webview", std::make_shared<json>(json{{"url", TwitterPageUrl()}}));
        case AccountLink::Email:
            return DeferTap("emailTap", [] { GameUtils::ShowEmailModal(); });
        case AccountLink::Cell:
            return DeferTap("smsTap", [] { GameUtils::ShowSMSModal(); });
    }
}

// The label and, right after it, the link's status in its colour, both left of the button.
void addStatusLine(display::Group& content, double y, const LinkSection& link) {
    auto label = leftText(link.label, kLabelLeft, y, 13, false, cl_infotext);
    content.insert(label);
    const double after = scale320(label->contentWidth(), true);
    content.insert(leftText(link.status, kLabelLeft + after, y, 13, false,
                            link.made ? cl_goodthings : cl_badthings,
                            kButtonRight - kButtonWidth - kLabelLeft - after - 5));
}

void addLinkSection(display::Group& content, double& y, const LinkSection& link,
                    const SettingsLayout& layout) {
    addStatusLine(content, y + kButtonHeight / 2, link);
    addButton(content, y, link.button, layout, [link] { openLink(link); });
    double bottom = y + kButtonHeight;
    if (!link.note.empty()) {
        auto note = util::wrappedText(link.note, kNoteWrap, 11, std::nullopt, cl_passivetext,
                                      layout.noteLeft);
        note->setY(y + kButtonHeight - 12);
        content.insert(note);
        bottom = std::max(bottom, note->contentBounds().yMax);
    }
    y = bottom + 10;
    addRule(content, y, layout);
}

}  // namespace

LabelledButton AudioButton(const json& record) {
    const json& audio = field(record, "audio_enabled");
    const bool on = audio.is_null() || num(audio, 1) == 1;
    return on ? LabelledButton{"Turn Off", "bad"} : LabelledButton{"Turn On", "good"};
}

std::string SortLabel(const json& record) {
    const json& sort = field(field(record, "data"), "preferred_trinkle_sort");
    std::string label = HasText(sort) ? textForm(sort) : "strength";
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

std::vector<LinkSection> LinkSections(const json& record) {
    auto made = [&](const char* key) { return HasText(field(record, key)); };
    return {
        section(AccountLink::Facebook, "Facebook Status: ", made("facebook_access_token"),
                "connected", "not connected",
                "Connect to your Facebook account to see how your friends are doing", "Connect"),
        section(AccountLink::Twitter, "Twitter Username: ", made("twitter_usertoken"), "registered",
                "not registered", "Register to your Twitter account for live game updates",
                "Register"),
        section(AccountLink::Email, "Email Address: ", made("email"), "set", "not set",
                "Connect to your email account for live game updates", "Set"),
        section(AccountLink::Cell, "Cell Number: ", made("cell_number"), "entered", "not entered",
                "Enter yout cell phone number to receive text-messaged game updates", "Enter"),
    };
}

std::vector<std::string> NotificationSlots(const json& configured, const json& supported) {
    std::vector<std::string> slots;
    for (const json& channel : configured.is_array() ? configured : json::array()) {
        const bool offered = supported.is_array() && std::find(supported.begin(), supported.end(),
                                                               channel) != supported.end();
        slots.push_back(offered ? textForm(channel) : std::string());
    }
    return slots;
}

std::string NotificationStatus(const json& record, const std::string& type,
                               const std::string& channel) {
    if (const json* link = channelLink(record, channel); link != nullptr && !HasText(*link)) {
        return "unavailable";
    }
    const json& options = field(field(record, "data"), "notification_options");
    const json entry = type + "_" + channel;
    const bool on =
        options.is_array() && std::find(options.begin(), options.end(), entry) != options.end();
    return on ? "on" : "off";
}

namespace {

// A refusal puts the switch back by building the page again from the record.
void refused(const json& reply) {
    if (globalRegistry.current_page_name == "settings") {
        GameUtils::LockTableScroll();
        ChangePage("settings");
    }
    user::showReplyError(reply);
}

void addTypeLabel(display::Group& content, double y, const std::string& type) {
    auto label = leftText(type, 15, y, 11, false, cl_infotext, kTypeWidth);
    content.insert(label);
    const json& description = field(field(GameContent::info, "message_type_descriptions"), type);
    if (description.is_string()) {
        label->addEventListener("tap", [text = description.get<std::string>()](const auto&) {
            GameUtils::ToggleInfoRibbon(text);
            return true;
        });
    }
}

void addSwitch(display::Group& content, double x, double y, const std::string& type,
               const std::string& channel) {
    auto cell = GameUtils::GetSwitch(
        NotificationStatus(user::info, type, channel), [type, channel](const std::string& status) {
            // A grey switch reports its taps too.
            if (status == "on" || status == "off") {
                user::updateNotifications(channel, type, status == "off", refused);
            }
        });
    cell->setPosition(x, y);
    content.insert(cell);
}

void addMatrixHead(display::Group& content, double top, const std::vector<std::string>& slots,
                   const MessageOptionsLayout& layout) {
    content.insert(centerText("Message Options", 160, top + layout.headingY, layout.headingSize,
                              true, layout.headingColour));
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (!slots[slot].empty()) {
            auto icon = display::newImage(&content, "images/icons/" + slots[slot] + ".png");
            icon->setPosition(layout.slotX(slot), top + layout.iconsY);
        }
    }
}

}  // namespace

double MessageOptionsLayout::slotX(std::size_t slot) const {
    return (static_cast<double>(slot) * kSlotPitch + kFirstSlot) * unit;
}

SettingsLayout LiveSettingsLayout() {
    return {.buttonRight = scale320(kButtonRight),
            .noteLeft = scale320(kNoteLeft),
            .unit = scale320(1)};
}

double AddAccountSections(display::Group& content, const SettingsLayout& layout) {
    double y = 15;
    addSimpleSection(content, y, "Toggle audio ", AudioButton(user::info), layout,
                     [] { user::toggleAudio(); });
    addSimpleSection(content, y, "Trinkle sorting:", {SortLabel(user::info), ""}, layout,
                     [] { DeferTap("sortTap", [] { GameUtils::ShowTrinkleSortingModal(); }); });
    for (const LinkSection& link : LinkSections(user::info)) {
        addLinkSection(content, y, link, layout);
    }
    return y;
}

void AddMessageOptions(display::Group& content, double top, const MessageOptionsLayout& layout) {
    const auto slots = NotificationSlots(field(game_config, "active_notification_methods"),
                                         field(GameContent::info, "message_methods"));
    addMatrixHead(content, top, slots, layout);
    const json& types = field(GameContent::info, "message_types");
    double y = top + layout.firstRowY;
    for (const json& entry : types.is_array() ? types : json::array()) {
        const std::string type = textForm(entry);
        addTypeLabel(content, y, type);
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            if (!slots[slot].empty()) {
                addSwitch(content, layout.slotX(slot), y, type, slots[slot]);
            }
        }
        y += kRowPitch * layout.unit;
    }
}

void KeepNotificationOptions() {
    globalRegistry.globalTempData["notification_options"] =
        field(user::data(), "notification_options");
}

PageGroup settings(const PageParams&) {
    KeepNotificationOptions();
    auto page = display::newGroup();
    auto content = display::newGroup();
    const SettingsLayout layout = LiveSettingsLayout();
    const double matrixTop = AddAccountSections(*content, layout);
    AddMessageOptions(*content, matrixTop,
                      {.headingY = 10,
                       .headingSize = 18,
                       .headingColour = cl_headertext,
                       .iconsY = 40,
                       .firstRowY = 60,
                       .unit = layout.unit});
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
