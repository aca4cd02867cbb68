#include "startup.hpp"

#include <cstdio>
#include <cstdlib>

#include "ads/ads.hpp"
#include "chat.hpp"
#include "engine/alert.hpp"
#include "engine/display.hpp"
#include "engine/files.hpp"
#include "engine/runtime.hpp"
#include "engine/status_bar.hpp"
#include "engine/store.hpp"
#include "engine/system.hpp"
#include "engine/timer.hpp"
#include "kit/dialogs.hpp"
#include "kit/fight-details.hpp"
#include "kit/item-rows.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/lib-tutorial.hpp"
#include "kit/purchase-prompt.hpp"
#include "kit/tableView.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-user/account.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/device-id.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/memory_debug.hpp"
#include "runtime/page-hooks.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/server/servercommunication-utils.hpp"
#include "runtime/tap-tester.hpp"

namespace startup {

std::vector<CustomEventRecord> customEventDispatcher;

namespace {

std::vector<int> listeners;
engine::timer::TimerHandle tickTimer;

void listen(const std::string& name, engine::events::Listener listener) {
    listeners.push_back(engine::events::addEventListener(name, std::move(listener)));
}

std::optional<std::string> optionalText(const engine::events::Event& event, const char* key) {
    const auto& value = field(event, key);
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

void onUidInfo(const engine::events::Event& event) {
    if (debug_system_info) {
        dump(event, "EEE");
    }
    j_mac_address = optionalText(event, "mac_address");
    j_udid = optionalText(event, "udid");
}

void onSystem(const engine::events::Event& event) {
    fxpcall([&] {
        if (field(event, "type") == "applicationResume" &&
            !globalRegistry.active_fetches.contains("get_user")) {
            user::getUser(device_id, user::updateStats, true);
        }
    });
}

void onNotification(const engine::events::Event& event) {
    fxpcall([&] {
        if (auto token = optionalText(event, "token")) {
            notification_token = token;
        }
        if (field(event, "type") == "remote") {
            engine::native::showAlert("Alert", textForm(field(event, "alert")), {"OK"});
        }
    });
}

bool isLandscape(const std::string& o) {
    return o == "landscapeLeft" || o == "landscapeRight";
}
bool isPortrait(const std::string& o) {
    return o == "portrait" || o == "portraitUpsideDown";
}

// The platform's store: Apple's when offered, else Google's, which then restores.
void initStore() {
    auto* store = engine::store::current();
    if (store == nullptr) {
        return;
    }
    for (const char* name : {"apple", "google"}) {
        if (store->isAvailable(name)) {
            store->init(name, user::transactionCallback);
            if (std::string(name) == "google") {
                store->restore();
            }
            return;
        }
    }
}

}  // namespace

void tick() {
    if (debug_console_mode) {
        std::fflush(stdout);
    }
    if (debug_memory) {
        memoryDebug::updateMemoryTexts();
    }
    std::erase_if(customEventDispatcher,
                  [](const CustomEventRecord& r) { return r.displayObject == nullptr; });
    for (const auto& record : std::vector<CustomEventRecord>(customEventDispatcher)) {
        record.displayObject->dispatch({{"name", record.name}});
    }
}

// The orientation's working, on the console while debug_system_info is on.
void orientationNote(const std::string& line) {
    if (debug_system_info) {
        print(line);
    }
}

void onOrientation(const engine::events::Event& event) {
    const std::string type = event.value("type", "");
    auto& stage = engine::display::stage();
    orientationNote(engine::system::current().orientation());
    if (debug_system_info) {
        printSystemInfo();
    }
    if (type == "faceUp" || type == "faceDown") {
        orientationNote("SKIP ORIENT***************");
        return;
    }
    if (!canLandscape(true)) {
        orientationNote("CANT LANDSCAPE");
        return;
    }
    if (globalRegistry.current_orientation == type) {
        orientationNote("SAME ORIENTATION");
        return;
    }
    const std::string device = engine::system::current().orientation();
    bool swap = false;
    if (isLandscape(device) && stage.contentHeight() > stage.contentWidth()) {
        orientationNote("height/width PATCH - landscape");
        swap = true;
    } else if (isPortrait(device) && stage.contentHeight() < stage.contentWidth()) {
        orientationNote("height/width PATCH - portrait");
        swap = true;
    }
    if (swap) {
        orientationNote("SWAPPING H/W");
        stage.setContentSize(stage.contentHeight(), stage.contentWidth());
    }
    globalRegistry.current_orientation = type;
    if (Chat::is_initialized()) {
        orientationNote("onOrientationEvent - Chat init'ing");
        Chat::init(true);
    } else if (isLandscape(device)) {
        Chat::init(true);
    }
    tableView::init();
    if (debug_system_info) {
        dump(gameWidth(), "config sync");
    }
    if (globalRegistry.orientation_init || isLandscape(device)) {
        syncConfigOrientation();
    }
    globalRegistry.orientation_init = true;
    GamePages::ChangePage(globalRegistry.current_page_name, globalRegistry.current_page_params);
}

namespace {

// The chat leaves its room for the indicator strip on each page change and steps aside for a
// page's flash; the aprons and the tutorial's next step come up with each page.
GamePages::Hooks pageHooks() {
    return {
        .onLeave = {[] {
            if (Chat::is_enabled_on_platform() && !Chat::is_split_screen()) {
                Chat::switch_to_msg_indicators();
            }
        }},
        .onFlashShown = {[] { Chat::toggle_indicators(false); }},
        .onFlashGone = {[] { Chat::toggle_indicators(true); }},
        .makeAprons = GameUtils::GetScreenAprons,
        .onShown = {[](const GamePages::PageGroup& page) {
            if (auto bubble = TutorialUtils::GetTutorial(page.group)) {
                page.group->insert(bubble);
            }
        }},
    };
}

// The chat comes up after the player fetch, follows its settings and leaves with the account; a
// fetch keeps the device id the server accepted; a store transaction ends the purchase prompt's
// wait; the kit draws the model's prompts, reply and beginner's progress.
user::Hooks userHooks() {
    return {
        .afterFetch = {[] {
            keepAcceptedDeviceId(device_id);
            if (!Chat::is_initialized()) {
                Chat::init();
            }
        }},
        .onChatToggled = {[](bool on) {
            Chat::init();
            if (on && Chat::is_hidden()) {
                Chat::show();
            }
        }},
        .onSignOut = {Chat::hide},
        .onTransaction = {GameUtils::EndPurchaseWait},
        .coversHome = {[] { return !Chat::is_split_screen() && Chat::is_displaying_chatroom(); }},
        .showTroubles =
            [](const std::string& text, std::function<void()> retry) {
                GameUtils::ShowConfirmationModal(
                    "Connection Troubles", text, "Retry",
                    [retry = std::move(retry)](const engine::display::TouchEvent&) { retry(); },
                    {.close = false});
            },
        .askToLogIn =
            [](const std::string& name, const std::string& why) {
                GameUtils::ShowLoginModal({.truecenter = true, .username = name, .why = why});
            },
        .replyBubble = GameUtils::AppendReplyBubble,
        .beginnerProgress =
            [] {
                return GameUtils::ShowBeginnerModeProgress(
                    {.title_color = cl_black, .text_color = cl_black});
            },
    };
}

}  // namespace

void installHooks() {
    GamePages::hooks() = pageHooks();
    user::hooks() = userHooks();
    GameUtils::RegisterOverlayDrawers();
    ServerCommunicationUtils::installErrorReports();
}

bool main() {
    GamePages::ChangePage(
        "splash", std::make_shared<nlohmann::json>(nlohmann::json{{"status", "Loading Trinkle"}}));
    customEventDispatcher.push_back({"customevents", &engine::runtime().events()});
    listen("customevents", [](const engine::events::Event&) { fxpcall(user::updateTimers); });
    return true;
}

void start(const Options& options) {
    // 1-5: status bar, debug switches, configuration (the addresses are fixed now), the
    // developer file, which may change debug switches only, and the performance meter.
    engine::native::setStatusBar(engine::native::StatusBar::Hidden);
    resetDebugSwitches();
    loadConfig(options.settings);
    loadDeveloperModule(options.developerFile);
    if (debug_leaks) {
        memoryDebug::startPerformanceMeter();
    }
    // 6-8: the list view's screen sizes, the device id, error capture, the databases' home.
    tableView::init();
    auto& device = engine::system::current();
    device_id = restoredDeviceId();
    installExceptionHandler();
    dbBase::setDocumentsDirectory(engine::files::current().documents());
    // The chat lays itself out from the configuration's screen sizes.
    Chat::load();
    installHooks();
    // The offer-wall launcher and the ads provider are ready when first asked; the mediation
    // fetches its configuration now, and the analytics plug-in hears its messages.
    ads::start();
    ads::startAnalytics();
    // The kit's rows call up into the models.
    GameUtils::rowLinks().isSpecial = GameTrinkle::isSpecial;
    GameUtils::rowLinks().rakkleFly = user::rakkleFly;
    GameUtils::rowLinks().ShowFacebookPostingModal = GameUtils::ShowFacebookPostingModal;
    // 10-11: the census, the native identifiers, the random generator.
    if (debug_memory) {
        memoryDebug::load();
    }
    listen("uid_info", onUidInfo);
    j_vendor_id = device.profile().vendorId;
    j_advertiser_id = device.profile().advertisingId;
    std::srand(static_cast<unsigned>(engine::runtime().clock().osTime()));
    if (debug_taptester) {
        TapTester::init();
    }
    // 14-19: push, memory warnings, the system information, the registry with the memory
    // texts, the one-second tick, resume and orientation, the font names.
    listen("notification", onNotification);
    listen("memoryWarning",
           [](const engine::events::Event&) { print("memory warning received!"); });
    if (debug_system_info) {
        printSystemInfo();
    }
    customEventDispatcher.clear();
    createRegistry();
    if (debug_memory) {
        memoryDebug::createMemoryTexts();
    }
    tickTimer = engine::timer::performWithDelay(
        1000, [](const auto&) { tick(); }, 0);
    listen("system", onSystem);
    listen("orientation",
           [](const engine::events::Event& e) { fxpcall([&] { onOrientation(e); }); });
    if (debug_fonts) {
        printFontNames();
    }
    // 20-21: the store, then main().
    initStore();
    std::fflush(stdout);
    fxpcall([] { main(); });
}

void reset() {
    for (int id : listeners) {
        engine::events::removeEventListener(id);
    }
    listeners.clear();
    engine::timer::cancel(tickTimer);
    customEventDispatcher.clear();
}

}  // namespace startup
