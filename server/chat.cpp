/*
 * Stores chat posts per room in the world's "chat" part and works out which of them a player has
 * yet to see. Callers get the room's name from roomOf first, because post and showTo take the name
 * as given and do not check membership. Ids rise within a room, so a single number per player and
 * room, set by showTo, is enough for unread to count the newer posts.
 */
#include "server/chat.hpp"

#include "server/guilds.hpp"

namespace devserver::chat {
namespace {

using nlohmann::json;

int playerId(const json& player) {
    return player.at("user_data").value("id", 0);
}

// For writing: the [] creates a missing room, while postsIn only reads and answers with an empty
// list.
json& postsOf(World& world, const std::string& room) {
    json& posts = world.part("chat")["rooms"][room];
    if (!posts.is_array()) {
        posts = json::array();
    }
    return posts;
}

// The member of a record, or an empty one of the kind: reading never adds to the world.
const json& memberOf(const json& record, const std::string& key, const json& empty) {
    auto found = record.find(key);
    return found != record.end() && found->type() == empty.type() ? *found : empty;
}

const json& seenBy(World& world, const json& player) {
    // Static, since memberOf may return a reference to this very object.
    static const json kNone = json::object();
    return memberOf(memberOf(world.part("chat"), "seen", kNone), std::to_string(playerId(player)),
                    kNone);
}

const json& postsIn(World& world, const std::string& room) {
    static const json kNone = json::object();
    static const json kNoPosts = json::array();
    return memberOf(memberOf(world.part("chat"), "rooms", kNone), room, kNoPosts);
}

// Numbering goes on from the newest post, so cutting old posts from the front never brings an id
// back.
int lastId(const json& posts) {
    return posts.empty() ? 0 : posts.back().value("id", 0);
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<std::string> roomOf(World& world, const json& player, bool guild) {
    if (!guild) {
        return "global";
    }
    const json* found = guilds::of(world, player);
    if (found == nullptr || guilds::roleIn(*found, playerId(player)).empty()) {
        return std::nullopt;
    }
    return "guild:" + std::to_string(found->value("id", 0));
}

Posted post(World& world, const std::string& room, const json& player, std::string_view text,
            std::int64_t now) {
    // Trimmed before both tests, so blanks at the ends do not count towards the length limit.
    text = trimmed(text);
    if (text.empty()) {
        return Posted::blank;
    }
    if (characters(text) > kLongestPost) {
        return Posted::tooLong;
    }
    json& posts = postsOf(world, room);
    posts.push_back({{"id", lastId(posts) + 1},
                     {"user_id", playerId(player)},
                     {"name", player.at("user_data").value("user_name", "")},
                     {"text", std::string(text)},
                     {"ts", now}});
    if (posts.size() > kKeptPosts) {
        // Keeps the newest posts: with 101 in the room, only the first is erased.
        posts.erase(posts.begin(), posts.end() - static_cast<std::ptrdiff_t>(kKeptPosts));
    }
    world.touch();
    return Posted::kept;
}

json showTo(World& world, const std::string& room, const json& player) {
    const json& posts = postsIn(world, room);
    // Written only when there is something newer, so showing an unchanged room again does not mark
    // the world as changed.
    if (seenBy(world, player).value(room, 0) < lastId(posts)) {
        world.part("chat")["seen"][std::to_string(playerId(player))][room] = lastId(posts);
        world.touch();
    }
    return posts;
}

int unread(World& world, const json& player) {
    const json& seen = seenBy(world, player);
    int count = 0;
    for (bool guild : {false, true}) {
        auto room = roomOf(world, player, guild);
        if (!room) {
            continue;
        }
        for (const auto& one : postsIn(world, *room)) {
            // With posts 4, 5 and 6 and a seen id of 4, this counts 2; a room never shown reads as
            // 0, so all its kept posts count.
            count += one.value("id", 0) > seen.value(*room, 0) ? 1 : 0;
        }
    }
    return count;
}

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char byte : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter
        // such as é counts once.
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace devserver::chat
