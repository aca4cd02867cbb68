#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"

// The talk page behind the chat tab: the forums, the chat and the two chat settings.
namespace GamePages {

// The picture of a chat setting's button (records::readChatSettings): the pressed look (`_DN`)
// while the setting is on.
std::string ChatSettingImage(const std::string& stem, bool on);

// What the "Chat" row does: the room over the page where the overlay runs, else the room's page
// in the web view.
void OpenChat();

PageGroup talk(const PageParams& params);

}  // namespace GamePages
