#pragma once

#include "engine/facebook.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// The Facebook link: one sequence at a time logs in with the game's application id, asks for the
// player's profile ("me") and hands it to the game server, then performs the caller's request.
namespace FacebookUtils {

struct ActionOptions {
    std::string method = "GET";
    // The request's parameters (a wall post's fields).
    nlohmann::json data;
    // Runs after the game server has stored the profile.
    std::function<void()> callback;
};

// Starts the sequence for the Graph path ("me", "me/feed"); a sequence under way is replaced.
void Action(const std::string& path, ActionOptions options = {});

// Handles a report of the platform to the sequence under way: the log-in reports and the Graph
// answers. A refused log-in and an invalid token (code 190) log in again, at most three times a
// sequence. Every log-in's listener hands it the reports of its own sequence only.
void callback(const engine::facebook::Event& event);

// Forgets the sequence under way, for tests.
void reset();

}  // namespace FacebookUtils
