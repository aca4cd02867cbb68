/*
 * Carries out a page change as separate steps that work on two stores: RouterState holds what one
 * router needs from change to change, and globalRegistry holds the page on show, the page names,
 * the back stack and the page's timers and variables. The steps depend on each other. The number
 * from startChange is what keepBuilt checks after build, the handle from leaveCurrentPage tells
 * bringIn what to slide out, and the previous page name recorded there is read by updateBackStack
 * and showFlash. Callbacks that run later hold handles and lock them first, since their page may
 * be gone by then.
 */
#include "runtime/page-steps.hpp"

#include <random>
#include <stdexcept>
#include <string_view>

#include "config-trinkle.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "lib-debug.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/page-data.hpp"
#include "runtime/page-hooks.hpp"
#include "runtime/record.hpp"

namespace GamePages::steps {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;
using GroupHandle = display::Handle<display::Group>;

constexpr std::size_t kBacktrackLimit = 5;
constexpr double kSlideMs = 200;
constexpr double kFlashHoldMs = 500;
constexpr double kFlashFadeMs = 500;
constexpr double kFadeHomeDelayMs = 500;
constexpr double kFadeHomeMs = 1100;

bool isTrue(const nlohmann::json& params, std::string_view key) {
    return isSet(field(params, key));
}

// The aprons come up in front of the page; null ones were shown at once.
void showAprons(const std::shared_ptr<display::Group>& aprons) {
    if (!aprons) {
        return;
    }
    aprons->toFront();
    aprons->setVisible(true);
}

// The new page slides in from where it rests while the old one slides out; the slide-in then
// shows the aprons and destroys the old page.
transition::TransitionHandle slideIn(const std::shared_ptr<display::Group>& page,
                                     const std::shared_ptr<display::Group>& old,
                                     const std::shared_ptr<display::Group>& aprons, double width) {
    // With a width of 320, a page nearer to home starts at -320 and pushes the old one to 320;
    // otherwise the signs are swapped.
    double start = GameUtils::CheckSlideLeft() ? -width : width;
    // The slide-out is registered with the page's transitions, so cancelPageHandles stops it. The
    // slide-in is returned instead, and leaveCurrentPage cancels it through RouterState.
    globalRegistry.page_transitions.set("prevPageSlide",
                                        transition::to(old, {.x = -start, .time = kSlideMs}));
    GroupHandle replaced = old;
    // A page destroyed before its slide-in ends takes the page it was replacing with it.
    int hook = page->onDestroy([replaced] { killGroup(replaced.lock()); });
    return transition::from(
        page, {.x = start,
               .time = kSlideMs,
               .onComplete = [replaced, hook, held = GroupHandle(aprons)](display::Object& shown) {
                   // The slide has ended and this callback destroys the old page itself, so the
                   // destroy hook has no work left.
                   shown.removeOnDestroy(hook);
                   showAprons(held.lock());
                   killGroup(replaced.lock());
               }});
}

}  // namespace

void addBuilder(RouterState& state, const std::string& name, PageBuilder builder) {
    // An empty builder is refused at registration, not when a player opens the page. A null
    // function pointer in a PageTable becomes an empty PageBuilder and is caught here too.
    if (!builder) {
        throw std::invalid_argument("page '" + name + "' registered without a builder");
    }
    state.builders[name] = std::move(builder);
}

void addBuilders(RouterState& state, PageTable table) {
    for (const PageEntry& entry : table) {
        addBuilder(state, entry.name, entry.builder);
    }
}

unsigned long startChange(RouterState& state) {
    // If change 7 opens another page from inside its builder, that one becomes 8, and keepBuilt
    // then sees that 7 is no longer the latest.
    return ++state.changes;
}

// Works on the caller's own record, not on a copy, so the defaults filled in here show up there as
// well. A null pointer and a JSON null both become an empty record; a list or a plain value
// throws.
PageParams takeParams(PageParams params) {
    if (!params) {
        params = std::make_shared<nlohmann::json>(nlohmann::json::object());
    } else if (params->is_null()) {
        *params = nlohmann::json::object();
    } else if (!params->is_object()) {
        throw std::invalid_argument("page params must be a record");
    }
    if (field(*params, "slide").is_null()) {
        (*params)["slide"] = false;
    }
    return params;
}

void decideSlide(const std::string& name, nlohmann::json& params, SlideRuleOptions options) {
    // Compares with the page still on show, so this has to run before current_page_name is
    // changed. A reopen keeps the slide value it was given.
    if (name != globalRegistry.current_page_name) {
        params["slide"] = true;
    }
    // Comes second so that it overrides the rule above.
    if (name == "splash" && !options.splashSlides) {
        params["slide"] = false;
    }
}

GroupHandle leaveCurrentPage(RouterState& state, const nlohmann::json& params) {
    // A cancelled slide-in doesn't reach the callback that destroys the page it was replacing, so
    // the held page is destroyed here.
    transition::cancel(state.slideIn);
    killGroup(state.heldPage.lock());
    killGroup(state.flash.lock());
    state.slideIn.reset();
    state.heldPage.reset();
    state.flash.reset();
    auto current = globalRegistry.current_page.lock();
    // With no page on show the previous page name and params stay as they were, and the empty
    // handle makes bringIn show the new page at once.
    if (!current) {
        return {};
    }
    bool slide = isTrue(params, "slide");
    if (slide) {
        // Held in the router's state, so that the next change can destroy it if this one fails
        // before the slide begins.
        state.heldPage = current;
    } else {
        killGroup(current);
    }
    globalRegistry.current_text_bubble.reset();
    globalRegistry.current_page.reset();
    // An api_call reply reloads a page and isn't a move: after going from town to arena, arena's
    // reply leaves town as the previous page. A back navigation is recorded even when it is such a
    // reply.
    if (!isTrue(params, "api_call") || isTrue(params, "backtracking")) {
        globalRegistry.previous_page_name = globalRegistry.current_page_name;
        globalRegistry.previous_page_params =
            globalRegistry.current_page_params
                ? globalRegistry.current_page_params
                : std::make_shared<nlohmann::json>(nlohmann::json::object());
    }
    return slide ? GroupHandle(current) : GroupHandle();
}

void updateBackStack(const std::string& name, const PageParams& params) {
    if (isTrue(*params, "backtracking")) {
        return;
    }
    auto& stack = globalRegistry.backtrack_registry;
    // With home and arena on the stack and arena as the previous page, opening arena swaps the top
    // entry for one with the new params and the stack stays at two. The check for an empty stack
    // is needed because pop_back on one is undefined.
    if ((name == globalRegistry.previous_page_name || isTrue(*params, "api_call")) &&
        !stack.empty()) {
        stack.pop_back();
    }
    stack.push_back({name, params});
    // Each call pushes one entry at most, so dropping the oldest one is enough to get from six
    // back to five.
    if (stack.size() > kBacktrackLimit) {
        stack.erase(stack.begin());
    }
}

bool keepsModal(const std::string& name) {
    // Has to be asked before current_page_name is set to the new page, or every name would match.
    return name == globalRegistry.current_page_name && GameUtils::PageResultOnShow();
}

void markPageChanged() {
    globalRegistry.page_just_changed = true;
    // This timer is not put in page_timers, as cancelPageHandles would then cancel it and the flag
    // would stay true.
    engine::timer::performWithDelay(
        0, [](const engine::timer::TimerEvent&) { globalRegistry.page_just_changed = false; });
}

// Takes in the old page's slide-out and the flash's timer and fade, so it has to run before the
// new page starts its own.
void cancelPageHandles() {
    globalRegistry.page_transitions.cancelAll(
        [](const auto& handle) { transition::cancel(handle); });
    globalRegistry.page_timers.cancelAll([](const auto& handle) { engine::timer::cancel(handle); });
}

// Has to run before build, since the variables, items and form that a builder registers would
// otherwise be wiped with the old page's.
void tearDownPageState(TearDownOptions options) {
    if (options.closeModal && globalRegistry.modal_mode) {
        if (debug_devmode) {
            print("****Killing modal***");
        }
        GameUtils::KillAllModals();
    }
    runHooks(hooks().onLeave);
    GameUtils::ToggleActivityIndicator(false);
    // Typing during the slide would otherwise still reach the old page's field.
    closeTextField();
    // Cleared after the onLeave hooks, which can still read the old page's variables.
    globalRegistry.registeredPageVariables = PageRecord{};
    globalRegistry.registeredPageItems.clear();
    globalRegistry.form.reset();
    GameUtils::ForgetUnarmedTableScroll();
    if (options.cancelTimers) {
        cancelPageHandles();
    }
}

PageGroup build(RouterState& state, const std::string& name, const PageParams& params) {
    auto it = state.builders.find(name);
    if (it == state.builders.end()) {
        throw std::runtime_error("module 'pages." + name + "' not found");
    }
    // A copy, since the builder may register pages itself.
    PageBuilder builder = it->second;
    // The builder may start a change of its own, so the result goes through keepBuilt before it is
    // shown.
    return builder(params);
}

bool keepBuilt(const RouterState& state, unsigned long serial, const std::string& name,
               const PageGroup& page) {
    // Tested before the missing group, so a builder that handed over to another page may return no
    // group without an error.
    if (state.changes != serial) {
        killGroup(page.group);
        return false;
    }
    if (!page.group || !page.group->alive()) {
        throw std::logic_error("page '" + name + "' built no page group");
    }
    return true;
}

void showFlash(RouterState& state, const std::string& name, const nlohmann::json& params) {
    if (name == globalRegistry.previous_page_name || isTrue(params, "api_call")) {
        return;
    }
    // For arena this is images/menu_pages/flash_arena_bg.jpg; a page without such an image simply
    // shows no flash.
    const std::string path = "images/menu_pages/flash_" + name + "_bg.jpg";
    if (!display::imageExists(path)) {
        return;
    }
    // The image has no parent group, so it doesn't go away with the page; state.flash lets
    // leaveCurrentPage destroy it.
    auto image = display::newImage(nullptr, path);
    image->setAnchor(0, 0);
    image->setPosition(0, 0);
    // Guards the division. One factor for both axes keeps the proportions: an image 640 wide in a
    // game 320 wide is scaled by 0.5.
    if (image->width() > 0) {
        double scale = gameWidth() / image->width();
        image->setScale(scale, scale);
    }
    runHooks(hooks().onFlashShown);
    state.flash = image;
    display::Handle<display::Image> flash = image;
    auto fade = [flash](const engine::timer::TimerEvent&) {
        auto image = flash.lock();
        if (!image) {
            return;
        }
        // The fade begins after the 500 ms hold and takes 500 ms more, so the flash is gone after
        // about one second.
        globalRegistry.page_transitions.set(
            "flash_transition",
            transition::to(image,
                           {.alpha = 0, .time = kFlashFadeMs, .onComplete = [](display::Object& o) {
                                killGroup(o.shared_from_this());
                                // With a modal open the hooks are skipped for this flash, not put
                                // off until the modal closes.
                                if (!globalRegistry.modal_mode) {
                                    runHooks(hooks().onFlashGone);
                                }
                            }}));
    };
    globalRegistry.page_timers.set("flash_timer",
                                   engine::timer::performWithDelay(kFlashHoldMs, fade, 1, image));
}

void addBackdrop(display::Group& page) {
    // Seeded once and kept, so each page takes the next numbers of the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    // Drawn as int because the standard distribution doesn't support 8-bit types; 25 of 255 keeps
    // each channel dark.
    std::uniform_int_distribution<int> channel(0, 25);
    auto& stage = display::stage();
    auto backdrop = display::newRect(&page, 0, 0, stage.contentWidth(), stage.contentHeight());
    auto shade = [&] { return static_cast<std::uint8_t>(channel(generator)); };
    backdrop->setFillColor({shade(), shade(), shade(), 50});
    // Returning true marks the event as handled, so it doesn't go on to whatever lies beneath the
    // page.
    auto swallow = [](const display::TouchEvent&) { return true; };
    backdrop->addEventListener("tap", swallow);
    backdrop->addEventListener("touch", swallow);
    // A new rectangle lands in front of the page's existing content and would cover it.
    backdrop->toBack();
}

std::shared_ptr<display::Group> addAprons(display::Group& page, ApronOptions options) {
    const auto& make = hooks().makeAprons;
    // Without the hook an empty group stands in, so the steps that follow need no special case.
    auto aprons = make ? make() : display::newGroup();
    aprons->setVisible(options.atOnce);
    page.insert(aprons);
    // Null tells bringIn that nothing is left to show.
    return options.atOnce ? nullptr : aprons;
}

void addTutorial(const PageGroup& page) {
    if (GameUtils::ActivityIndicatorStatus() || user::info.is_null() ||
        page._tutorial_not_allowed) {
        return;
    }
    // The tutorial finds the list it may scroll through the page group, also after a bubble.
    if (auto scrollGroup = page.scroll_group.lock()) {
        page.group->setRef("scroll_group", scrollGroup);
    }
    // Runs after the ref is set, since the hooks look for the list through the page group.
    runHooks(hooks().onShown, page);
}

// Needs options.goHome to be set, as it is called without a check. Home opens after 500 ms of
// delay and 1100 ms of fading, 1.6 seconds in all.
void addFadeHome(const std::shared_ptr<display::Group>& page, FadeHomeOptions options) {
    auto& stage = display::stage();
    auto cover = display::newRect(page.get(), 0, 0, options.width.value_or(stage.contentWidth()),
                                  options.height.value_or(stage.contentHeight()));
    cover->setFillColor({0, 0, 0, 255});
    // Starts fully transparent, so the page stays visible during the delay.
    cover->setAlpha(0);
    GroupHandle faded = page;
    auto fade = transition::to(
        cover, {.alpha = 1,
                .time = kFadeHomeMs,
                .delay = kFadeHomeDelayMs,
                .onComplete = [faded, goHome = std::move(options.goHome)](display::Object&) {
                    // A page left while it faded (it may still be sliding out) keeps the
                    // player where they went.
                    auto page = faded.lock();
                    if (page && page == globalRegistry.current_page.lock()) {
                        goHome();
                    }
                }});
    // goHome is called only when the fade completes, so cancelling it also keeps the player on the
    // page.
    cover->addEventListener("tap", [fade](const display::TouchEvent&) {
        transition::cancel(fade);
        return true;
    });
}

void bringIn(RouterState& state, const std::shared_ptr<display::Group>& page,
             const GroupHandle& old, const std::shared_ptr<display::Group>& aprons,
             SlideOptions options) {
    state.heldPage = old;
    // The slide-in ends where the page stands when it starts, so the resting place has to be set
    // first.
    if (options.restX) {
        page->setX(*options.restX);
    }
    // The old page may have been destroyed since it was left; the new one is then shown at once,
    // as if there had been none.
    if (auto replaced = old.lock()) {
        state.slideIn = slideIn(page, replaced, aprons,
                                options.width.value_or(display::stage().contentWidth()));
    } else {
        showAprons(aprons);
    }
}

}  // namespace GamePages::steps
