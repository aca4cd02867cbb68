/*
 * Builds the HTML that the server answers with for its chat, forum, help, ad and error pages, as
 * whole strings, and reads the ad pictures from disk. Most pages hand a finished body to page(),
 * which adds the document around it. Since page() inserts that body as it stands, text from the
 * query or the world goes through escapeHtml where it is joined in. The chat pages keep no
 * session: viewer() works out the player anew from the query each time, and roomAddress() carries
 * the same identity into the tabs and the form. chatRoom() and chatPost() both end in roomPage(),
 * which differs only by the RoomNote it is given.
 */
#include "server/pages.hpp"

#include <ctime>
#include <fstream>
#include <iterator>

#include "server/chat.hpp"
#include "server/encoding.hpp"
#include "server/guilds.hpp"
#include "server/players.hpp"

namespace devserver::pages {
namespace {

// An absent parameter and an empty one both come back as "", so callers that must tell them apart
// have to ask the query itself, as roomAddress does.
std::string value(const protocol::Params& query, const std::string& name) {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

// The chat pages are laid out for the overlay's views: the strip one line of 18 units (10 on an
// iPad), the room a panel over the game.
const char* const kStripStyle =
    "html,body{margin:0;padding:0;overflow:hidden}"
    "body{background:#2b2118;color:#f3e6c4;font:12px/18px sans-serif;white-space:nowrap;"
    "text-align:center}"
    "a{color:#ffd36b;font-weight:bold;text-decoration:none;padding:0 8px}"
    ".layout{display:none}"
    "@media (max-height:12px){body{font-size:8px;line-height:10px}}";
// Unlike the strip's style, which hides .layout, this one shows the layout line in small print; in
// the strip it is present in the markup only.
const char* const kRoomStyle =
    "html{background:#f5efe0}body{margin:0;color:#2b2118;font:13px/17px sans-serif}"
    "h1{margin:0;padding:8px 10px;background:#2b2118;color:#ffd36b;font-size:17px;"
    "line-height:22px}"
    "h2{margin:10px 10px 4px;font-size:14px}"
    "p{margin:6px 10px}"
    ".who{color:#6b5a44;font-size:11px}"
    ".msg{padding:6px 8px;background:#ffffff;border:1px solid #d8ccb0}"
    ".msg b{color:#7a3b12}"
    ".msg .when{color:#6b5a44;font-size:10px}"
    ".rooms{margin:8px 10px 0}.notice{color:#a61b1b}"
    "form{margin:8px 10px}input{width:70%}"
    ".layout{color:#6b5a44;font-size:10px}"
    "a{color:#0b5394;font-weight:bold}";

// Both chat pages load themselves again, so that posts show up without a tap.
constexpr int kRoomRefreshSeconds = 5;
constexpr int kStripRefreshSeconds = 10;

// Only the title is escaped here. The style and the body go in raw, so a caller must have escaped
// whatever it did not write itself. With refreshSeconds left at 0 there is no refresh tag and the
// page stays as loaded.
std::string page(const std::string& title, const char* style, const std::string& body,
                 int refreshSeconds = 0) {
    const std::string refresh = refreshSeconds > 0 ? "<meta http-equiv=\"refresh\" content=\"" +
                                                         std::to_string(refreshSeconds) + "\">"
                                                   : "";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">" + refresh + "<title>" +
           escapeHtml(title) + "</title><style>" + style + "</style></head>\n<body>\n" + body +
           "</body></html>\n";
}

// The page's player when the query names one signed in on the query's device.
const nlohmann::json* viewer(World& world, const protocol::Params& query) {
    // An id alone is not enough: the account must also be signed in on the device named beside it.
    // Both failures give the same nullptr, so a page cannot say which of the two it was.
    const nlohmann::json* player = players::find(world, value(query, "user_id"));
    if (player == nullptr || !players::signedInOn(*player, value(query, "device_id"))) {
        return nullptr;
    }
    return player;
}

// A record without "user" or without a name gives "" and not an exception, because each step has a
// default.
std::string userName(const nlohmann::json& player) {
    return player.value("user", nlohmann::json::object()).value("user_name", "");
}

// What the client put into the address: the width it lays the page out for and its version.
std::string layoutLine(const protocol::Params& query, const std::string& what) {
    // With width 320 and version 1.2 the line reads "Room width 320, app version 1.2"; with the
    // version alone, "Room, app version 1.2"; with neither there is no line at all.
    const std::string width = value(query, "width");
    const std::string version = value(query, "version");
    if (width.empty() && version.empty()) {
        return "";
    }
    std::string line = "<p class=\"layout\">" + what;
    if (!width.empty()) {
        line += " width " + escapeHtml(width);
    }
    if (!version.empty()) {
        line += ", app version " + escapeHtml(version);
    }
    return line + "</p>\n";
}

// Only the exact word "guild" picks the guild's room; a missing or unknown value means the global
// one.
bool isGuildRoom(const protocol::Params& query) {
    return value(query, "room") == "guild";
}

// The room's own address: the player, the device and the layout its query names, and the room.
std::string roomAddress(const protocol::Params& query, bool guild) {
    // Copies just these four keys, so a posted `text` never ends up in a link or in the form's
    // address. User 7 on device ab in the guild's room gives
    // "/chatmobile/?user_id=7&device_id=ab&room=guild".
    std::string address = "/chatmobile/?";
    for (const char* key : {"user_id", "device_id", "width", "version"}) {
        // Tests for presence and not for content, so a key given empty is carried on as empty. The
        // "&" is left out only while the address still ends in its "?", that is, before the first
        // key.
        if (query.contains(key)) {
            address += std::string(address.ends_with('?') ? "" : "&") + key + "=" +
                       protocol::escapeQueryValue(value(query, key));
        }
    }
    return address + (guild ? "&room=guild" : "");
}

// The time of day in UTC, without the date: 45296 seconds gives "12:34". The buffer's 8 bytes hold
// the five characters and the closing null.
std::string clockTime(std::int64_t ts) {
    std::time_t time = ts;
    std::tm parts{};
    char text[8] = "";
    gmtime_r(&time, &parts);
    std::strftime(text, sizeof text, "%H:%M", &parts);
    return text;
}

// Keeps the order of the list it is given. A post lacking a name or text shows an empty one, and
// one lacking `ts` shows 00:00.
std::string postLines(const nlohmann::json& posts) {
    std::string lines;
    for (const auto& post : posts) {
        lines += "<p class=\"msg\"><b>" + escapeHtml(post.value("name", "")) + ":</b> " +
                 escapeHtml(post.value("text", "")) + " <span class=\"when\">" +
                 clockTime(post.value("ts", std::int64_t{0})) + "</span></p>\n";
    }
    return lines;
}

// The links between the global room and the guild's, which only its members see.
std::string roomTabs(World& world, const nlohmann::json& player, const protocol::Params& query) {
    // The room being shown is bold text and the other one a link. The address is escaped once more
    // as HTML because its "&" separators stand inside an attribute.
    auto tab = [&](const std::string& name, bool guild) {
        return guild == isGuildRoom(query)
                   ? "<b>" + name + "</b>"
                   : "<a href=\"" + escapeHtml(roomAddress(query, guild)) + "\">" + name + "</a>";
    };
    // Asks for the guild's room whichever room is open, so a player without one sees no tabs even
    // on the global page.
    if (!chat::roomOf(world, player, true)) {
        return "";
    }
    return "<p class=\"rooms\">" + tab("Global chat", false) + " &middot; " +
           tab("Guild chat", true) + "</p>\n";
}

// What a room page shows beside the posts: a line about the last post, and its text to mend,
// which a refresh of the page would lose.
struct RoomNote {
    std::string notice;
    // A draft that is not empty also stops the page's refresh, see roomPage.
    std::string draft;
};

// The form posts to the room's own address, so the reply comes from the same room for the same
// player and device. The maxlength is only the browser's limit; the length is judged again when
// chatPost hands the text on.
std::string postForm(const protocol::Params& query, const RoomNote& note) {
    return (note.notice.empty() ? ""
                                : "<p class=\"notice\">" + escapeHtml(note.notice) + "</p>\n") +
           "<form method=\"post\" action=\"" + escapeHtml(roomAddress(query, isGuildRoom(query))) +
           "\"><input type=\"text\" name=\"text\" placeholder=\"Say something\" maxlength=\"" +
           std::to_string(chat::kLongestPost) + "\" value=\"" + escapeHtml(note.draft) +
           "\"> <button type=\"submit\">Send</button></form>\n";
}

// The room's heading, greeting and posts; a guild room only for the guild's members.
std::string roomPosts(World& world, const nlohmann::json& player, const protocol::Params& query,
                      const RoomNote& note) {
    // This has to come before the heading: guilds::of is dereferenced there without a test, which
    // relies on roomOf giving a guild room only to a player whose guild exists.
    auto room = chat::roomOf(world, player, isGuildRoom(query));
    if (!room) {
        return "<h2>Guild chat</h2>\n<p class=\"notice\">Only the members of a guild read its "
               "chat.</p>\n";
    }
    const std::string heading =
        isGuildRoom(query)
            ? "Guild chat: " + escapeHtml(guilds::of(world, player)->value("name", ""))
            : "Global chat";
    const std::string greeting = isGuildRoom(query) ? ""
                                                    : "<p class=\"msg\"><b>Moor Warden:</b> "
                                                      "Welcome to the moor, " +
                                                          escapeHtml(userName(player)) + ".</p>\n";
    // Building this page changes the world: showTo counts the posts as seen. Call it only for a
    // page that is really sent to that player.
    return "<h2>" + heading + "</h2>\n" + greeting + postLines(chat::showTo(world, *room, player)) +
           postForm(query, note);
}

// A visitor who is not signed in gets a page without refresh, so it does not change until loaded
// again. For a player it reloads every 5 seconds, except while a draft is held, since a reload
// would replace the form and lose the text.
std::string roomPage(World& world, const protocol::Params& query, const RoomNote& note) {
    const std::string layout = layoutLine(query, "Room");
    const auto* player = viewer(world, query);
    if (player == nullptr) {
        return page("Chat", kRoomStyle, "<h1>Chat</h1>\n<p>Not signed in</p>\n" + layout);
    }
    return page("Chat", kRoomStyle,
                "<h1>Chat</h1>\n<p class=\"who\">Signed in as " + escapeHtml(userName(*player)) +
                    "</p>\n" + roomTabs(world, *player, query) +
                    roomPosts(world, *player, query, note) + layout +
                    "<p><a href=\"#chatminimize\">Minimize</a></p>\n",
                note.draft.empty() ? kRoomRefreshSeconds : 0);
}

}  // namespace

std::string chatRoom(World& world, const protocol::Params& query) {
    return roomPage(world, query, {});
}

// Expects `text` in the same parameters as the player's id and device. Without a valid viewer
// nothing is posted and the page says so.
std::string chatPost(World& world, const protocol::Params& query, std::int64_t now) {
    const auto* player = viewer(world, query);
    if (player == nullptr) {
        return roomPage(world, query, {});
    }
    auto room = chat::roomOf(world, *player, isGuildRoom(query));
    const std::string text = value(query, "text");
    // The order matters: without a room the test stops before post() is called. Of the results of
    // post(), only tooLong is explained to the player; after the others the room is shown with an
    // empty input.
    if (!room || chat::post(world, *room, *player, text, now) != chat::Posted::tooLong) {
        return roomPage(world, query, {});
    }
    // The refused text goes back as the draft, so the player can shorten it and need not type it
    // again.
    return roomPage(
        world, query,
        {"Not sent: a line holds at most " + std::to_string(chat::kLongestPost) + " characters.",
         text});
}

// Reads the unread count without showing any posts, so polling the strip does not mark them as
// seen as the room page does.
std::string messageIndicators(World& world, const protocol::Params& query) {
    const std::string layout = layoutLine(query, "Strip");
    const auto* player = viewer(world, query);
    if (player == nullptr) {
        return page("Messages", kStripStyle, "Not signed in\n" + layout);
    }
    return page("Messages", kStripStyle,
                "<a href=\"#chatexpand\">Chat</a><span class=\"unread\">" +
                    std::to_string(chat::unread(world, *player)) + " unread</span>\n" + layout,
                kStripRefreshSeconds);
}

// Below the warden's greeting, the posts of the world's "forum" part, when it has any.
std::string forum(World& world, const protocol::Params&) {
    // part() turns a missing "forum" part into an empty object, so the lookup below works in a
    // world without one. A "posts" entry that is not a list is passed over, leaving the greeting
    // alone.
    const nlohmann::json& part = world.part("forum");
    auto posts = part.find("posts");
    const bool listed = posts != part.end() && posts->is_array();
    return page("Forums", kRoomStyle,
                "<h1>Forums</h1>\n<h2>Moor talk</h2>\n<p class=\"msg\"><b>Moor Warden:</b> Ask "
                "here about sites, trinkles and guilds.</p>\n" +
                    (listed ? postLines(*posts) : std::string()) +
                    "<p><a href=\"/howto\">How to play</a></p>\n");
}

// Fixed text: the parameters stay unnamed because neither the world nor the query is read.
std::string howto(World&, const protocol::Params&) {
    return page("How To", kRoomStyle,
                "<h1>How To</h1>\n<h2>Rakkle</h2>\n<p>Search a site for trinkles; each search "
                "costs energy.</p>\n<h2>Fight</h2>\n<p>Equip your strongest trinkles and attack "
                "from the arena.</p>\n");
}

std::string twitter(World&, const protocol::Params&) {
    return page("Twitter", kRoomStyle,
                "<h1>Twitter</h1>\n<p>Twitter registration is not open on this server.</p>\n");
}

// Laid out for the ad popup of 320 x 250 units; the page brings its own viewport tag, as the
// network's pages do, for the client to set aside.
const char* const kAdStyle =
    "html,body{margin:0;height:250px;overflow:hidden;background:#1b4332;color:#f1faee;"
    "font:14px/18px sans-serif;text-align:center}"
    "h1{margin:0;padding:22px 10px 6px;color:#ffd166;font-size:24px;line-height:28px}"
    "p{margin:8px 12px}.go{display:inline-block;margin-top:10px;padding:8px 18px;"
    "background:#ffd166;color:#1b4332;font-weight:bold;text-decoration:none}"
    ".tag{color:#b7e4c7;font-size:11px}";

// Writes its own document and does not use page(), which has no place for the viewport tag.
std::string htmlAd(World&, const protocol::Params& query) {
    const bool test = value(query, "adtest") == "on";
    // The target inside `u` is percent-encoded, so its colon and slashes stay part of that one
    // parameter's value.
    const std::string open =
        "gmsg://mobileads.google.com/open?u=https%3A%2F%2Fdrossmoor.invalid%2Ftea";
    return "<!DOCTYPE html>\n<html><head><meta name=\"viewport\" content=\"width=device-width\">"
           "<title>Ad</title><style>" +
           std::string(kAdStyle) +
           "</style></head>\n<body>\n<h1>Mudlark Tea</h1>\n<p>The brew of the moor, now in "
           "tins.</p>\n<a class=\"go\" href=\"" +
           open + "\">Try a tin</a>\n<p class=\"tag\">" + (test ? "Test ad" : "Advertisement") +
           " &middot; slot " + escapeHtml(value(query, "slotname")) + "</p>\n</body></html>\n";
}

// Without a `uid`, or with an empty one, the device line is left out and the rest stays the same.
std::string houseAdLanding(World&, const protocol::Params& query) {
    return page("Drossmoor", kRoomStyle,
                "<h1>Drossmoor</h1>\n<p>Thanks for looking. Cash packs are on sale in the "
                "store.</p>\n" +
                    (value(query, "uid").empty() ? std::string()
                                                 : "<p class=\"who\">Device " +
                                                       escapeHtml(value(query, "uid")) + "</p>\n"));
}

std::optional<std::string> adImage(const std::string& name) {
    // The name becomes part of a file path, so it is held to these three before any path is built;
    // a name with slashes or dots in it never reaches the disk.
    if (name != "house" && name != "house_full" && name != "offer") {
        return std::nullopt;
    }
    std::ifstream in(std::string(DROSSMOOR_ASSETS_DIR) + "/images/ads/" + name + ".png",
                     std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Stream buffer iterators copy every byte, whitespace included, which the formatted kind would
    // skip. An empty file gives an empty string, not nullopt.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The words are the same for any status: 503 gives "503 Server Error". It needs no world or query,
// so it can be built for a request whose handling went wrong.
std::string errorPage(int status) {
    auto title = std::to_string(status) + " Server Error";
    return page(title, kRoomStyle,
                "<h1>" + escapeHtml(title) + "</h1>\n<p>The server could not answer.</p>\n");
}

}  // namespace devserver::pages
