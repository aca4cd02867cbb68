#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/records/read.hpp"

// The guild lounge's records: the thread list and one thread's page of posts, with the authors
// the reply names.
namespace records {

// An author of the lounge as the reply's `userdatahash` names one.
struct ForumAuthor {
    std::optional<std::string> user_name;
};
// The reply's authors by player id.
using ForumAuthors = std::map<Id, ForumAuthor>;
// A map keyed by player id as text (or the empty list of an empty map); entries that are no
// record or whose key is no id are left out. Anything else but absent is incomplete.
Read<ForumAuthors> readForumAuthors(const nlohmann::json& userdatahash);

struct ForumThreadRow {
    Id id = 0;
    std::string subject;
    std::int64_t num_replies = 0;
    double last_post_ts = 0;  // epoch seconds of the server clock
    std::optional<Id> last_posted_by_id;
};
// Incomplete without an id: the row opens the thread by it.
Read<ForumThreadRow> readForumThreadRow(const nlohmann::json& record);

// The guild whose lounge it is.
struct ForumGuild {
    std::string name;
};

// The data of the thread list.
struct ForumThreadListRecord {
    ForumGuild guild;
    std::int64_t num_threads = 0;  // over all pages
    std::int64_t page = 0;         // counted from 0
    std::vector<ForumThreadRow> threads;
    ForumAuthors userdatahash;
};
// Incomplete when `threads` or `userdatahash` is given but of the wrong kind.
Read<ForumThreadListRecord> readForumThreadList(const nlohmann::json& data);

struct ForumPostRow {
    std::string body;
    double created_ts = 0;  // epoch seconds of the server clock
    std::optional<Id> userdata_id;
};
Read<ForumPostRow> readForumPostRow(const nlohmann::json& record);

// The thread a page of posts belongs to.
struct ForumTopicThread {
    std::optional<Id> id;
    std::string subject;
    std::int64_t num_replies = 0;
};

// The data of one thread's page, and of the reply to a post (which names the thread and page).
struct ForumTopicRecord {
    ForumTopicThread thread;
    std::int64_t page = 0;  // counted from 0
    std::vector<ForumPostRow> posts;
    ForumAuthors userdatahash;
};
// Incomplete when `posts` or `userdatahash` is given but of the wrong kind.
Read<ForumTopicRecord> readForumTopic(const nlohmann::json& data);

}  // namespace records
