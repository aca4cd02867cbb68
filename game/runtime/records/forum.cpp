/*
 * Reads the two lounge replies, a page of threads and a page of posts, into typed records. Both
 * top-level readers work alike: they read the rows and the author map first, return the first
 * reason for failure, and only then fill the record. Rows name players by id alone, so a name has
 * to be looked up in the author map of the same reply.
 */
#include "runtime/records/forum.hpp"

#include "runtime/loose-record.hpp"

namespace records {

namespace {

using nlohmann::json;

}  // namespace

Read<ForumAuthors> readForumAuthors(const json& userdatahash) {
    ForumAuthors authors;
    // Null and [] both mean no authors, but a list with entries, such as [5], goes on to the check
    // below and is refused.
    if (userdatahash.is_null() || (userdatahash.is_array() && userdatahash.empty())) {
        return authors;
    }
    if (!userdatahash.is_object()) {
        return Read<ForumAuthors>::incomplete("lounge authors are not a map");
    }
    for (const auto& [key, author] : userdatahash.items()) {
        // Map keys are always text, so the key is wrapped as a JSON string to pass through the id
        // rule of idValue. A key that fails it costs only that author.
        std::optional<Id> id = member::idValue(json(key));
        if (id && author.is_object()) {
            // An author without a name is still entered, so finding an id in the map does not
            // promise a user_name.
            authors[*id] = ForumAuthor{member::optionalText(author, "user_name")};
        }
    }
    return authors;
}

Read<ForumThreadRow> readForumThreadRow(const json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<ForumThreadRow>::incomplete("thread without an id");
    }
    ForumThreadRow row;
    row.id = *id;
    row.subject = member::text(record, "subject");
    row.num_replies = member::whole(record, "num_replies", 0, kLargestCount, 0);
    row.last_post_ts = member::number(record, "last_post_ts");
    row.last_posted_by_id = member::id(record, "last_posted_by_id");
    return row;
}

Read<ForumThreadListRecord> readForumThreadList(const json& data) {
    Read<std::vector<ForumThreadRow>> threads =
        readMap<ForumThreadRow>(field(data, "threads"), readForumThreadRow, "threads");
    Read<ForumAuthors> authors = readForumAuthors(field(data, "userdatahash"));
    // An empty reason marks a read that succeeded. Both must pass before the dereferences below,
    // and when both failed the reason of the threads is the one reported.
    for (const std::string* reason : {&threads.reason(), &authors.reason()}) {
        if (!reason->empty()) {
            return Read<ForumThreadListRecord>::incomplete(*reason);
        }
    }
    ForumThreadListRecord list;
    list.guild.name = member::text(member::object(data, "guild"), "name");
    list.num_threads = member::whole(data, "num_threads", 0, kLargestCount, 0);
    list.page = member::whole(data, "page", 0, kLargestCount, 0);
    list.threads = *threads;
    list.userdatahash = *authors;
    return list;
}

Read<ForumPostRow> readForumPostRow(const json& record) {
    // A post only has to be a record. It needs no author, so userdata_id may be none and must be
    // tested before a lookup.
    if (!record.is_object()) {
        return Read<ForumPostRow>::incomplete("post is not a record");
    }
    return ForumPostRow{member::text(record, "body"), member::number(record, "created_ts"),
                        member::id(record, "userdata_id")};
}

Read<ForumTopicRecord> readForumTopic(const json& data) {
    Read<std::vector<ForumPostRow>> posts =
        readMap<ForumPostRow>(field(data, "posts"), readForumPostRow, "posts");
    Read<ForumAuthors> authors = readForumAuthors(field(data, "userdatahash"));
    // The same gate as in the thread list: past this loop both reads hold a value.
    for (const std::string* reason : {&posts.reason(), &authors.reason()}) {
        if (!reason->empty()) {
            return Read<ForumTopicRecord>::incomplete(*reason);
        }
    }
    const json& thread = member::object(data, "thread");
    ForumTopicRecord topic;
    // The id stays optional here, unlike in a thread row, so a page whose thread is not named
    // still yields its posts.
    topic.thread.id = member::id(thread, "id");
    topic.thread.subject = member::text(thread, "subject");
    topic.thread.num_replies = member::whole(thread, "num_replies", 0, kLargestCount, 0);
    topic.page = member::whole(data, "page", 0, kLargestCount, 0);
    topic.posts = *posts;
    topic.userdatahash = *authors;
    return topic;
}

}  // namespace records
