#pragma once

#include "engine/facebook.hpp"
#include "models/facebook-utils.hpp"

// The older Facebook layer: every log-in asks "email" and "publish_stream", the profile goes to
// the game server before the caller's request, and a refused token logs in again. One chain at a
// time: a second Action takes over the state of the first.
namespace carried::lib_facebook {

using ActionOptions = ::FacebookUtils::ActionOptions;

// Starts the chain for the Graph path; the callback runs once the target request has succeeded.
void Action(const std::string& path, ActionOptions options = {});

// The listener of every log-in: sessions, Graph answers and dialog results.
void callback(const engine::facebook::Event& event);

// Forgets the chain under way, for tests.
void reset();

}  // namespace carried::lib_facebook
