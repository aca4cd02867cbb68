/*
 * Hands the content of both lounge pages to FramedOrFetching. They share kLook, so a change to it
 * is passed to the thread list and the single thread alike.
 */
#include "earlier/guild_lounge.hpp"

#include "earlier/frame.hpp"
#include "screens/guild_forum.hpp"
#include "screens/guild_thread.hpp"

namespace earlier::GamePages {
namespace {

constexpr ::GamePages::LoungeLook kLook = {.framedThreadBar = true, .postsOutlineTrim = 0};

}  // namespace

PageGroup ShowGuildForumPage(const PageParams& params) {
    return GameUtils::FramedOrFetching(::GamePages::GuildForumContent(params, kLook));
}

PageGroup ShowGuildThreadPage(const PageParams& params) {
    return GameUtils::FramedOrFetching(::GamePages::GuildThreadContent(params, kLook));
}

}  // namespace earlier::GamePages
