#include "earlier/pages.hpp"

#include <stdexcept>
#include <utility>

#include "earlier/nav-bar.hpp"
#include "engine/guard.hpp"
#include "engine/web_view.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/page-data.hpp"

namespace earlier::GamePages {
namespace {

namespace steps = ::GamePages::steps;
using GroupHandle = engine::display::Handle<engine::display::Group>;

class Router final : public ::GamePages::Router {
  public:
    Router(PageTable table, RouterProfile profile) : profile_(std::move(profile)) {
        steps::addBuilders(steps_, table);
    }

    void change(const std::string& name, PageParams params) override {
        run(name, std::move(params), {});
    }

    // The name is a copy: callers pass the registry's own current_page_name, which changes here.
    void run(std::string name, PageParams params, const std::function<void()>& callback) {
        params = steps::takeParams(std::move(params));
        if (pagesState().doing_callbacks) {
            intercept(*params, callback);
            return;
        }
        name = resolve(name);
        const unsigned long serial = steps::startChange(steps_);
        GroupHandle oldPage = leave(name, params);
        PageGroup page = build(name, params);
        if (!keepOrBlank(serial, name, page)) {
            return;
        }
        show(name, page, oldPage);
    }

  private:
    // The splash's loading steps run within the page it built first.
    static void intercept(const nlohmann::json& params, const std::function<void()>& callback) {
        if (const auto& status = field(params, "status"); status.is_string()) {
            ::GameUtils::SetSplash(true, status.get<std::string>());
        }
        if (callback) {
            callback();
        }
    }

    // Checked before anything is torn down, so a name without a screen leaves the page on show.
    std::string resolve(const std::string& name) const {
        auto alias = profile_.aliases.find(name);
        std::string page = alias == profile_.aliases.end() ? name : alias->second;
        if (!steps_.builders.contains(page)) {
            throw std::runtime_error("page '" + page + "' has no earlier screen");
        }
        return page;
    }

    GroupHandle leave(const std::string& name, const PageParams& params) {
        steps::decideSlide(name, *params, profile_.slideRule);
        engine::native::cancelWebPopup();
        GroupHandle oldPage = steps::leaveCurrentPage(steps_, *params);
        // A notice or error box stays up over the next page. A dialog closes: its submit would
        // read the form this change drops. The page's timers stop with it, as the live ones do.
        steps::tearDownPageState(
            {.closeModal = globalRegistry.modal_kind == ModalKind::dialog, .cancelTimers = true});
        globalRegistry.current_page_name = name;
        globalRegistry.current_page_params = params;
        return oldPage;
    }

    PageGroup build(const std::string& name, const PageParams& params) {
        if (auto preset = profile_.presets.find(name); preset != profile_.presets.end()) {
            params->update(preset->second);
        }
        return steps::build(steps_, name, params);
    }

    // A builder that made no page leaves an empty one with the tab bar, so the player can go on.
    bool keepOrBlank(unsigned long serial, const std::string& name, PageGroup& page) {
        bool kept = true;
        if (!engine::guarded([&] { kept = steps::keepBuilt(steps_, serial, name, page); })) {
            page = PageGroup{.group = engine::display::newGroup()};
        }
        return kept;
    }

    void show(const std::string& name, const PageGroup& page, const GroupHandle& oldPage) {
        page.group->data()["page_name"] = name;
        steps::addAprons(*page.group, {.atOnce = true});
        renewNavBar(name);
        // The live tutorial: the fixed one is a carried module, which these screens never reach.
        steps::addTutorial(page);
        if (page.fade_home) {
            steps::addFadeHome(page.group, {.width = gameWidth(),
                                            .height = gameHeight(),
                                            .goHome = [] { ::GamePages::ChangePage("home"); }});
        }
        ::GameUtils::CleanTempVariables();
        globalRegistry.current_page = page.group;
        ::GameUtils::RaiseOverlays();
        steps::markPageChanged();
        steps::bringIn(steps_, page.group, oldPage, nullptr,
                       {.width = gameWidth(), .restX = profile_.restX});
        if (page.loadingCallback) {
            page.loadingCallback();
        }
    }

    void renewNavBar(const std::string& name) const {
        if (!profile_.withoutNavBar.contains(name)) {
            killGroup(GameUtils::navBarState().nav_bar.lock());
            GameUtils::SetNavBar();
        }
        if (auto bar = GameUtils::navBarState().nav_bar.lock()) {
            bar->toFront();
        }
    }

    steps::RouterState steps_;
    RouterProfile profile_;
};

}  // namespace

PagesState& pagesState() {
    static PagesState state;
    return state;
}

void UseRouter(PageTable table, RouterProfile profile) {
    ::GamePages::useRouter(std::make_shared<Router>(table, std::move(profile)));
}

void ChangePage(const std::string& name, PageParams params, std::function<void()> callback) {
    engine::guarded([&] {
        auto router = std::dynamic_pointer_cast<Router>(::GamePages::routerInUse());
        if (!router) {
            throw std::logic_error("the earlier screens' router is not in use");
        }
        router->run(name, std::move(params), callback);
    });
}

}  // namespace earlier::GamePages
