#include "server/pages.hpp"

#include "server/encoding.hpp"
#include "server/players.hpp"

namespace devserver::pages {
namespace {

std::string value(const protocol::Params& query, const std::string& name) {
    auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
           "</title></head>\n<body>\n" + body + "</body></html>\n";
}

// The page's player when the query names one signed in on the query's device.
const nlohmann::json* viewer(World& world, const protocol::Params& query) {
    const nlohmann::json* player = players::find(world, value(query, "user_id"));
    if (player == nullptr || !players::signedInOn(*player, value(query, "device_id"))) {
        return nullptr;
    }
    return player;
}

std::string userName(const nlohmann::json& player) {
    return player.value("user", nlohmann::json::object()).value("user_name", "");
}

// What the client put into the address: the width it lays the page out for and its version.
std::string layoutLine(const protocol::Params& query, const std::string& what) {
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

}  // namespace

std::string chatRoom(World& world, const protocol::Params& query) {
    const std::string layout = layoutLine(query, "Room");
    const auto* player = viewer(world, query);
    if (player == nullptr) {
        return page("Chat", "<p>Not signed in</p>\n" + layout);
    }
    const std::string name = escapeHtml(userName(*player));
    return page("Chat", "<h1>Chat</h1>\n<p>Signed in as " + name + "</p>\n<h2>Global chat</h2>\n" +
                            "<p>Moor Warden: Welcome to the moor, " + name + ".</p>\n" + layout +
                            "<p><a href=\"#chatminimize\">Minimize</a></p>\n");
}

std::string messageIndicators(World& world, const protocol::Params& query) {
    const std::string layout = layoutLine(query, "Strip");
    const auto* player = viewer(world, query);
    if (player == nullptr) {
        return page("Messages", "<p>Not signed in</p>\n" + layout);
    }
    return page("Messages", "<p><a href=\"#chatexpand\">Chat</a> <span class=\"unread\">" +
                                std::to_string(players::unreadCount(*player)) +
                                " unread</span></p>\n" + layout);
}

std::string errorPage(int status) {
    auto title = std::to_string(status) + " Server Error";
    return page(title, "<h1>" + escapeHtml(title) + "</h1>\n<p>The server could not answer.</p>\n");
}

}  // namespace devserver::pages
