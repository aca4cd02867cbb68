/*
 * Builds one scrolling page from two stacked parts, the account sections and a grid of message
 * switches below them, and turns taps into player model calls, modals or page changes. A running y
 * passes by reference through the section builders, and the height AddAccountSections returns is
 * the top from which AddMessageOptions starts. The account is read anew from user::info on each
 * build, so a changed link or switch shows once the page is built again. Scaled distances travel
 * in the two layout structs, which lets the same builders serve another page with other units.
 */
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
#include "models/model-user/actions.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/settings.hpp"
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
// Columns step by 45 from 105, so slots 0, 1 and 2 stand at 105, 150 and 195 before slotX applies
// the layout's unit.
constexpr double kSlotPitch = 45;
constexpr double kFirstSlot = 105;
constexpr double kRowPitch = 30;
// A type's name starts at 15, so this width ends it at 100, short of the first slot at 105.
constexpr double kTypeWidth = 85;

// The account's link of the channel; null for "push", which always is linked.
const std::string* channelLink(const records::AccountSettings& account,
                               const std::string& channel) {
    // The table holds addresses of the account's own strings, so the returned pointer is good only
    // while that account lives.
    const std::pair<const char*, const std::string*> links[] = {
        {"twitter", &account.twitter_usertoken},
        {"email", &account.email},
        {"sms", &account.cell_number},
        {"facebook", &account.facebook_access_token}};
    for (const auto& [name, link] : links) {
        if (channel == name) {
            return link;
        }
    }
    // A name outside the table also ends here, so NotificationStatus treats an unknown channel
    // like "push" and never calls it "unavailable".
    return nullptr;
}

// The button reads `first` (in the colour "cool") while the link is not made, else `then`.
LinkSection section(AccountLink link, const char* label, bool made, const char* yes, const char* no,
                    const char* note, const char* first, const char* then = "Modify") {
    // The values follow the member order of LinkSection. A made e-mail link gives "set", no note
    // and an uncoloured "Modify"; an unmade one gives "not set", its note and a "cool" button
    // "Set". The emptied note is what makes addLinkSection leave out the note and its height.
    return {link,
            label,
            made,
            made ? yes : no,
            made ? "" : note,
            made ? LabelledButton{then, ""} : LabelledButton{first, "cool"}};
}

void tapButton(const std::shared_ptr<display::Group>& button, std::function<void()> tap) {
    // The listener owns the action, so whatever the action captured lives as long as the listener
    // does.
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
    // The anchor is the top right corner, so x is the button's right edge and y its top, whatever
    // the width of the button.
    button->setAnchor(1, 0);
    button->setPosition(layout.buttonRight, y);
    tapButton(button, std::move(tap));
    content.insert(button);
}

void addRule(display::Group& content, double& y, const SettingsLayout& layout) {
    content.insert(GameUtils::GetBreak(20 * layout.unit, y, 280 * layout.unit));
    // This step is in plain content units, unlike the rule's x and length, which grow with the
    // layout's unit.
    y += 10;
}

void addSimpleSection(display::Group& content, double& y, const char* label,
                      const LabelledButton& shown, const SettingsLayout& layout,
                      std::function<void()> tap) {
    // Text hangs from the middle of its left edge, so half the button's height lines the label up
    // with the button's middle. A section takes 30 for the button, 10 above the rule and 10 below
    // it: one that starts at 15 leaves y at 65.
    content.insert(leftText(label, kLabelLeft, y + kButtonHeight / 2, 13, false, cl_infotext, 170));
    addButton(content, y, shown, layout, std::move(tap));
    y += kButtonHeight + 10;
    addRule(content, y, layout);
}

void connectFacebook(bool made) {
    if (made) {
        return FacebookFriends();
    }
    // The callback opens the page again, which reads the account anew and so shows the link as it
    // then stands.
    FacebookUtils::Action("me", {.callback = [] {
                              GameUtils::LockTableScroll();
                              ChangePage("settings");
                          }});
}

void openLink(const LinkSection& link) {
    // Facebook's action alone depends on whether the link is made. There is no default case, so a
    // new AccountLink needs its own case here or its button does nothing.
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

// The bad colour is too dark to read on the brown panel, so an unmade link's status sits on a
// light plate.
void addStatusPlate(display::Group& content, const display::Text& status) {
    // The text is anchored at the middle of its left edge.
    const double width = status.contentWidth(), height = status.contentHeight();
    // The plate reaches 2 past the text at each side and 1 above and below. A text 60 by 16 at x
    // 100, y 30 gets a plate from 98, 21 that is 64 by 18.
    auto plate = display::newRoundedRect(&content, status.x() - 2, status.y() - height / 2 - 1,
                                         width + 4, height + 2, 3);
    plate->setFillColor(cl_white.color());
}

// The label and, right after it, the link's status in its colour, both 13 pt.
void addStatusLine(display::Group& content, double y, const LinkSection& link) {
    auto label = leftText(link.label, kLabelLeft, y, 13, false, cl_infotext);
    content.insert(label);
    // The measured width is brought to the units of kLabelLeft, since the two are added to give
    // the status its x.
    const double after = scale320(label->contentWidth(), true);
    // An unmade link's status stands 2 further right, which leaves room for the plate's overhang
    // on that side.
    auto status = leftText(link.status, kLabelLeft + after + (link.made ? 0 : 2), y, 13, false,
                           link.made ? cl_goodthings : cl_badthings);
    if (!link.made) {
        // The plate enters the group before the status does, so the text is drawn over it and not
        // hidden by it.
        addStatusPlate(content, *status);
    }
    content.insert(status);
}

void addLinkSection(display::Group& content, double& y, const LinkSection& link,
                    const SettingsLayout& layout) {
    addStatusLine(content, y + kButtonHeight / 2, link);
    // The section is copied into the handler, because `link` refers to an element of a list that
    // is gone once the page is built.
    addButton(content, y, link.button, layout, [link] { openLink(link); });
    double bottom = y + kButtonHeight;
    if (!link.note.empty()) {
        auto note = util::wrappedText(link.note, kNoteWrap, 11, std::nullopt, cl_passivetext,
                                      layout.noteLeft);
        note->setY(y + kButtonHeight - 12);
        content.insert(note);
        // The bottom is measured after the note has been placed and inserted, as its bounds depend
        // on both. A wrapped note can reach below the button: with the button ending at 130 and
        // the note at 142, y becomes 152, and the rule takes it to 162.
        bottom = std::max(bottom, note->contentBounds().yMax);
    }
    y = bottom + 10;
    addRule(content, y, layout);
}

}  // namespace

LabelledButton AudioButton(const records::AccountSettings& account) {
    // A stored value other than 1, such as 0, means off. The label names what a tap will do, not
    // the present state.
    const bool on = !account.audio_enabled || *account.audio_enabled == 1;
    return on ? LabelledButton{"Turn Off", "bad"} : LabelledButton{"Turn On", "good"};
}

std::string SortLabel(const records::AccountSettings& account) {
    std::string label =
        account.preferred_trinkle_sort.empty() ? "strength" : account.preferred_trinkle_sort;
    // The fallback word keeps the label from being empty, so there is a first letter to change.
    // The cast is needed because toupper is undefined for a negative char.
    label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    return label;
}

std::vector<LinkSection> LinkSections(const records::AccountSettings& account) {
    // The sections stand on the page in this order. A link counts as made when its string is not
    // empty, and just that answer goes into the section, not the token, address or number itself.
    return {
        section(AccountLink::Facebook, "Facebook Status: ", !account.facebook_access_token.empty(),
                "connected", "not connected",
                "Connect to your Facebook account to see how your friends are doing", "Connect",
                "Friends"),
        section(AccountLink::Twitter, "Twitter Username: ", !account.twitter_usertoken.empty(),
                "registered", "not registered",
                "Register to your Twitter account for live game updates", "Register"),
        section(AccountLink::Email, "Email Address: ", !account.email.empty(), "set", "not set",
                "Connect to your email account for live game updates", "Set"),
        section(AccountLink::Cell, "Cell Number: ", !account.cell_number.empty(), "entered",
                "not entered", "Enter yout cell phone number to receive text-messaged game updates",
                "Enter"),
    };
}

std::vector<std::string> NotificationSlots(const json& configured,
                                           const std::vector<std::string>& supported) {
    std::vector<std::string> slots;
    // A setting that is absent or not an array gives no slots, and the matrix then has type names
    // without switches.
    for (const json& channel : configured.is_array() ? configured : json::array()) {
        const bool offered =
            channel.is_string() && std::find(supported.begin(), supported.end(),
                                             channel.get<std::string>()) != supported.end();
        // An unsupported channel leaves an empty string in place of being dropped, so later
        // channels keep their columns. With "push", "sms", "email" configured and "sms"
        // unsupported, the result is "push", "", "email", and e-mail stays third.
        slots.push_back(offered ? textForm(channel) : std::string());
    }
    return slots;
}

std::string NotificationStatus(const records::AccountSettings& account, const std::string& type,
                               const std::string& channel) {
    // This test comes first, so a channel without its link reads "unavailable" even if the options
    // still list it.
    if (const std::string* link = channelLink(account, channel); link != nullptr && link->empty()) {
        return "unavailable";
    }
    const std::vector<std::string>& options = account.notification_options;
    // Options are stored as type, underscore, channel: type "news" on channel "email" is on when
    // the list holds "news_email".
    const bool on =
        std::find(options.begin(), options.end(), type + "_" + channel) != options.end();
    return on ? "on" : "off";
}

namespace {

// A refusal puts the switch back by building the page again from the record.
void refused(const json& reply) {
    // The reply can arrive after the player has moved on, and the page must not be pulled back
    // then; the error is shown either way.
    if (globalRegistry.current_page_name == "settings") {
        GameUtils::LockTableScroll();
        ChangePage("settings");
    }
    user::showReplyError(reply);
}

void addTypeLabel(display::Group& content, double y, const std::string& type,
                  const records::ContentFace& messages) {
    auto label = leftText(type, 15, y, 11, false, cl_infotext, kTypeWidth);
    content.insert(label);
    const auto description = messages.message_type_descriptions.find(type);
    if (description != messages.message_type_descriptions.end()) {
        // The handler takes its own copy of the text, since `messages` lives only while the page
        // is being built. A type without a description gets no listener at all.
        label->addEventListener("tap", [text = description->second](const auto&) {
            GameUtils::ToggleInfoRibbon(text);
            return true;
        });
    }
}

void addSwitch(display::Group& content, double x, double y, const std::string& type,
               const std::string& channel, const records::AccountSettings& account) {
    auto cell = GameUtils::GetSwitch(
        NotificationStatus(account, type, channel), [type, channel](const std::string& status) {
            // A grey switch reports its taps too.
            if (status == "on" || status == "off") {
                // The channel goes before the type here, the reverse of this function's own order.
                // The flag is true when the switch reports "off".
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
    // Empty slots draw nothing but still use up their index, so each icon stands at the same x as
    // the switches under it.
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (!slots[slot].empty()) {
            auto icon = display::newImage(&content, "images/icons/" + slots[slot] + ".png");
            icon->setPosition(layout.slotX(slot), top + layout.iconsY);
        }
    }
}

}  // namespace

double MessageOptionsLayout::slotX(std::size_t slot) const {
    // With a unit of 1.5, slot 2 stands at (2 * 45 + 105) * 1.5 = 292.5.
    return (static_cast<double>(slot) * kSlotPitch + kFirstSlot) * unit;
}

SettingsLayout LiveSettingsLayout() {
    // The unit is the scaled length of one design unit, so addRule and slotX can multiply their
    // own design distances by it.
    return {.buttonRight = scale320(kButtonRight),
            .noteLeft = scale320(kNoteLeft),
            .unit = scale320(1)};
}

double AddAccountSections(display::Group& content, const SettingsLayout& layout) {
    double y = 15;
    // One reading of the account serves all the sections. The two simple ones take y from 15 to 65
    // and then 115, where the first link section starts.
    const records::AccountSettings account = records::readAccountSettings(user::info);
    addSimpleSection(content, y, "Toggle audio ", AudioButton(account), layout,
                     [] { user::toggleAudio(); });
    addSimpleSection(content, y, "Trinkle sorting:", {SortLabel(account), ""}, layout,
                     [] { DeferTap("sortTap", [] { GameUtils::ShowTrinkleSortingModal(); }); });
    for (const LinkSection& link : LinkSections(account)) {
        addLinkSection(content, y, link, layout);
    }
    return y;
}

void AddMessageOptions(display::Group& content, double top, const MessageOptionsLayout& layout) {
    const records::ContentFace messages = records::readContentFace(GameContent::info);
    const records::AccountSettings account = records::readAccountSettings(user::info);
    const auto slots = NotificationSlots(field(game_config, "active_notification_methods"),
                                         messages.message_methods);
    // The head and the rows must get the same slots and layout, or the icons would not match the
    // columns below them.
    addMatrixHead(content, top, slots, layout);
    double y = top + layout.firstRowY;
    for (const std::string& type : messages.message_types) {
        addTypeLabel(content, y, type, messages);
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            if (!slots[slot].empty()) {
                addSwitch(content, layout.slotX(slot), y, type, slots[slot], account);
            }
        }
        // The pitch grows with the unit, 45 at a unit of 1.5, while the heading, icon and first
        // row offsets are added to the top as given.
        y += kRowPitch * layout.unit;
    }
}

// Any earlier copy is overwritten, so edits left in it by a former visit do not carry over.
void KeepNotificationOptions() {
    // The profile model edits this copy of the list.
    globalRegistry.globalTempData["notification_options"] =
        json(user::face().stats.notification_options);
}

PageGroup settings(const PageParams&) {
    KeepNotificationOptions();
    auto page = display::newGroup();
    auto content = display::newGroup();
    const SettingsLayout layout = LiveSettingsLayout();
    // The sections have to be built first, because the matrix hangs from the y where they end.
    const double matrixTop = AddAccountSections(*content, layout);
    AddMessageOptions(*content, matrixTop,
                      {.headingY = 10,
                       .headingSize = 18,
                       .headingColour = cl_infotext,
                       .iconsY = 40,
                       .firstRowY = 60,
                       .unit = layout.unit});
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
