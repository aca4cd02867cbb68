#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"
#include "engine/transition.hpp"
#include "runtime/page-group.hpp"
#include "runtime/registry.hpp"

// The steps a page change is made of. Each router composes them in its own order and with its own
// options; the defaults are the live router's.
namespace GamePages::steps {

// What one router keeps between its changes.
struct RouterState {
    std::map<std::string, PageBuilder> builders;
    // Counts every change, so a change can tell that another one ran inside its builder.
    unsigned long changes = 0;
    // The old page held for a slide until the slide ends. A change that interrupts the slide
    // drops it, else quick changes would pile up sliding pages; one left by a failed change
    // would otherwise stay on the screen for good.
    engine::display::Handle<engine::display::Group> heldPage;
    // The slide-in of the page on show while it runs; a change that interrupts it stops the page
    // where it is, so only its slide-out moves it on.
    engine::transition::TransitionHandle slideIn;
    // The router's last flash image; a change within its first second cancels its fade.
    engine::display::Handle<engine::display::Image> flash;
};

// Adds the builder under its name, replacing an earlier one; a builder must be given.
void addBuilder(RouterState& state, const std::string& name, PageBuilder builder);
void addBuilders(RouterState& state, PageTable table);

// Starts a change and returns its number, for `keepBuilt`.
unsigned long startChange(RouterState& state);

// The caller's params as a record (a new one without params), with `slide` false unless set.
PageParams takeParams(PageParams params);

struct SlideRuleOptions {
    bool splashSlides = false;
};
// Any other page than the one on show slides in; splash shows at once unless told otherwise.
void decideSlide(const std::string& name, nlohmann::json& params, SlideRuleOptions options = {});

// Takes the page on show off the registry and records it as the previous page; returns it when it
// stays up for the slide. Whatever an earlier change left (a held page, a flash) goes first, and a
// slide still running ends: at most the page leaving and the one coming in are ever on show.
engine::display::Handle<engine::display::Group> leaveCurrentPage(RouterState& state,
                                                                 const nlohmann::json& params);

// Pushes the page on the back stack of at most five entries; a back navigation leaves it, and a
// reopen of the previous page or an api_call reply replaces the top entry.
void updateBackStack(const std::string& name, const PageParams& params);

// Cancels every timer and transition registered for the page.
void cancelPageHandles();

// True when the change reopens the page on show (its fetch's reply) while the notice or error box
// that came up with the page is up: the action that raised it caused the reopen, so it stays up.
bool keepsModal(const std::string& name);
// Notes that a page has just changed, until the loop's next step (see keepsModal).
void markPageChanged();

struct TearDownOptions {
    bool closeModal = true;
    bool cancelTimers = true;
};
// Runs the hooks onLeave, hides the indicator and clears the page's variables, form and unarmed
// scroll memory; closes the modal (and those waiting for the slot) and cancels the page's
// timers and transitions unless told not.
void tearDownPageState(TearDownOptions options = {});

// The page the named builder makes; a name without a builder is an error.
PageGroup build(RouterState& state, const std::string& name, const PageParams& params);

// False when a change made inside the builder has shown its own page, and the page built for the
// change numbered `serial` is then destroyed; a builder that made no page group is an error.
bool keepBuilt(const RouterState& state, unsigned long serial, const std::string& name,
               const PageGroup& page);

// A page newly opened (not reopened, nor an api_call reply) with a flash image of its own shows
// it in front for half a second, then fades it out (the hooks onFlashShown and onFlashGone).
void showFlash(RouterState& state, const std::string& name, const nlohmann::json& params);

// A faint backdrop of a random dark colour behind the page swallows every tap and touch.
void addBackdrop(engine::display::Group& page);

struct ApronOptions {
    bool atOnce = false;
};
// Puts the aprons of the hook makeAprons in the page: hidden and returned, for `bringIn` to show
// in front once the page is in place, or shown at once (and null returned).
std::shared_ptr<engine::display::Group> addAprons(engine::display::Group& page,
                                                  ApronOptions options = {});

// Runs the hooks onShown (the next tutorial step), unless the page forbids it, something is
// loading or there is no player.
void addTutorial(const PageGroup& page);

struct FadeHomeOptions {
    // The cover's size; the stage's content size when unset.
    std::optional<double> width, height;
    // Opens home once the page has faded.
    std::function<void()> goHome;
};
// After half a second the page fades to black and home opens; a tap stops the fade.
void addFadeHome(const std::shared_ptr<engine::display::Group>& page, FadeHomeOptions options = {});

struct SlideOptions {
    // The stage's content width when unset.
    std::optional<double> width;
    // Where the new page comes to rest; where its builder left it when unset.
    std::optional<double> restX;
};
// Shows the new page: sliding in over the old page held for it (the slide-in then shows the
// aprons and destroys the old page, which the router holds until then), or at once with its
// aprons when there is none.
void bringIn(RouterState& state, const std::shared_ptr<engine::display::Group>& page,
             const engine::display::Handle<engine::display::Group>& old,
             const std::shared_ptr<engine::display::Group>& aprons, SlideOptions options = {});

}  // namespace GamePages::steps
