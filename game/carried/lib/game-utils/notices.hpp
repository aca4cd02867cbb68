#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The framework kit's error box, notices and message prompt. Each takes the modal slot; one
// raised while a modal is open waits in the live queue (globalRegistry.pendingNotices), which the
// player model's one-second tick replays through these builders.
namespace carried::framework::GameUtils {

// The caller's option record, shared: the builders write their defaults into it and the replay
// writes its `pending_id`.
struct NoticeOptions {
    std::optional<double> height;    // the box's least height, default 120
    std::optional<double> duration;  // banner: ms from showing to its fade, default 1400
    bool fading = false;             // true: the banner that slides in and fades
    std::optional<std::string> title;
    // Runs when a notice closes by its close button, its fade or a tap on the banner.
    std::function<void()> onClose;
    // Written by the replay: the entry's place in the queue, counted from 1.
    std::optional<std::size_t> pending_id;
};
using NoticeRecord = std::shared_ptr<NoticeOptions>;

// Shown: true; queued while a modal is open: false; a null message: nothing, nothing queued.
// A loaded player record is fetched again quietly (no second fetch while one runs).
std::optional<bool> ShowError(const nlohmann::json& message, NoticeRecord params = nullptr);
std::optional<bool> ShowNotice(const nlohmann::json& message, NoticeRecord params = nullptr);

// A message record (`type` "friend_add" or "text", `user_name`) answered through the hooks
// GameUtils.MessageResponse (a "text" message's close) and UserUtils.MessageResponse (the
// buttons), each given {uid, message, "accept" or "reject"}. Queued, false, while a modal is
// open or the scene is "scene-splash-screen".
bool PromptMessage(const nlohmann::json& message, NoticeRecord params = nullptr);

// Adds the entry to the live queue for the replay, unless its params carry a pending_id at
// which the queue holds an entry (the entry being replayed).
void _queueNotice(const std::string& operation, const nlohmann::json& message, NoticeRecord params);

}  // namespace carried::framework::GameUtils
