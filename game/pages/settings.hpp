#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/pages.hpp"

// The account settings page: sound, the order of trinkle lists, the links to Facebook and
// Twitter, the e-mail address and cell number (only whether they are set is ever shown) and the
// matrix of message options by channel.
namespace GamePages {

// The audio button: "Turn Off" ("bad") while sound is on, also when never stored.
struct LabelledButton {
    std::string label;
    std::string color;
};
LabelledButton AudioButton(const nlohmann::json& record);

// The player's list order with its first letter in upper case; "Strength" when none.
std::string SortLabel(const nlohmann::json& record);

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
std::vector<LinkSection> LinkSections(const nlohmann::json& record);

// The channel of each column slot, in the configured order: empty where the server does not
// offer the configured channel.
std::vector<std::string> NotificationSlots(const nlohmann::json& configured,
                                           const nlohmann::json& supported);

// A cell's switch: "unavailable" for a channel the player has not linked ("push" always is),
// else "on" or "off" by the record's `notification_options`.
std::string NotificationStatus(const nlohmann::json& record, const std::string& type,
                               const std::string& channel);

PageGroup settings(const PageParams& params);

}  // namespace GamePages
