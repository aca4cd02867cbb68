#pragma once

#include "earlier/pages.hpp"

// The earlier guild lounge: the threads ("guild_forum") and one thread's posts ("guild_thread").
// They draw the live screens' content with the lounge's controls on a framed strip, an empty slot
// for a thread whose last poster the reply lacks and the posts' outline their full height, in the
// earlier frame.
namespace earlier::GamePages {

PageGroup ShowGuildForumPage(const PageParams& params);
PageGroup ShowGuildThreadPage(const PageParams& params);

}  // namespace earlier::GamePages
