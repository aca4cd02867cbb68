#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"

// The zoo game's kit: the alliance prompt, the description and confirmation modals, the friend
// search, the zoo settings, the release or trade dialog and the actions on a friend. Each hands
// the player's input to the zoo game's operations through their hooks.
namespace carried::trinkle_utils::GameUtils {

// Shown: true. While a modal is open, or the splash scene (scene::state().current_scene) is on
// show, it waits in the notice queue as a "Message" entry and the answer is false.
bool PromptMessage(const nlohmann::json& message, NoticeParams params = {});

void ShowDescriptionModal(const std::string& title, const std::string& text);
// The confirm action runs with the tap; the modal stays open.
void ShowConfirmationModal(const std::string& title, const std::string& text,
                           const std::string& label, TapAction confirm);
void ShowSearchModal();
void ShowHomeSettingsModal();
// mode "release" or "trade"; the message box keeps at most 150 bytes, cut between characters.
void ShowMessageModal(const std::string& mode, const nlohmann::json& animalId);
// Send Message, Remove Alliance, See Requests; opened whether or not a modal is open.
bool PromptFriendActions(const nlohmann::json& friendRecord,
                         const nlohmann::json& params = nullptr);

// The text's longest beginning of at most maxBytes that ends between two UTF-8 characters.
std::string CutToBytes(const std::string& text, std::size_t maxBytes);

}  // namespace carried::trinkle_utils::GameUtils
