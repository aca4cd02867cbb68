// The guild hall's actions: the for-sale search over every warehouse, the description, warehouse
// prices and the lounge's threads and pages, on the guild records of the world's "guilds" part.
#include "server/actions.hpp"
#include "server/guilds.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace devserver {
namespace {

using nlohmann::json;

// Counted in bytes, since it is compared with std::string::size(), so a description in a
// multi-byte encoding reaches the limit with fewer characters. A length of exactly 500 is
// accepted.
constexpr std::size_t kDescriptionMax = 500;
constexpr int kDefaultPageSize = 10;
constexpr int kPageSizeMax = 50;

// at() throws when the record has no "user_data", while a missing id inside it reads as 0.
int playerId(const json& player) {
    return player.at("user_data").value("id", 0);
}

std::string lowerCase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// True for an empty string as well, because all_of holds over an empty range. Callers use this one
// test for both a missing and a whitespace-only parameter.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

// Digits only, and small enough to keep.
bool wholeAmount(const std::string& text) {
    // The empty test is needed because all_of would accept "". Signs, spaces and decimal points
    // fail the digit test, so "-5" and "1.5" are refused. Twelve digits stay far inside a 64-bit
    // integer, which is what lets warehouseEdit call std::stoll on the text.
    return !text.empty() && text.size() <= 12 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The caller and the caller's guild, or the refusal to answer with.
struct Member {
    // Both pointers refer to records held elsewhere, so writing through them changes the world
    // itself. A null guild marks either failure, signed out or guildless, and refusal then holds
    // the reply; handlers need to test guild alone.
    json* player = nullptr;
    json* guild = nullptr;
    json refusal;
};

Member member(Call& call) {
    Member found;
    found.player = moor::caller(call);
    if (found.player == nullptr) {
        found.refusal = moor::notSignedIn();
        return found;
    }
    found.guild = guilds::of(call.world, *found.player);
    if (found.guild == nullptr) {
        found.refusal = refusal("You are not in a guild");
    }
    return found;
}

// Needs a signed-in caller but no guild, so it uses moor::caller directly instead of member().
json findForSale(Call& call) {
    if (moor::caller(call) == nullptr) {
        return moor::notSignedIn();
    }
    std::string wanted = lowerCase(call.param("trinklename"));
    // An empty search text is found at position 0 of any name, so without this check a blank
    // search would list everything on sale.
    if (blank(wanted)) {
        return refusal("Enter the name of a trinkle");
    }
    json result = {
        {"slots", json::array()}, {"trinklehash", json::object()}, {"guildhash", json::object()}};
    for (const auto& [key, guild] : call.world.part("guilds").items()) {
        for (const auto& slot : guild.value("warehouse", json::array())) {
            const json trinkle = slot.value("trinkle", json::object());
            // The match is a case-insensitive substring test: "Ring" finds "Copper earring". A
            // trinkle without a name reads as "", which cannot contain the non-blank search text.
            if (slot.value("for_sale", 0) != 1 ||
                lowerCase(trinkle.value("name", "")).find(wanted) == std::string::npos) {
                continue;
            }
            result["slots"].push_back({{"id", slot.value("id", 0)},
                                       {"trinkleid", slot.value("trinkleid", 0)},
                                       {"sale_price", slot.value("sale_price", 0)},
                                       {"ownerid", guild.value("id", 0)}});
            // Slots refer to trinkles and guilds by id, and the two hashes carry the details once
            // per id. Several matching slots of one guild write the same guildhash entry again
            // instead of adding more.
            result["trinklehash"][std::to_string(slot.value("trinkleid", 0))] = trinkle;
            result["guildhash"][key] = {{"shortname", guild.value("shortname", "")}};
        }
    }
    return ok(result);
}

json guildEditInfo(Call& call) {
    Member caller = member(call);
    if (caller.guild == nullptr) {
        return caller.refusal;
    }
    // Stricter than warehouseEdit: officers are refused here, because the role must be exactly
    // "master".
    if (guilds::roleIn(*caller.guild, playerId(*caller.player)) != "master") {
        return refusal("Only the guild master can change the description");
    }
    std::string desc = call.param("desc");
    if (desc.size() > kDescriptionMax) {
        return refusal("That description is too long");
    }
    (*caller.guild)["description"] = desc;
    // Comes after the change; the refusals above return before anything has been altered. An empty
    // desc passes and clears the description.
    call.world.touch();
    return ok({{"guild", *caller.guild}});
}

// Words the note from the slot's present state, so the slot must already hold its new for_sale and
// sale_price when this is called.
std::string saleNote(const json& player, const json& slot) {
    std::string who = player.at("user_data").value("user_name", "");
    std::string what = slot.value("trinkle", json::object()).value("name", "a trinkle");
    if (slot.value("for_sale", 0) == 0) {
        return who + " took " + what + " off sale";
    }
    // The 0LL default makes value() read the price as a 64-bit number. Prices may have twelve
    // digits, and 999999999999 would not fit in an int.
    return who + " put " + what + " on sale for " + std::to_string(slot.value("sale_price", 0LL)) +
           " gold";
}

json warehouseEdit(Call& call) {
    Member caller = member(call);
    if (caller.guild == nullptr) {
        return caller.refusal;
    }
    if (!guilds::leads(*caller.guild, playerId(*caller.player))) {
        return refusal("Only the guild master and officers can set prices");
    }
    json* slot = nullptr;
    for (auto& candidate : guilds::listOf(*caller.guild, "warehouse")) {
        // Ids are compared as text, so a malformed slotid simply matches nothing and no parsing
        // can fail. The pointer aims into the guild's own list, so the edits below land in the
        // stored slot.
        if (std::to_string(candidate.value("id", 0)) == call.param("slotid")) {
            slot = &candidate;
        }
    }
    // A slot can exist and be empty; lacking "trinkleid" is what marks it so.
    if (slot == nullptr || !slot->contains("trinkleid")) {
        return refusal("There is no trinkle in that slot");
    }
    bool forSale = call.param("for_sale") == "1";
    std::string price = call.param("sale_price");
    // The price is checked only when selling. Taking a trinkle off sale ignores sale_price and
    // stores 0, so no old price stays behind.
    if (forSale && !wholeAmount(price)) {
        return refusal("The price must be a whole number, 0 or more");
    }
    (*slot)["for_sale"] = forSale ? 1 : 0;
    (*slot)["sale_price"] = forSale ? std::stoll(price) : 0;
    // Must follow the two assignments above, since saleNote reads them back to choose between "put
    // on sale" and "off sale".
    guilds::note(*caller.guild, call.now, "salechange", saleNote(*caller.player, *slot));
    call.world.touch();
    return ok(players::fullUserResult(call.world, *caller.player));
}

json guildForumTopicNew(Call& call) {
    Member caller = member(call);
    if (caller.guild == nullptr) {
        return caller.refusal;
    }
    std::string subject = call.param("subject");
    std::string body = call.param("body");
    if (blank(subject)) {
        return refusal("Give the thread a subject");
    }
    if (blank(body)) {
        return refusal("Write something to post");
    }
    // The extra braces around the first post make "posts" an array holding one object.
    // guildForumTopicPost later appends to that array, and threadRow and pageOf count its
    // elements.
    json thread = {
        {"id", guilds::nextId(call.world, "forum")},
        {"subject", subject},
        {"posts",
         {{{"body", body}, {"created_ts", call.now}, {"userdata_id", playerId(*caller.player)}}}}};
    guilds::listOf(*caller.guild, "forum").push_back(thread);
    call.world.touch();
    // The opening post is not a reply, hence 0 for a thread of one post. This agrees with the
    // posts-minus-one count in threadRow and pageOf.
    return ok({{"thread", {{"id", thread["id"]}, {"subject", subject}, {"num_replies", 0}}}});
}

// Text that is not a whole number, including a missing parameter that reads as empty, gives 10.
// Otherwise the result is held to 1 through 50: "0" becomes 1 and "200" becomes 50. The lower
// bound matters because callers divide by the size.
int pageSize(const std::string& text) {
    if (!wholeAmount(text)) {
        return kDefaultPageSize;
    }
    return std::clamp(std::stoi(text), 1, kPageSizeMax);
}

// Needs nothing of a post but its "userdata_id", so guildForumInfo can pass it small stand-alone
// objects. An author with several posts gets one entry, and an author with no player record gets
// none.
json authorsOf(World& world, const json& posts) {
    json names = json::object();
    for (const auto& post : posts) {
        std::string author = std::to_string(post.value("userdata_id", 0));
        if (const json* player = players::find(world, author)) {
            names[author] = {{"user_name", player->at("user_data").value("user_name", "")}};
        }
    }
    return names;
}

// One page of the thread as the thread screen shows it; a page past the end reads as the last.
json pageOf(World& world, const json& thread, int page, int size) {
    const json& posts = thread["posts"];
    int count = static_cast<int>(posts.size());
    // Pages count from 0. With 21 posts and a size of 10, last is 20 / 10 = 2, and page 2 holds
    // the single post at index 20. With 20 posts, last is 19 / 10 = 1, so no empty page follows a
    // full one.
    int last = count == 0 ? 0 : (count - 1) / size;
    page = std::clamp(page, 0, last);
    json shown = json::array();
    for (int i = page * size; i < std::min(count, (page + 1) * size); ++i) {
        shown.push_back(posts[i]);
    }
    return {{"thread",
             {{"id", thread["id"]},
              {"subject", thread["subject"]},
              {"num_replies", std::max(count - 1, 0)}}},
            {"page", page},
            {"posts", shown},
            {"userdatahash", authorsOf(world, shown)}};
}

// Passes the post count as the page number. That is never below the last page's index for a size
// of 1 or more, so pageOf's clamp brings it down to the last page.
json lastPage(World& world, const json& thread, int size) {
    return pageOf(world, thread, static_cast<int>(thread["posts"].size()), size);
}

int pageNumber(const std::string& text) {
    // Fewer than seven digits caps the number at 999999, which std::stoi can hold. Anything else,
    // such as a missing page or "abc", means the first page; callers still clamp the result to the
    // pages that exist.
    return wholeAmount(text) && text.size() < 7 ? std::stoi(text) : 0;
}

// Searches one guild's list, so a thread id belonging to another guild comes back as nullptr. The
// pointer aims into that list and must not be kept across a change to the list itself.
json* threadOf(json& guild, const std::string& id) {
    for (auto& candidate : guilds::listOf(guild, "forum")) {
        if (std::to_string(candidate.value("id", 0)) == id) {
            return &candidate;
        }
    }
    return nullptr;
}

json threadRow(const json& thread) {
    const json& posts = thread["posts"];
    // An empty object stands in for the last post of a thread without posts. Its time and author
    // then read as 0, which puts such a thread at the bottom of the newest-first order.
    const json last = posts.empty() ? json::object() : posts.back();
    return {{"id", thread["id"]},
            {"subject", thread["subject"]},
            {"num_replies", std::max(static_cast<int>(posts.size()) - 1, 0)},
            {"last_post_ts", last.value("created_ts", 0)},
            {"last_posted_by_id", last.value("userdata_id", 0)}};
}

json guildForumInfo(Call& call) {
    Member caller = member(call);
    if (caller.guild == nullptr) {
        return caller.refusal;
    }
    std::vector<json> rows;
    json lastPosts = json::array();
    for (const auto& thread : guilds::listOf(*caller.guild, "forum")) {
        rows.push_back(threadRow(thread));
    }
    // Newest last post first, so a reply moves its thread to the top. The stable sort keeps
    // threads with equal times in their stored order, so they do not swap between pages from one
    // request to the next.
    std::stable_sort(rows.begin(), rows.end(), [](const json& a, const json& b) {
        return a["last_post_ts"].get<std::int64_t>() > b["last_post_ts"].get<std::int64_t>();
    });
    // Threads come threadsize a page, as the lounge's paginator counts them.
    int size = pageSize(call.param("threadsize"));
    int count = static_cast<int>(rows.size());
    int page = std::clamp(pageNumber(call.param("page")), 0, count == 0 ? 0 : (count - 1) / size);
    json threads = json::array();
    for (int i = page * size; i < std::min(count, (page + 1) * size); ++i) {
        threads.push_back(rows[i]);
        // Wraps the last poster's id in the shape authorsOf expects, and only for the rows on this
        // page, so names are looked up just for the threads being sent.
        lastPosts.push_back({{"userdata_id", rows[i]["last_posted_by_id"]}});
    }
    return ok({{"guild", {{"name", caller.guild->value("name", "")}}},
               {"num_threads", count},
               {"page", page},
               {"threads", threads},
               {"userdatahash", authorsOf(call.world, lastPosts)}});
}

json guildForumTopicInfo(Call& call) {
    Member caller = member(call);
    if (caller.guild == nullptr) {
        return caller.refusal;
    }
    json* thread = threadOf(*caller.guild, call.param("threadid"));
    if (thread == nullptr) {
        return refusal("There is no such thread in your guild");
    }
    return ok(pageOf(call.world, *thread, pageNumber(call.param("page")),
                     pageSize(call.param("pagesize"))));
}

json guildForumTopicPost(Call& call) {
    Member caller = member(call);
    if (caller.guild == nullptr) {
        return caller.refusal;
    }
    json* thread = threadOf(*caller.guild, call.param("threadid"));
    if (thread == nullptr) {
        return refusal("There is no such thread in your guild");
    }
    std::string body = call.param("body");
    if (blank(body)) {
        return refusal("Write something to post");
    }
    (*thread)["posts"].push_back(
        {{"body", body}, {"created_ts", call.now}, {"userdata_id", playerId(*caller.player)}});
    // The reply is built after the append, so the page it shows includes the new post. With 20
    // posts and a page size of 10, the new post has index 20 and the answer is page 2.
    call.world.touch();
    return ok(lastPage(call.world, *thread, pageSize(call.param("pagesize"))));
}

}  // namespace

// The one function here visible outside the unnamed namespace. The handlers go into the table as
// they are, because each finds its own caller and builds its own reply.
void addGuildHallActions(ActionTable& table) {
    table["api/find_for_sale"] = findForSale;
    table["api/guild_edit_info"] = guildEditInfo;
    table["api/warehouse_edit"] = warehouseEdit;
    table["api/guild_forum_topic_new"] = guildForumTopicNew;
    table["api/guild_forum_topic_post"] = guildForumTopicPost;
    table["api/guild_forum_info"] = guildForumInfo;
    table["api/guild_forum_topic_info"] = guildForumTopicInfo;
}

}  // namespace devserver
