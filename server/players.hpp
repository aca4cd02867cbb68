#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/world.hpp"

namespace devserver::players {

// A player of the world's "users" part is the whole record the client sees (account, stats,
// trinkles, unread counts, trades, summary, guild standing) plus "auth", which never leaves the
// server: the devices signed in to the account and the password's salted hash.

// The player with that id, or nullptr.
nlohmann::json* find(World& world, std::string_view id);
// The player with that name (letter case ignored), or nullptr.
nlohmann::json* findByName(World& world, std::string_view name);
// The player signed in on that device, or nullptr.
nlohmann::json* findByDevice(World& world, std::string_view deviceId);

bool signedInOn(const nlohmann::json& player, std::string_view deviceId);
void signIn(nlohmann::json& player, const std::string& deviceId);

// What is wrong with a new player's name, the client's own texts; empty when nothing.
std::string nameProblem(std::string_view name);

// A new player from the world's new-player rules, signed in on the device.
nlohmann::json& create(World& world, const std::string& name, const std::string& deviceId);

bool passwordMatches(const nlohmann::json& player, std::string_view password);
// Keeps a new salted hash of the password (a fresh random salt); false, changing nothing, when no
// hash could be made.
bool setPassword(nlohmann::json& player, std::string_view password);

// The reply data that carries the whole player. A beginner (`mode` 0 or absent) whose trophy
// case meets the content's beginner goals turns full (`mode` 1) first, as the client expects
// on its next fetch.
nlohmann::json fullUserResult(World& world, nlohmann::json& player);

}  // namespace devserver::players
