#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/world.hpp"

// The chat rooms of the web host's room page, in the world's "chat" part: under `rooms` the
// latest posts of each room, oldest first ({id, user_id, name, text, ts}); under `seen`, per
// player id, the id of the newest post of each room that a room page showed the player.
namespace devserver::chat {

inline constexpr std::size_t kKeptPosts = 100;
inline constexpr std::size_t kLongestPost = 280;  // characters, not bytes

// The room the player may read and post in: "global", or with guild true "guild:<id>" of the
// player's guild when the guild lists the player; nothing for anyone else.
std::optional<std::string> roomOf(World& world, const nlohmann::json& player, bool guild);

enum class Posted { kept, blank, tooLong };
// Keeps the text, blanks at its ends cut, as the player's newest post of the room.
Posted post(World& world, const std::string& room, const nlohmann::json& player,
            std::string_view text, std::int64_t now);

// The room's posts, oldest first, which the player has now seen.
nlohmann::json showTo(World& world, const std::string& room, const nlohmann::json& player);

// The posts of the player's rooms newer than the newest a room page showed them.
int unread(World& world, const nlohmann::json& player);

// The characters of UTF-8 text.
std::size_t characters(std::string_view text);

}  // namespace devserver::chat
