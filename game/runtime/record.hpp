#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/player.hpp"

// The record holders: the player record and the content record as the server last sent them,
// for every module that reads them. The models fetch and overwrite them.
namespace user {

// The player record; null before the first rebuild and after the account is refused.
extern nlohmann::json info;

// The player's stats (the record's `data`); the null value when there are none.
const nlohmann::json& data();

// The typed face of the player record, read from it at the call: the model and tests write the
// record's JSON in place, so a face kept aside could fall behind it.
records::PlayerFace face();
// The equipped trinkles and those of the duffle bag, in the record's order.
std::vector<records::TrinkleRecord> equipped();
std::vector<records::TrinkleRecord> stashed();

// True while the player has not yet left beginner mode (`mode` absent or 0).
bool isBeginnerMode();
// Full mode: `mode` of the stats above 0. A mode below 0 is neither beginner nor full mode.
bool isFullMode();
// A beginner whose trophy case holds the trophies and sets the content record asks for.
bool isReadyToLeaveBeginnerMode();

}  // namespace user

namespace GameContent {

// The content record fetched at start; null until the content reply has arrived.
extern nlohmann::json info;

}  // namespace GameContent
