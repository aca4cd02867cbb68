// The player fetch's failures keep the account and its local row: only a refusal that says the
// account is unknown signs the device out.
#include "models/model-user/model-user.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/secure.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/device-id.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

const char* const kReconnect = "Please connect to the internet, or try again in a few moments";

// A reply that the fetch accepts, made of the three parts user, user_data and unread_messages.
// Tests take a part away or pass another name to see whether anything of a reply was taken.
json fetched(const std::string& name) {
    return {{"success", 1},
            {"data",
             {{"user", {{"id", 1}, {"user_name", name}}},
              {"user_data", {{"id", 1}, {"user_name", name}}},
              {"unread_messages", json::array()}}}};
}

// A device signed in as player 1, on home.
class FetchOutcome : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The options are passed on so that the development server's fixture can share this set-up.
    // The row is stored while user::info holds the player, so memory and device agree on id 1
    // before any test begins.
    explicit FetchOutcome(testsupport::ScreenOptions options = {})
        : ScreenFixture(std::move(options)) {
        stubPages({"home", "new_user"});
        user::info = {{"id", 1}, {"user_name", "mira"}, {"data", {{"user_name", "mira"}}}};
        user::storeUserInDB();
        GamePages::ChangePage("home");
        harness().advance(1000);
    }

    // The account has to survive in both places, the row and user::info, and the page has to stay.
    // The flag is checked as well, because a later getUser would join a fetch still marked as
    // running instead of sending its own.
    void expectAccountKept() {
        EXPECT_EQ(user::getDBUser()["id"], 1);
        EXPECT_EQ(user::info["id"], 1);
        EXPECT_EQ(globalRegistry.current_page_name, "home");
        EXPECT_FALSE(globalRegistry.active_fetches.contains("get_user"));
    }
};

TEST_F(FetchOutcome, AFailureThatIsNotAnUnknownAccountKeepsItAndOffersRetry) {
    struct Case {
        const char* name;
        json payload;
        const char* shown;
    };
    // Still carries the name "wren" and success 1, so a name that stays "mira" proves that an
    // incomplete record is dropped whole and not merged in part.
    json noPlayer = fetched("wren");
    noPlayer["data"].erase("unread_messages");
    // The two refusals with a text show that text; the other four cases fall back to kReconnect.
    // The second one has the words of an unknown account but not the account_unknown member, and
    // so must not sign the device out.
    const Case cases[] = {
        {"a refusal of its own", {{"success", 0}, {"error", "Database busy"}}, "Database busy"},
        {"a refusal whose text alone names the account",
         {{"success", 0}, {"error", "Unknown user"}},
         "Unknown user"},
        {"a refusal without a text", {{"success", 0}}, kReconnect},
        {"a reply without success", {{"data", fetched("wren")["data"]}}, kReconnect},
        {"a success without a whole player", noPlayer, kReconnect},
        {"a success whose data is no record", {{"success", 1}, {"data", "wren"}}, kReconnect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer("api/get_user", c.payload);
        user::getUser(device_id);
        harness().advance(20);

        expectAccountKept();
        EXPECT_EQ(user::info["user_name"], "mira");
        EXPECT_NE(harness().findText("Connection Troubles"), nullptr);
        EXPECT_TRUE(showing(c.shown));
        auto retry = harness().findText("Retry");
        ASSERT_NE(retry, nullptr);

        // The good reply has to be in place before the tap, since Retry sends the next fetch. Its
        // success also shows that the failure left nothing behind that blocks a new one.
        answer("api/get_user", fetched("wren"));
        harness().tap(retry);
        harness().advance(20);
        EXPECT_FALSE(globalRegistry.modal_mode);
        EXPECT_EQ(user::info["user_name"], "wren");
        // The retry took wren's record. The name goes back so that the next case can again tell a
        // kept record from a replaced one.
        user::info["user_name"] = "mira";
        harness().advance(1000);  // no double tap with the next case's
    }
}

TEST_F(FetchOutcome, AQuietRefusalShowsNothingKeepsTheAccountAndRestartsItsAge) {
    // An age far in the past, so that the current time found at the end can only have been set by
    // the refused fetch.
    user::info["last_update"] = 5;
    answer("api/get_user", {{"success", 0}, {"error", "Database busy"}});
    // The last argument, false, makes the fetch a quiet one, which must not open a dialog even
    // though the refusal carries a text.
    user::getUser(device_id, {}, false);
    harness().advance(20);

    expectAccountKept();
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_EQ(user::info["last_update"], adjusted_os_time());
}

// Said of the very id the server accepted from this device, the account is gone. Said of another
// (the device's own was lost or made anew), the saved account stays for the log-in.
TEST_F(FetchOutcome, ARefusalThatSaysTheAccountIsUnknownSignsOutOnlyAnAcceptedId) {
    struct Case {
        const char* name;
        const char* accepted;  // the id the server accepted from this device, "" for none
        bool saved;            // a local row holds the account
        bool signedOut;
    };
    // The device's id is "this-device" in every case. Where the accepted id is "a-lost-device" or
    // none, a saved row is kept and the log-in dialog opens. In the last case no id was accepted
    // either, but there is no row to keep, so it ends like a plain sign-out.
    const Case cases[] = {
        {"the accepted id", "this-device", true, true},
        {"an id made after the accepted one was lost", "a-lost-device", true, false},
        {"an id never accepted", "", true, false},
        {"no saved account", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The accepted id lies in the secure store and would carry over from the case before, so
        // it is removed before this case's own is kept.
        engine::secure::current().remove("accepted_device_id");
        keepAcceptedDeviceId(c.accepted);
        device_id = "this-device";
        user::info = {{"id", 1}, {"user_name", "mira"}, {"data", {{"user_name", "mira"}}}};
        // Both arms of the conditional need the same type, so the result of clearDBUser is cast to
        // void.
        c.saved ? user::storeUserInDB() : static_cast<void>(user::clearDBUser());
        answer("api/get_user",
               {{"success", 0}, {"error", "Unknown user"}, {"account_unknown", true}});
        user::getUser(device_id);
        harness().advance(20);

        // The page and the emptied user::info are the same for every outcome; only the row and the
        // dialog tell a sign-out from a kept account.
        EXPECT_EQ(globalRegistry.current_page_name, "new_user");
        EXPECT_TRUE(user::info.is_null());
        // The row is also empty when none was stored to begin with, hence the first half of the
        // condition.
        EXPECT_EQ(user::getDBUser().empty(), !c.saved || c.signedOut);
        EXPECT_EQ(globalRegistry.modal_mode, !c.signedOut) << "the log-in dialog";
        if (!c.signedOut) {
            // The kept account's name is already filled in, although user::info no longer holds
            // it.
            EXPECT_EQ(formText("username_login"), "mira");
            EXPECT_TRUE(showing("This device is no longer signed in to your account."));
        }
        // The log-in dialog of a kept account would otherwise still be up when the next case
        // checks modal_mode.
        GameUtils::KillModal();
        GamePages::ChangePage("home");
        harness().advance(1000);
    }
}

// The development server's refusals read the same way.
class FetchOutcomeOnDevServer : public FetchOutcome {
  protected:
    // The accepted id is the device's own, so a refusal for an unknown account does sign out here
    // and the kept case cannot pass for lack of an accepted id.
    FetchOutcomeOnDevServer() : FetchOutcome({.devServer = true}) {
        device_id = "drossmoor-dev-device";
        keepAcceptedDeviceId(device_id);
    }
};

TEST_F(FetchOutcomeOnDevServer, OnlyAnUnknownAccountSignsOut) {
    struct Case {
        const char* name;
        const char* fault;  // "" for none
        int storedId;
        bool signedOut;
    };
    // The first refusal is injected for the stored player 1. The second needs no fault: the server
    // itself refuses id 99.
    const Case cases[] = {
        {"an injected refusal", "kind=error&error=Database%20busy", 1, false},
        {"an id no account has", "", 99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control("/_control/reset");
        if (*c.fault != '\0') {
            control(std::string("/_control/fault?action=api/get_user&count=1&") + c.fault);
        }
        user::info = {{"id", c.storedId}, {"data", {{"user_name", "mira"}}}};
        user::storeUserInDB();
        GamePages::ChangePage("home");
        user::getUser(device_id);
        // The reply comes over a real connection, so the loop runs until the flag is gone instead
        // of for a fixed time.
        ASSERT_TRUE(runUntil([] { return !globalRegistry.active_fetches.contains("get_user"); }));
        harness().advance(20);

        EXPECT_EQ(globalRegistry.current_page_name, c.signedOut ? "new_user" : "home");
        EXPECT_EQ(user::getDBUser().empty(), c.signedOut);
        if (!c.signedOut) {
            EXPECT_TRUE(showing("Database busy"));
        }
        GameUtils::KillModal();
        harness().advance(1000);
    }
}

}  // namespace
