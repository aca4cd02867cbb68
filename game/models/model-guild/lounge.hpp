#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The guild lounge's operations: the thread list, one thread's page, new threads and posts.
namespace GameGuild {

// "api/guild_forum_info": opens "guild_forum" with {page, thread_data, api_call}; a reply whose
// data is no thread list is invalid. A failure shows the error.
void GetThreads(const nlohmann::json& page, const nlohmann::json& pagesize,
                const nlohmann::json& threadsize);

// "api/guild_forum_topic_info": opens "guild_thread" with {page, thread_detail, api_call}; a
// reply whose data is no thread page is invalid. A failure shows the error.
void GetThread(const nlohmann::json& threadid, const nlohmann::json& page,
               const nlohmann::json& pagesize);

// "api/guild_forum_topic_new" with the typed subject and body: success closes the modal and
// opens page 0 of "guild_forum"; a failure goes into the form's error (the error box once the
// dialog is gone). Returns true.
bool ForumTopicNew(const std::string& subject, const std::string& body);

// "api/guild_forum_topic_post" with the typed body: success closes the modal and opens the
// thread's page that the reply names; a failure goes into the form's error (the error box once
// the dialog is gone). Returns true.
bool ForumTopicPost(const nlohmann::json& threadid, const nlohmann::json& pagesize,
                    const std::string& body);

}  // namespace GameGuild
