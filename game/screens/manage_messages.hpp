#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/social.hpp"

// The messages of one category (or of several types joined by commas), fetched on every fresh
// visit, newest as the server orders them, with an unread dot on those not yet read.
namespace GamePages {

// The params that open the list of the types under the title.
nlohmann::json MessageListParams(const std::string& types, const std::string& title);

// The types of the comma list that a shown list marks read at once.
std::vector<std::string> TypesReadOnOpen(const std::string& types);

// What a tap on a row does, chosen by the whole types param.
enum class MessageTap {
    None,
    Read,          // marked read, then opened
    ReadAndReply,  // marked read, then opened with a reply offered
    Sender,        // the sender's scouting report
};
MessageTap MessageRowTap(const std::string& types);

// The `types` param, "" when it is not a text.
std::string MessageTypes(const nlohmann::json& params);

// When the page must fetch first, starts the fetch (with the block list for "direct"), whose
// reply reopens the page, and returns true.
bool FetchMessagesFirst(const nlohmann::json& params);

// Marks read at once the types of the list that a shown list marks on open.
void MarkReadOnOpen(const std::string& types);

// A row's age: the server clock's estimate less `created`, with "ago".
std::string MessageAge(const records::MessageRecord& message);

// Does what a tap on the message's row does (nothing for MessageTap::None).
void OpenMessage(const records::MessageRecord& message, MessageTap tap);

PageGroup manage_messages(const PageParams& params);

}  // namespace GamePages
