#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "lib/pages.hpp"

// The guild lounge: the threads of the player's guild a page at a time, newest post first as the
// server orders them, with a paginator and "New Thread". Fetched on every visit.
namespace GamePages {

constexpr int kLoungePageSize = 15;

// Writes the defaults of page (0), pagesize and threadsize (15) where the params have none.
void FillLoungeDefaults(nlohmann::json& params);
// True until the model has reopened the lounge with its threads.
bool LoungeNeedsFetch(const nlohmann::json& params);

// The name of the author's record in a reply's userdatahash; "????" for an author it lacks.
std::string LoungeAuthor(const nlohmann::json& userdatahash, const nlohmann::json& id);
// "<author> - <how long ago>", the age against the corrected clock now.
std::string LoungeByline(const nlohmann::json& userdatahash, const nlohmann::json& id,
                         const nlohmann::json& when, double now);

// A thread row's label: its subject, and with replies four blanks and the count in parentheses.
std::string ThreadLabel(const nlohmann::json& thread);
// A thread row's subtitle: "last: ", then the byline of its last post.
std::string ThreadSubtitle(const nlohmann::json& thread, const nlohmann::json& userdatahash,
                           double now);

PageGroup guild_forum(const PageParams& params);

}  // namespace GamePages
