#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/forum.hpp"
#include "screens/guild_forum.hpp"

// One thread of the guild lounge: its posts a page at a time in the server's order, with a
// paginator and "Reply". Fetched on every visit.
namespace GamePages {

// Writes the defaults of page (0) and pagesize (15) where the params have none.
void FillTopicDefaults(nlohmann::json& params);
// Fetches the thread's page of posts the params ask for (FetchFirstVisit), or leaves for the
// lounge when the reopen holds none; true while the thread shows only its background.
bool FetchTopicFirst(const nlohmann::json& params);
// The posts the paginator counts: the replies and the opening post.
double TopicPostCount(const records::ForumTopicRecord& topic);
// The params of another page of the shown thread.
nlohmann::json TopicPageParams(const records::ForumTopicRecord& topic, int page);
// A post's subtitle: its author and how long ago it was written.
std::string PostSubtitle(const records::ForumPostRow& post,
                         const records::ForumAuthors& userdatahash, double now);

// The thread's content, or null after starting the fetch when the params hold no posts yet.
std::shared_ptr<engine::display::Group> GuildThreadContent(const PageParams& params,
                                                           const LoungeLook& look);

PageGroup guild_thread(const PageParams& params);

}  // namespace GamePages
