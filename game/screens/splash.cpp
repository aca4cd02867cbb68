/*
 * Loads the game as a chain of page visits: each visit picks one step from what is already there,
 * and the end of that step opens the page again. splash shows the status and picks the step, while
 * LoadingStepAction packs the work into a function that the page hands over as its
 * loadingCallback. Progress is kept in user::info, GameContent::info and two flags of
 * globalRegistry, so a step has to leave its mark there before it hands on, or the next visit
 * picks it again. The params carry the status line and the count of failed content fetches.
 */
#include "screens/splash.hpp"

#include <algorithm>
#include <cmath>

#include "chat.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/lib-content.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/store.hpp"
#include "runtime/registry.hpp"

namespace GamePages {
namespace {

constexpr double kFirstRetryMs = 2000;
constexpr double kLongestRetryMs = 30000;

void openSplash(nlohmann::json params) {
    ChangePage("splash", std::make_shared<nlohmann::json>(std::move(params)));
}

void fetchContent(int failures, const LoadingDriver& driver) {
    // The callbacks hold copies of the driver's functions, because the reply can come after the
    // driver itself is gone.
    GameContent::GetContent(
        user::info, false,
        [failures, handOn = driver.handOn] {
            nlohmann::json next = {{"status", "Storing Content"}};
            // The callback can run with the record still null. The next visit then picks the
            // content step again, and the raised count makes it wait first.
            if (GameContent::info.is_null()) {
                next["content_failures"] = failures + 1;
            }
            handOn(std::move(next));
        },
        driver.contentFailed);
}

// A failed fetch waits before the next, so a server in trouble is not asked again and again.
void fetchContentAfterWait(int failures, const LoadingDriver& driver) {
    double delay = ContentRetryDelayMs(failures);
    if (delay <= 0) {
        fetchContent(failures, driver);
        return;
    }
    // The timer's function copies the driver too, since the one splash passes is a temporary that
    // does not outlive the building of the page.
    globalRegistry.page_timers.set("contentRetry",
                                   engine::timer::performWithDelay(
                                       delay, [failures, driver](const engine::timer::TimerEvent&) {
                                           fetchContent(failures, driver);
                                       }));
}

// The unreadable file is kept, so the account id it holds is never lost; the new database is
// empty, which leads to the sign-up page, where the player can also log in.
void showUnreadableUser(nlohmann::json params) {
    GameUtils::ShowConfirmationModal(
        "Saved Account Unreadable",
        "The account saved on this device cannot be read. Start anew to sign up or log in; the "
        "unreadable file is kept.",
        "Start Anew",
        [params = std::move(params)](const engine::display::TouchEvent&) {
            GameUtils::KillModal();
            // The file has to be set aside before the splash opens again, or the next visit would
            // read the same file and end at this box once more.
            print("The user database is set aside as " + dbBase::setAside(dbBase::user_path()));
            openSplash(params);
        },
        {.close = false});
}

// The disk is at fault, not the account: nothing is set aside, and Retry tries again once the
// player has made room or mended the folder.
void showDiskTrouble(LoadingStep step, nlohmann::json params) {
    const bool noSpace = step == LoadingStep::NoSpace;
    GameUtils::ShowConfirmationModal(
        noSpace ? "Not Enough Space" : "Cannot Save",
        noSpace ? "Not enough space to save the game. Free some space on this device, then retry."
                : "The game cannot save its files. Check that its folder can be written, then "
                  "retry.",
        "Retry",
        [params = std::move(params)](const engine::display::TouchEvent&) {
            GameUtils::KillModal();
            // The next visit chooses its step afresh, so the read or write that failed is tried
            // again with the same params.
            openSplash(params);
        },
        {.close = false});
}

// Both callers first check isDiskError(); a cause other than NoSpace is then reported as NoAccess.
LoadingStep diskStep(const dbBase::Error& error) {
    return error.cause() == dbBase::Cause::NoSpace ? LoadingStep::NoSpace : LoadingStep::NoAccess;
}

void storeContent(const nlohmann::json& params, const std::function<void(nlohmann::json)>& handOn) {
    try {
        ContentUtils::StoreContentFetch([handOn] {
            // The flag goes up before the hand-on, because ChooseLoadingStep would otherwise pick
            // the store step again.
            globalRegistry.content_stored = true;
            handOn({{"status", "Updating images"}});
        });
    } catch (const dbBase::Error& e) {
        // An error that is not the disk's passes on to the caller, since neither of the disk
        // messages would fit it.
        if (!e.isDiskError()) {
            throw;
        }
        print(std::string("The content database cannot be written: ") + e.what());
        showDiskTrouble(diskStep(e), params);
    }
}

bool landscape() {
    // Anything but the two landscape values counts as not landscape.
    const std::string orientation = engine::system::current().orientation();
    return orientation == "landscapeLeft" || orientation == "landscapeRight";
}

void finish() {
    const std::string target = LoadingTarget();
    // Chat starts only on the way to home; a player sent to sign up has none yet. The orientation
    // is synced before ChangePage, so home is built afterwards.
    if (target == "home") {
        Chat::init();
        Chat::show();
        if (landscape()) {
            syncConfigOrientation();
        }
    }
    ChangePage(target);
}

}  // namespace

std::function<void()> LoadingStepAction(LoadingStep step, const nlohmann::json& params,
                                        const LoadingDriver& driver) {
    // The returned functions run after this call has ended, so each captures copies of the params
    // and driver functions it needs and no references.
    switch (step) {
        case LoadingStep::SignUp:
            return [] { ChangePage("new_user"); };
        case LoadingStep::Player:
            return [handOn = driver.handOn] {
                user::getUser(device_id, [handOn] { handOn({{"status", "Loading Content"}}); });
            };
        case LoadingStep::Content: {
            int failures = static_cast<int>(num(field(params, "content_failures")));
            return [failures, driver] { fetchContentAfterWait(failures, driver); };
        }
        case LoadingStep::Store:
            return [params, handOn = driver.handOn] { storeContent(params, handOn); };
        case LoadingStep::Images:
            return [reopen = driver.reopen] {
                GameContent::UpdateImages([reopen] {
                    globalRegistry.images_updated = true;
                    GameUtils::SetSplash(false, "");
                    reopen({{"status", "Unlocking gates"}});
                });
            };
        case LoadingStep::UnreadableUser:
            return [params] { showUnreadableUser(params); };
        case LoadingStep::NoSpace:
        case LoadingStep::NoAccess:
            return [step, params] { showDiskTrouble(step, params); };
        case LoadingStep::Finish:
            // The finishing step leaves the switch and gets the function returned below it.
            break;
    }
    return finish;
}

void EndLoadingPicture() {
    GameUtils::SetSplash(false, "");
    GameUtils::ToggleActivityIndicator(false);
}

// The order of the tests is the order of the chain, as each step builds on the one before. With a
// stored account and no failures the visits run Player, Content, Store, Images, Finish.
LoadingStep ChooseLoadingStep() {
    if (!records::readPlayerArrival(user::info).known) {
        try {
            // The row is read just while the player is unknown; later visits skip the database. An
            // empty row means that no account is stored here.
            user::stored_user = user::getDBUser();
        } catch (const dbBase::Error& e) {
            print(std::string("The user database cannot be used: ") + e.what());
            return e.isDiskError() ? diskStep(e) : LoadingStep::UnreadableUser;
        }
        return user::stored_user.empty() ? LoadingStep::SignUp : LoadingStep::Player;
    }
    if (GameContent::info.is_null()) {
        return LoadingStep::Content;
    }
    if (!globalRegistry.content_stored) {
        return LoadingStep::Store;
    }
    return globalRegistry.images_updated ? LoadingStep::Finish : LoadingStep::Images;
}

std::string LoadingTarget() {
    const records::PlayerArrival arrival = records::readPlayerArrival(user::info);
    if (!user::info.is_object() || arrival.user_name == "") {
        return "new_user";
    }
    return "home";
}

double ContentRetryDelayMs(int failures) {
    if (failures <= 0) {
        return 0;
    }
    // One failure gives 2000 ms, four give 16000, and five would give 32000 and are held to 30000.
    // The power is a double, so a large count cannot overflow and simply stays at the limit.
    return std::min(kLongestRetryMs, kFirstRetryMs * std::pow(2.0, failures - 1));
}

PageGroup splash(const PageParams& params) {
    const auto& status = field(*params, "status");
    // The first visit may bring no status, and the default names the player step.
    GameUtils::SetSplash(true, status.is_string() ? status.get<std::string>() : "Loading user");
    PageGroup page{.group = engine::display::newGroup()};
    LoadingStep step = ChooseLoadingStep();
    if (step == LoadingStep::Finish) {
        // This must follow SetSplash(true) above, which would otherwise put the picture up again.
        EndLoadingPicture();
    }
    page.loadingCallback =
        LoadingStepAction(step, *params, {.handOn = openSplash, .reopen = openSplash});
    return page;
}

}  // namespace GamePages
