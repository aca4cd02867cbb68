#pragma once

// GameContent::info itself is among the runtime's record holders.
#include "runtime/record.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>

// The content record: the game's catalogue and rules, fetched once per run.
namespace GameContent {

// Fetches the content record ("api/get_content"). A successful reply's data becomes the record,
// with `time_offset` set to the device clock minus its `server_time`; a failed one leaves the
// record as it was. The callback runs once the reply is handled, in both cases, unless a failure
// callback is given: that one then gets the reply instead. The player record and the flag are not
// used.
void GetContent(const nlohmann::json& user_info, bool flag, std::function<void()> callback,
                std::function<void(const nlohmann::json& reply)> onFailure = {});

// The fingerprint of a content reply body: its payload's bytes as the server sent them, less the
// server time that every reply changes.
long ReplyFingerprint(std::string_view body);

// The fingerprint of the content reply the record was kept from, the same for replies that differ
// only in their server time; 0 when the record came from no reply.
long Fingerprint();

// Forgets the content record and its fingerprint.
void reset();

// The image step of the loading chain: calls the callback at once and answers true.
bool UpdateImages(const std::function<void()>& callback);

}  // namespace GameContent
