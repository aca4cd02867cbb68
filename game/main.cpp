#include "main.hpp"

#include "ads/ads.hpp"
#include "ads/offerwall.hpp"
#include "chat.hpp"
#include "engine/runtime.hpp"
#include "lib-debug.hpp"
#include "lib-game-utils/item-rows.hpp"
#include "lib-game-utils/purchase-prompt.hpp"
#include "lib/appstate.hpp"
#include "lib/exception-handler.hpp"
#include "lib/facebook-utils.hpp"
#include "lib/pages.hpp"
#include "lib/tableView.hpp"
#include "lib/tap-tester.hpp"
#include "model-content.hpp"
#include "model-user.hpp"
#include "model-user/account.hpp"
#include "startup.hpp"

GlobalRegistry globalRegistry;

std::string device_id;
std::optional<std::string> notification_token;
std::optional<std::string> j_mac_address;
std::optional<std::string> j_udid;
std::optional<std::string> j_vendor_id;
std::optional<std::string> j_advertiser_id;

void createRegistry() {
    globalRegistry = GlobalRegistry{};
    // Before the first page an empty page is on show, so the first change has one to destroy.
    if (engine::hasRuntime()) {
        globalRegistry.current_page = engine::display::newGroup();
    }
}

void resetGameGlobals() {
    GamePages::resetPages();
    createRegistry();
    tableView::reset();
    resetDebugSwitches();
    resetAppstate();
    user::reset();
    user::resetCreditRetries();
    Chat::load();
    GameContent::info = nullptr;
    device_id.clear();
    notification_token.reset();
    j_mac_address.reset();
    j_udid.reset();
    j_vendor_id.reset();
    j_advertiser_id.reset();
    resetExceptionHandler();
    startup::reset();
    TapTester::reset();
    FacebookUtils::reset();
    GameUtils::resetItemRows();
    GameUtils::EndPurchaseWait();
    ads::reset();
    offerwall::reset();
}
