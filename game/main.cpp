/*
 * Puts the game's global state back to its start by calling each module's own reset in turn,
 * clearing the device identifiers directly, and installing the start-up hooks last.
 */
#include "main.hpp"

#include "ads/ads.hpp"
#include "chat.hpp"
#include "engine/runtime.hpp"
#include "kit/item-rows.hpp"
#include "kit/purchase-prompt.hpp"
#include "kit/tableView.hpp"
#include "models/facebook-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/account.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/profile.hpp"
#include "runtime/appstate.hpp"
#include "runtime/exception-handler.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/offerwall.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "runtime/tap-tester.hpp"
#include "startup.hpp"

void resetGameGlobals() {
    // Must come before createRegistry: it cancels the page timers and transitions through the
    // handles held in globalRegistry, and a fresh registry would no longer have those handles to
    // cancel.
    GamePages::resetPages();
    createRegistry();
    tableView::reset();
    resetDebugSwitches();
    resetAppstate();
    user::reset();
    user::resetCreditRetries();
    user::resetNotificationSends();
    Chat::load();
    GameContent::reset();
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
    startup::installHooks();
}
