#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/request.hpp"
#include "server/world.hpp"

namespace devserver::pages {

// The web host's pages, by path; the chat pages show whose they are, the width and version the
// client asked for, and link to the fragments "chatexpand" and "chatminimize" that it reads.
// The room (`room` "guild" for the player's guild, else the global one) shows its posts, newest
// last, with the form that posts to its own address; seeing them clears them from the unread
// count of the strip. Both pages refresh themselves.
std::string chatRoom(World& world, const protocol::Params& query);
// A post of the room's form (its `text`), answered with the room.
std::string chatPost(World& world, const protocol::Params& query, std::int64_t now);
std::string messageIndicators(World& world, const protocol::Params& query);

// The web view's fixed pages: the forum, the how-to and the Twitter registration.
std::string forum(World& world, const protocol::Params& query);
std::string howto(World& world, const protocol::Params& query);
std::string twitter(World& world, const protocol::Params& query);

// The HTML ad network's ad page, and the page a house ad's tap opens.
std::string htmlAd(World& world, const protocol::Params& query);
std::string houseAdLanding(World& world, const protocol::Params& query);
// The bytes of an ad picture by its name ("house", "house_full", "offer"), or nothing.
std::optional<std::string> adImage(const std::string& name);

// The kind of page a failing web server answers with.
std::string errorPage(int status);

}  // namespace devserver::pages
