#include "lib/pages.hpp"

#include <map>
#include <random>
#include <stdexcept>
#include <string_view>

#include "chat.hpp"
#include "engine/guard.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "lib-debug.hpp"
#include "lib-game-utils.hpp"
#include "lib-tutorial.hpp"
#include "lib/general-utils.hpp"
#include "lib/loose-record.hpp"
#include "model-user.hpp"

namespace GamePages {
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

struct Router {
    std::map<std::string, PageBuilder> builders;
    // Counts every change, so a change can tell that another one ran inside its builder.
    unsigned long changes = 0;
    // The old page held for a slide until the slide-in takes it over; one left by a failed
    // change would otherwise stay on the screen for good.
    GroupHandle heldPage;
    // The router's last flash image; a change within its first second cancels its fade.
    display::Handle<display::Image> flash;
};

Router& router() {
    static Router state;
    return state;
}

bool isTrue(const nlohmann::json& params, std::string_view key) {
    return isSet(field(params, key));
}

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

void decideSlide(const std::string& name, nlohmann::json& params) {
    if (name != globalRegistry.current_page_name) {
        params["slide"] = true;
    }
    if (name == "splash") {
        params["slide"] = false;
    }
}

// Takes the page on show off the registry; returns it when it stays up for the slide.
GroupHandle leaveCurrentPage(const nlohmann::json& params) {
    Router& r = router();
    killGroup(r.heldPage.lock());
    killGroup(r.flash.lock());
    r.heldPage.reset();
    r.flash.reset();
    auto current = globalRegistry.current_page.lock();
    if (!current) {
        return {};
    }
    bool slide = isTrue(params, "slide");
    if (slide) {
        r.heldPage = current;
    } else {
        killGroup(current);
    }
    globalRegistry.current_text_bubble.reset();
    globalRegistry.current_page.reset();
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
    if ((name == globalRegistry.previous_page_name || isTrue(*params, "api_call")) &&
        !stack.empty()) {
        stack.pop_back();
    }
    stack.push_back({name, params});
    if (stack.size() > kBacktrackLimit) {
        stack.erase(stack.begin());
    }
}

void printBackStack() {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& entry : globalRegistry.backtrack_registry) {
        entries.push_back({{"page_name", entry.page_name}, {"params", *entry.params}});
    }
    rdump(entries);
}

void cancelPageHandles() {
    globalRegistry.page_transitions.cancelAll(
        [](const auto& handle) { transition::cancel(handle); });
    globalRegistry.page_timers.cancelAll([](const auto& handle) { engine::timer::cancel(handle); });
}

void tearDownPageState() {
    if (globalRegistry.modal_mode) {
        print("****Killing modal***");
        GameUtils::KillModal();
    }
    if (Chat::is_enabled_on_platform() && !Chat::is_split_screen()) {
        Chat::switch_to_msg_indicators();
    }
    GameUtils::ToggleActivityIndicator(false);
    globalRegistry.registeredPageVariables = PageRecord{};
    globalRegistry.form.reset();
    cancelPageHandles();
}

PageGroup build(const std::string& name, const PageParams& params) {
    auto it = router().builders.find(name);
    if (it == router().builders.end()) {
        throw std::runtime_error("module 'pages." + name + "' not found");
    }
    // A copy, since the builder may register pages itself.
    PageBuilder builder = it->second;
    return builder(params);
}

// The flash image lies in front of the new page for half a second, then fades out.
void showFlash(const std::string& name) {
    const std::string path = "images/menu_pages/flash_" + name + "_bg.jpg";
    if (!display::imageExists(path)) {
        return;
    }
    auto image = display::newImage(nullptr, path);
    image->setAnchor(0, 0);
    image->setPosition(0, 0);
    if (image->width() > 0) {
        double scale = display::stage().contentWidth() / image->width();
        image->setScale(scale, scale);
    }
    Chat::toggle_indicators(false);
    router().flash = image;
    display::Handle<display::Image> flash = image;
    auto fade = [flash](const engine::timer::TimerEvent&) {
        auto image = flash.lock();
        if (!image) {
            return;
        }
        globalRegistry.page_transitions.set(
            "flash_transition",
            transition::to(image,
                           {.alpha = 0, .time = kFlashFadeMs, .onComplete = [](display::Object& o) {
                                killGroup(o.shared_from_this());
                                if (!globalRegistry.modal_mode) {
                                    Chat::toggle_indicators(true);
                                }
                            }}));
    };
    globalRegistry.page_timers.set("flash_timer",
                                   engine::timer::performWithDelay(kFlashHoldMs, fade, 1, image));
}

// A faint backdrop of a random dark colour behind the page swallows every tap and touch.
void addBackdrop(display::Group& page) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> channel(0, 25);
    auto& stage = display::stage();
    auto backdrop = display::newRect(&page, 0, 0, stage.contentWidth(), stage.contentHeight());
    auto shade = [&] { return static_cast<std::uint8_t>(channel(generator)); };
    backdrop->setFillColor({shade(), shade(), shade(), 50});
    auto swallow = [](const display::TouchEvent&) { return true; };
    backdrop->addEventListener("tap", swallow);
    backdrop->addEventListener("touch", swallow);
    backdrop->toBack();
}

// The next tutorial step, when one is due on this page and nothing is loading.
void addTutorial(const PageGroup& page) {
    if (GameUtils::ActivityIndicatorStatus() || user::info.is_null() ||
        page._tutorial_not_allowed) {
        return;
    }
    if (auto bubble = TutorialUtils::GetTutorial(page.group)) {
        page.group->insert(bubble);
    }
}

// After half a second the page fades to black and home opens; a tap stops the fade.
void addFadeHome(const std::shared_ptr<display::Group>& page) {
    auto& stage = display::stage();
    auto cover = display::newRect(page.get(), 0, 0, stage.contentWidth(), stage.contentHeight());
    cover->setFillColor({0, 0, 0, 255});
    cover->setAlpha(0);
    GroupHandle faded = page;
    auto fade = transition::to(cover, {.alpha = 1,
                                       .time = kFadeHomeMs,
                                       .delay = kFadeHomeDelayMs,
                                       .onComplete = [faded](display::Object&) {
                                           // A page left while it faded (it may still be sliding
                                           // out) keeps the player where they went.
                                           auto page = faded.lock();
                                           if (page && page == globalRegistry.current_page.lock()) {
                                               ChangePage("home");
                                           }
                                       }});
    cover->addEventListener("tap", [fade](const display::TouchEvent&) {
        transition::cancel(fade);
        return true;
    });
}

// The aprons wait in the page, hidden, and come up in front once the page is in place.
void showAprons(const std::shared_ptr<display::Group>& aprons) {
    aprons->toFront();
    aprons->setVisible(true);
}

// The new page slides in while the old one slides out; the slide-in then destroys the old page.
void slideIn(const std::shared_ptr<display::Group>& page,
             const std::shared_ptr<display::Group>& old,
             const std::shared_ptr<display::Group>& aprons) {
    double width = display::stage().contentWidth();
    double start = GameUtils::CheckSlideLeft() ? -width : width;
    globalRegistry.page_transitions.set("prevPageSlide",
                                        transition::to(old, {.x = -start, .time = kSlideMs}));
    GroupHandle replaced = old;
    // A page destroyed before its slide-in ends takes the page it was replacing with it.
    int hook = page->onDestroy([replaced] { killGroup(replaced.lock()); });
    transition::from(
        page, {.x = start,
               .time = kSlideMs,
               .onComplete = [replaced, hook, held = display::Handle<display::Group>(aprons)](
                                 display::Object& shown) {
                   shown.removeOnDestroy(hook);
                   if (auto aprons = held.lock()) {
                       showAprons(aprons);
                   }
                   killGroup(replaced.lock());
               }});
}

// The name is a copy: callers pass the registry's own current_page_name, which changes here.
void change(std::string name, PageParams params) {
    const unsigned long serial = ++router().changes;
    params = takeParams(std::move(params));
    if (debug_api_urls || debug_devmode) {
        print(name);
    }
    decideSlide(name, *params);
    GroupHandle oldPage = leaveCurrentPage(*params);
    updateBackStack(name, params);
    if (debug_backtrack) {
        printBackStack();
    }
    tearDownPageState();
    globalRegistry.current_page_name = name;
    globalRegistry.current_page_params = params;
    if (debug_devmode) {
        print(name);
    }

    PageGroup page = build(name, params);
    if (router().changes != serial) {
        // A change made inside the builder has shown its own page.
        killGroup(page.group);
        return;
    }
    if (!page.group || !page.group->alive()) {
        throw std::logic_error("page '" + name + "' built no page group");
    }
    if (name != globalRegistry.previous_page_name && !isTrue(*params, "api_call")) {
        showFlash(name);
    }
    addBackdrop(*page.group);
    auto aprons = GameUtils::GetScreenAprons();
    aprons->setVisible(false);
    page.group->insert(aprons);
    addTutorial(page);
    if (page.fade_home) {
        addFadeHome(page.group);
    }
    GameUtils::CleanTempVariables();
    globalRegistry.current_page = page.group;

    router().heldPage.reset();
    if (auto old = oldPage.lock()) {
        slideIn(page.group, old, aprons);
    } else {
        showAprons(aprons);
    }
    if (page.loadingCallback) {
        page.loadingCallback();
    }
}

}  // namespace

void registerPage(const std::string& name, PageBuilder builder) {
    if (!builder) {
        throw std::invalid_argument("page '" + name + "' registered without a builder");
    }
    router().builders[name] = std::move(builder);
}

void ChangePage(const std::string& name, PageParams params) {
    engine::guarded([&] { change(name, std::move(params)); });
}

void resetPages() {
    // The timers and transitions of the page on show would otherwise run on after a reset.
    cancelPageHandles();
    router() = Router{};
}

}  // namespace GamePages
