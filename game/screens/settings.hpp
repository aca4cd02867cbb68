#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/settings.hpp"

// The account settings page: sound, the order of trinkle lists, the links to Facebook and
// Twitter, the e-mail address and cell number (only whether they are set is ever shown) and the
// matrix of message options by channel.
namespace GamePages {

// The audio button: "Turn Off" ("bad") while sound is on, also when never stored.
struct LabelledButton {
    std::string label;
    std::string color;
};
LabelledButton AudioButton(const records::AccountSettings& account);

// The player's list order with its first letter in upper case; "Strength" when none.
std::string SortLabel(const records::AccountSettings& account);

// One link of the account: its label, whether it is made, the status words, the note shown while
// it is not, and its button.
enum class AccountLink { Facebook, Twitter, Email, Cell };
struct LinkSection {
    AccountLink link;
    std::string label;
    bool made = false;
    std::string status;
    std::string note;
    LabelledButton button;
};
std::vector<LinkSection> LinkSections(const records::AccountSettings& account);

// The channel of each column slot, in the configured order: empty where the server does not
// offer the configured channel.
std::vector<std::string> NotificationSlots(const nlohmann::json& configured,
                                           const std::vector<std::string>& supported);

// A cell's switch: "unavailable" for a channel the player has not linked ("push" always is),
// else "on" or "off" by the stats' `notification_options`.
std::string NotificationStatus(const records::AccountSettings& account, const std::string& type,
                               const std::string& channel);

// Where the rows of a settings page stand, in content units; this page's grow with the screen
// width, the earlier page's keep design units.
struct SettingsLayout {
    double buttonRight = 300;  // the right end of the section buttons
    double noteLeft = 20;      // the notes under a link that is not made
    double unit = 1;           // content units per design unit across the page
};
SettingsLayout LiveSettingsLayout();

// The audio, sorting and link sections from the top of the content, each with its rule under
// it; returns the y below the last.
double AddAccountSections(engine::display::Group& content, const SettingsLayout& layout);

// The message options, offsets from the top given: the heading, the channels' icons in their
// slots and a line of switches per message type; a change goes to the server through the player
// model, a refusal rebuilds the page.
struct MessageOptionsLayout {
    double headingY = 10;
    double headingSize = 18;
    std::optional<ColorTriple> headingColour;  // absent: the default text colour
    double iconsY = 40;
    double firstRowY = 60;
    double unit = 1;  // scales the slots' x and the rows' pitch
    double slotX(std::size_t slot) const;
};
void AddMessageOptions(engine::display::Group& content, double top,
                       const MessageOptionsLayout& layout);

// Keeps the stats' `notification_options` (the same list) in the global temp data, as the page
// does on every build.
void KeepNotificationOptions();

PageGroup settings(const PageParams& params);

}  // namespace GamePages
