/*
 * Each forum action becomes one request through send, and its reply step decides which page opens
 * next. The two reads check the reply, then pass its data to the page together with api_call. The
 * two writes close the modal and open a page without that data, so the page fetches afresh. Reads
 * report a refusal through showError, writes through intoFormError.
 */
#include "models/model-guild/lounge.hpp"

#include "models/model-guild/request.hpp"
#include "models/model-user/actions.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/records/forum.hpp"

namespace GameGuild {

using nlohmann::json;

void GetThreads(const json& page, const json& pagesize, const json& threadsize) {
    send(
        "api/guild_forum_info",
        {{"page", user::idParam(page)},
         {"pagesize", user::idParam(pagesize)},
         {"threadsize", user::idParam(threadsize)}},
        [](const json& reply) {
            // The check comes first because it raises BadReply for data the reader refuses. The
            // second read below therefore works on an accepted record, and the page number shown
            // is the reply's, not the requested one.
            const json& data = requirePageData(reply, records::readForumThreadList, "GetThreads");
            const std::int64_t page = records::readForumThreadList(data).valueOr().page;
            user::openPage("guild_forum",
                           {{"page", page}, {"thread_data", data}, {"api_call", true}});
        },
        showError);
}

void GetThread(const json& threadid, const json& page, const json& pagesize) {
    send(
        "api/guild_forum_topic_info",
        {{"threadid", user::idParam(threadid)},
         {"page", user::idParam(page)},
         {"pagesize", user::idParam(pagesize)}},
        [](const json& reply) {
            const json& data = requirePageData(reply, records::readForumTopic, "GetThread");
            const std::int64_t page = records::readForumTopic(data).valueOr().page;
            user::openPage("guild_thread",
                           {{"page", page}, {"thread_detail", data}, {"api_call", true}});
        },
        showError);
}

bool ForumTopicNew(const std::string& subject, const std::string& body) {
    json params = {{"subject", subject}, {"body", body}};
    send(
        "api/guild_forum_topic_new", params,
        [](const json&) {
            GameUtils::KillModal();
            user::openPage("guild_forum", json::object());
        },
        intoFormError);
    // True means the request was handed over, not that the topic exists; the outcome arrives
    // through the two steps above.
    return true;
}

bool ForumTopicPost(const json& threadid, const json& pagesize, const std::string& body) {
    json params = {{"threadid", threadid}, {"pagesize", pagesize}, {"body", body}};
    send(
        "api/guild_forum_topic_post", params,
        [](const json& reply) {
            // There is no requirePageData here: data that cannot be read gives a default topic, so
            // the modal still closes and thread_id is passed as null.
            const records::ForumTopicRecord topic =
                records::readForumTopic(field(reply, "data")).valueOr();
            GameUtils::KillModal();
            user::openPage("guild_thread",
                           {{"thread_id", topic.thread.id ? json(*topic.thread.id) : json()},
                            {"page", topic.page}});
        },
        intoFormError);
    return true;
}

}  // namespace GameGuild
