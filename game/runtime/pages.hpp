#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"
#include "runtime/page-group.hpp"
#include "runtime/registry.hpp"

// The page router: the only way to show a page.
namespace GamePages {

// Registers the builder of a page under its name; a name without a builder cannot be shown.
void registerPage(const std::string& name, PageBuilder builder);
void registerPages(PageTable table);

// Tears down the page on show, keeps the back stack, builds the named page and shows it. Runs
// under the guard: a failure ends the change with a report and never reaches the caller.
void ChangePage(const std::string& name, PageParams params = nullptr);
// True while the page on show slides in: it is not yet where a finger would find it. In the
// window the slide starts only once the frame that built the page is on show.
bool PageSlidingIn();
// A back navigation to the page with the params its back-stack entry kept: the entry on show
// leaves the stack, and the params are marked `backtracking`. Taken as copies: the entry they
// may come from moves when the stack changes.
void GoBack(std::string name, PageParams params);
// The back-stack entry under the one on show, or null when there is none.
const BacktrackEntry* PageBelow();

// Another generation's router. While one is in use it makes every change, so the models and
// the kit, which open pages through ChangePage, reach its screens.
class Router {
  public:
    virtual ~Router() = default;
    virtual void change(const std::string& name, PageParams params) = 0;
};
void useRouter(std::shared_ptr<Router> router);
// The router in use instead of this one, or null.
std::shared_ptr<Router> routerInUse();

// Forgets every builder, the hooks, the router in use and whatever the router still holds of
// earlier pages, and cancels the page's timers and transitions (for start-up and tests, through
// resetGameGlobals).
void resetPages();

}  // namespace GamePages

namespace GamePages {

// A fetch pass shows only the background; marking it names the page to go to (its natural
// parent, or home) should its fetch fail, so the error never sits on a dead end. The page's own
// fetch is the first request sent after the mark.
void MarkFetchPass(const std::string& parent = "home");
// Called by the models as a request goes out: the ticket of the mark that it is the page's own
// fetch of, or nothing when there is no mark or another request has taken it.
std::optional<unsigned long> TakeFetchPass();
// Called by the models when the request that took the ticket fails: while its fetch pass is
// still on show, goes back to its parent when the parent lies right below on the back stack,
// else opens it (before the error shows, since a page change closes the open modal), and answers
// true. Any other failure leaves the player where they are.
bool LeaveFetchPass(unsigned long ticket);

}  // namespace GamePages
