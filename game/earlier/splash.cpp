/*
 * Runs the loading steps behind the splash picture. ShowSplashPage builds the page and starts the
 * first step; handOn then sets doing_callbacks, so that ChangePage shows the status and calls
 * runNextStep instead of building a page, and this repeats from step to step. The flag is cleared
 * again before a step that opens a page or prompt, and before the splash is reopened.
 */
#include "earlier/splash.hpp"

#include <utility>

#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/loose-record.hpp"
#include "screens/splash.hpp"

namespace earlier::GamePages {
namespace {

using ::GamePages::LoadingStep;
using nlohmann::json;

// Declared early because the steps form a loop: stepWork's driver holds handOn, which leads
// through runNextStep back to stepWork.
std::function<void()> stepWork(LoadingStep step, const json& params);

void runNextStep() {
    stepWork(::GamePages::ChooseLoadingStep(), json::object())();
}

void handOn(json params) {
    // Must be set before ChangePage, which would otherwise tear down the splash and build it anew.
    pagesState().doing_callbacks = true;
    ChangePage("splash", std::make_shared<json>(std::move(params)), runNextStep);
}

void reopen(json params) {
    pagesState().doing_callbacks = false;
    ChangePage("splash", std::make_shared<json>(std::move(params)));
}

// Storing goes on only with a content record to store.
void offerContentRetry(const json& reply) {
    ::GameUtils::ShowConfirmationModal("Connection Troubles", user::troubleText(reply), "Retry",
                                       [](const engine::display::TouchEvent&) {
                                           ::GameUtils::KillModal();
                                           stepWork(LoadingStep::Content, json::object())();
                                       },
                                       {.close = false});
}

// A step that opens a page or a prompt, which the router would only intercept while the later
// steps run.
bool opensPage(LoadingStep step) {
    return step == LoadingStep::SignUp || step == LoadingStep::Finish ||
           step == LoadingStep::UnreadableUser || step == LoadingStep::NoSpace ||
           step == LoadingStep::NoAccess;
}

std::function<void()> stepWork(LoadingStep step, const json& params) {
    static const ::GamePages::LoadingDriver driver = {
        .handOn = handOn, .reopen = reopen, .contentFailed = offerContentRetry};
    auto action = ::GamePages::LoadingStepAction(step, params, driver);
    if (!opensPage(step)) {
        return action;
    }
    if (step == LoadingStep::Finish) {
        ::GamePages::EndLoadingPicture();
    }
    // The flag is cleared when the step runs, not when it is wrapped, so the page change inside
    // the action is carried out in full.
    return [action = std::move(action)] {
        pagesState().doing_callbacks = false;
        action();
    };
}

}  // namespace

PageGroup ShowSplashPage(const PageParams& params) {
    const json& status = field(*params, "status");
    ::GameUtils::SetSplash(true, status.is_string() ? status.get<std::string>() : "Loading user");
    PageGroup page{.group = engine::display::newGroup()};
    LoadingStep step = ::GamePages::ChooseLoadingStep();
    auto work = stepWork(step, *params);
    if (opensPage(step)) {
        // The router runs this callback at the end of showing the page, so the step's own page
        // change does not start in the middle of this build.
        page.loadingCallback = std::move(work);
        return page;
    }
    // The request starts within the build, from this page.
    globalRegistry.current_page = page.group;
    work();
    return page;
}

}  // namespace earlier::GamePages
