#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/forum.hpp"

// The guild lounge: the threads of the player's guild a page at a time, newest post first as the
// server orders them, with a paginator and "New Thread". Fetched on every visit.
namespace GamePages {

constexpr int kLoungePageSize = 15;

// Writes the defaults of page (0), pagesize and threadsize (15) where the params have none.
void FillLoungeDefaults(nlohmann::json& params);
// Fetches the page of threads the params ask for (FetchFirstVisit), or leaves for the guild list
// when the reopen holds none; true while the lounge shows only its background.
bool FetchLoungeFirst(const nlohmann::json& params);

// The name of the author's record in a reply's userdatahash; "????" for an author it lacks.
std::string LoungeAuthor(const records::ForumAuthors& userdatahash,
                         const std::optional<records::Id>& id);
// "<author> - <how long ago>", the age against the corrected clock now.
std::string LoungeByline(const records::ForumAuthors& userdatahash,
                         const std::optional<records::Id>& id, double when, double now);

// A thread row's label: its subject, and with replies four blanks and the count in parentheses.
std::string ThreadLabel(const records::ForumThreadRow& thread);
// A thread row's subtitle: "last: ", then the byline of its last post.
std::string ThreadSubtitle(const records::ForumThreadRow& thread,
                           const records::ForumAuthors& userdatahash, double now);

// Where the earlier generation's lounge screens part from these.
struct LoungeLook {
    bool framedThreadBar = false;  // the lounge's paginator and "New Thread" on a framed strip
    double postsOutlineTrim = 2;   // the posts' outline is their rows' height less this
};

// True when the thread gets a row of its own in the list: only a thread whose last poster the
// reply names; any other leaves its slot empty.
bool ThreadRowShown(const records::ForumThreadRow& thread,
                    const records::ForumAuthors& userdatahash);

// The strip under a lounge heading: the paginator at the left, the button at the right, over a
// framed strip or, without one, both at the strip's top. Returns the strip's height.
double AddLoungeBar(engine::display::Group& content, const engine::display::ObjectPtr& paginator,
                    const engine::display::ObjectPtr& button, double y, bool framed);

// The lounge's content, or null after starting the fetch when the params hold no threads yet.
std::shared_ptr<engine::display::Group> GuildForumContent(const PageParams& params,
                                                          const LoungeLook& look);

PageGroup guild_forum(const PageParams& params);

}  // namespace GamePages
