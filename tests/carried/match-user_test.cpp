// The match game's player model against a scripted server: the record's rebuild, the fetch, the
// account dialogs' checks and replies, and the social link.
#include "carried/match/lib/user.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/secure.hpp"
#include "engine/system.hpp"
#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/registry.hpp"
#include "tests/carried/match-dialog.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace match = carried::match::user;
using matchtest::dialog;

// Fixture for the player model. Unlike the other match fixtures it signs nobody in: a test that
// needs a record calls overwriteUser() itself, and the rest start without one, as a first launch
// would.
class MatchUser : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    MatchUser() {
        match::reset();
        // Both tokens live in protected storage, which resetting the module is not relied on to
        // empty.
        engine::secure::current().remove("api_token");
        engine::secure::current().remove("facebook_access_token");
        stubPages({"splash", "newuser", "setcategory", "home"});
    }
    ~MatchUser() override { match::reset(); }

    // A "user" in extra replaces the default one whole, name included, because the merge does not
    // go into nested objects.
    static json player(json extra = json::object()) {
        json result = {{"user", {{"id", 7}, {"username", "mira"}}}, {"matches", json::object()}};
        result.update(extra);
        return result;
    }
};

// Three rebuilds in a row show what survives. A full record comes first, then one with changed
// matches alone, then one with a user alone.
TEST_F(MatchUser, ARebuildMergesChangedMatchesAndFillsDefaults) {
    match::overwriteUser(
        player({{"matches", {{"1", {{"match", {{"id", 1}}}}}, {"2", {{"match", {{"id", 2}}}}}}},
                {"interstitial_url", "https://ads/1"},
                {"show_message", "hi"}}));
    // The changed matches are laid over the old ones: 1 is kept, 2 gets the new id 22 and 3 is
    // added. With no user in the reply, the name stays too.
    match::overwriteUser(
        {{"matches_changed", {{"2", {{"match", {{"id", 22}}}}}, {"3", {{"match", {{"id", 3}}}}}}}});
    const json& record = match::state().info;
    EXPECT_EQ(record["matches"]["1"]["match"]["id"], 1);
    EXPECT_EQ(record["matches"]["2"]["match"]["id"], 22);
    EXPECT_EQ(record["matches"]["3"]["match"]["id"], 3);
    EXPECT_EQ(record["username"], "mira");
    // None of the replies holds these four values, so they are the defaults filled in by the
    // rebuild.
    EXPECT_EQ(record["bundle_offer_percent"], 5);
    EXPECT_EQ(record["bundle_offer_price"], 3);
    EXPECT_EQ(record["categories"], json::array());
    EXPECT_EQ(record["data"], json::object());
    EXPECT_EQ(record["interstitial_url"], "https://ads/1");
    // A message belongs to the reply that brought it, while the interstitial address above is
    // carried on.
    EXPECT_FALSE(record.contains("show_message"));

    // A user without matches or changes empties the match list instead of keeping the old one. A
    // null reply is turned down with false.
    match::overwriteUser({{"user", {{"id", 7}}}});
    EXPECT_EQ(match::state().info["matches"], json::object());
    EXPECT_FALSE(match::overwriteUser(nullptr));
}

TEST_F(MatchUser, TheBadgeCountsTheMatchesWhereThePlayerIsToPlay) {
    json matches = {
        {"1", {{"match", {{"next_game_starting_user_id", 7}}}}},
        {"2", {{"match", {{"next_game_starting_user_id", "7"}}}}},
        {"3", {{"match", json::object()}, {"current_game", {{"current_user_id", "7"}}}}},
        {"4", {{"match", json::object()}, {"current_game", {{"current_user_id", 8}}}}},
    };
    // The badge is set as part of the rebuild, so no further call stands between the new record
    // and the count.
    match::overwriteUser(player({{"matches", matches}}));
    EXPECT_EQ(engine::system::current().badge(), 2);
}

// Goes through the checks made before a request. A failed one writes its text into the dialog's
// "error" and leaves the dialog open for correction.
TEST_F(MatchUser, FormChecksKeepTheDialogAndSendNothing) {
    struct Case {
        std::map<std::string, std::string> inputs;
        // A plain function pointer, so an entry has to be a function without arguments or a lambda
        // that captures nothing.
        bool (*submit)();
        const char* error;
    };
    // The email is checked before the password: "a@b" fails at three characters, while "a@bc"
    // passes with four and the two-character password is what gets refused. The username cases lie
    // just outside the limits, at 2 and 21 characters.
    const Case cases[] = {
        {{{"email_login", "a@b"}, {"password", "secret"}},
         [] { return match::login(); },
         "Email is required"},
        {{{"email_login", "a@bc"}, {"password", "se"}},
         [] { return match::login(); },
         "Enter a password"},
        {{{"password", ""}, {"password_confirm", ""}},
         match::setPassword,
         "Please enter a password"},
        {{{"password", "abc"}, {"password_confirm", "abd"}},
         match::setPassword,
         "The passwords do not match"},
        {{{"password", "ab"}, {"password_confirm", "ab"}},
         match::setPassword,
         "That password is too short"},
        {{{"username", "ab"}}, match::setUsername, "That username is too short"},
        {{{"username", std::string(21, 'a')}}, match::setUsername, "That username is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        dialog(c.inputs);
        c.submit();
        settle();
        EXPECT_EQ(formText("error"), c.error);
        EXPECT_TRUE(globalRegistry.modal_mode);
        GameUtils::KillModal();
    }
    // Checked after the loop, so it covers the cases together.
    EXPECT_TRUE(network().requests().empty());
}

// Submitting the current name closes the dialog as if it had worked, without troubling the server.
// Then the shortest and longest names allowed, 3 and 20 characters, are both sent.
TEST_F(MatchUser, UsernameLimitsAndTheSameNameSendsNothing) {
    match::overwriteUser(player());
    dialog({{"username", "mira"}});
    match::setUsername();
    settle();
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_TRUE(network().requests().empty());

    open("home");
    answer("api/set_username", {{"success", 1}, {"data", player()}});
    for (const std::string& name : {std::string("abc"), std::string(20, 'z')}) {
        dialog({{"username", name}});
        match::setUsername();
        settle();
        EXPECT_EQ(sent("api/set_username").back().at("username"), name);
        // The page reopened first, so its notice stays on show.
        EXPECT_TRUE(showing("Username changed"));
        GameUtils::KillModal();
    }
}

// Follows a token from the log-in reply into storage, into the next request and out again at
// log-out. The last request's address is kept in the registry, so neither the password nor the
// token may be readable there.
TEST_F(MatchUser, ALogInKeepsItsTokenInProtectedStorageOnly) {
    answer("api/user_login_email",
           {{"success", 1},
            {"data", player({{"api_token", "tok-42"}, {"login_message", "Welcome back"}})}});
    dialog({{"email_login", "mira@moor"}, {"password", "moonstone"}});
    match::login();
    settle();
    EXPECT_EQ(match::apiToken(), "tok-42");
    EXPECT_EQ(globalRegistry.last_execution_url->find("moonstone"), std::string::npos);
    EXPECT_EQ(opened().back().name, "splash");
    EXPECT_TRUE(showing("Welcome back"));

    answer("api/set_email", {{"success", 1}, {"data", player()}});
    dialog({{"email_address", "new@moor"}});
    match::setEmail();
    settle();
    // The token really is sent; it is left out of the remembered address alone, as the next check
    // shows.
    EXPECT_EQ(sent("api/set_email").back().at("api_token"), "tok-42");
    EXPECT_EQ(globalRegistry.last_execution_url->find("tok-42"), std::string::npos);

    // Log-out takes away both halves of the session, the stored token and the record in memory.
    match::logout();
    EXPECT_FALSE(match::apiToken());
    EXPECT_TRUE(match::state().info.is_null());
}

// A log-in refusal goes into its open dialog, where the input can be corrected. The sign-up has no
// dialog, so its lost reply is shown as a notice, and the player is not marked as new.
TEST_F(MatchUser, RefusalsGoWhereTheirDialogShowsThem) {
    answer("api/user_login_email", {{"success", 0}, {"error", "Wrong password"}});
    dialog({{"email_login", "mira@moor"}, {"password", "moonstone"}});
    match::login();
    settle();
    EXPECT_EQ(formText("error"), "Wrong password");
    EXPECT_TRUE(globalRegistry.modal_mode);
    GameUtils::KillModal();

    answerNothing("api/user_create_noinfo");
    match::signup();
    settle();
    EXPECT_TRUE(showing("No response from server"));
    EXPECT_FALSE(match::state().isNew);
}

// The reply's cur_match_id, 12, takes a new player directly to choosing a category for that match.
TEST_F(MatchUser, ASignUpOpensTheMatchTheServerStarted) {
    answer("api/user_create_noinfo",
           {{"success", 1}, {"data", player({{"api_token", "t1"}, {"cur_match_id", 12}})}});
    match::signup();
    settle();
    EXPECT_TRUE(match::state().isNew);
    EXPECT_EQ(match::apiToken(), "t1");
    EXPECT_EQ(opened().back().name, "setcategory");
    EXPECT_EQ(opened().back().params["match_id"], 12);
}

// The first fetch marks itself as active, so a second call before the reply returns false and its
// callback is dropped: called ends at 1 and one request is sent.
TEST_F(MatchUser, TheFetchRunsOnceAtATimeAndARefusalSignsOut) {
    engine::secure::current().set("api_token", "old");
    answer("api/user_info", {{"success", 1}, {"data", player()}});
    int called = 0;
    EXPECT_TRUE(match::getUser([&] { ++called; }));
    EXPECT_FALSE(match::getUser([&] { ++called; }));
    settle();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(sent("api/user_info").size(), 1u);
    EXPECT_EQ(match::state().info["id"], 7);

    answer("api/user_info", {{"success", 0}, {"error", "Unknown"}});
    // Returning true shows that the first fetch released its mark. The refusal removes the token,
    // opens the new user page and does not call back, so called stays at 1.
    EXPECT_TRUE(match::getUser([&] { ++called; }));
    settle();
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(match::apiToken());
    EXPECT_EQ(opened().back().name, "newuser");
    // A mark left behind by a refused fetch would block all later ones.
    EXPECT_FALSE(globalRegistry.active_fetches["get_user"]);
}

// A lost reply says nothing about the account, so in contrast to a refusal the record stays and
// the callback still runs. The mark is released here as well, or the offered retry would be turned
// away.
TEST_F(MatchUser, AFetchWithoutReplyKeepsTheRecordAndOffersARetry) {
    match::overwriteUser(player());
    answerNothing("api/user_info");
    bool called = false;
    match::getUser([&] { called = true; });
    settle();
    EXPECT_TRUE(called);
    EXPECT_EQ(match::state().info["username"], "mira");
    EXPECT_TRUE(showing("Connection Troubles"));
    EXPECT_FALSE(globalRegistry.active_fetches["get_user"]);
}

// The reply is not signed, so nothing of it is used; its text, printed for the developer, may
// carry a new session token or echo the one sent.
TEST_F(MatchUser, UnderDevModeAnUnusableReplyPrintsItsTextWithItsSecretsMasked) {
    engine::secure::current().set("api_token", "tok-held");
    match::overwriteUser(player());
    // The reply is scripted on the network itself to control its raw text. The words after the
    // closing brace keep it from parsing as JSON, so the masking has to work on plain text.
    network().script(
        std::string(testsupport::GameClient::kServerUrl) + "api/user_info?",
        {.text = R"({"payload":{"data":{"user":{"api_token":"tok-new","username":"mira"}}},)"
                 R"("sig":"bad"} sent: tok-held)"});
    debug_devmode = true;
    testing::internal::CaptureStdout();
    match::getUser([] {});
    settle();
    const std::string printed = testing::internal::GetCapturedStdout();
    // The flag is global and is switched off before the checks, so it does not stay on for later
    // tests.
    debug_devmode = false;
    EXPECT_NE(printed.find("user_info_result"), std::string::npos);
    EXPECT_NE(printed.find("user_info_response"), std::string::npos);
    // The new token is unknown to the client and can be recognised by its key alone; the key and
    // the name beside it stay readable. The held token stands in the text without a key and has to
    // be found by its value.
    EXPECT_NE(printed.find(R"("api_token":"********","username":"mira")"), std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("tok-new"), std::string::npos);
    EXPECT_EQ(printed.find("tok-held"), std::string::npos);
    EXPECT_TRUE(showing("Connection Troubles"));
}

// The access token is moved out of the player record into protected storage as the record is
// rebuilt, and the link request later takes it from there.
TEST_F(MatchUser, TheSocialLinkSendsOnlyAChangeWithTheStoredToken) {
    match::overwriteUser(player({{"user",
                                  {{"id", 7},
                                   {"facebook_id", "5"},
                                   {"facebook_name", "Mira"},
                                   {"facebook_email", "m@moor"},
                                   {"facebook_access_token", "fb-secret"}}}}));
    EXPECT_FALSE(match::state().info.contains("facebook_access_token"));
    EXPECT_EQ(match::facebookAccessToken(), "fb-secret");
    // All three values equal those in the record, so there is nothing to send and the call returns
    // false.
    EXPECT_FALSE(match::setFacebookInfo("5", "Mira", "m@moor"));
    EXPECT_FALSE(match::getFacebookFriends());
    EXPECT_TRUE(network().requests().empty());

    answer("api/user_connect_facebook", {{"success", 1}, {"data", player({{"api_token", "t2"}})}});
    // The id alone differs, 6 against 5, which is enough for a request. The session token in its
    // reply replaces whatever was stored.
    match::setFacebookInfo("6", "Mira", "m@moor");
    settle();
    EXPECT_EQ(sent("api/user_connect_facebook").back().at("facebook_access_token"), "fb-secret");
    EXPECT_EQ(match::apiToken(), "t2");
}

// A stored picture is returned by file name, and a missing one is requested and left out of the
// result. The replaceable draw makes the random refresh of stored pictures predictable.
TEST_F(MatchUser, PicturesAreNamedByWholeDecimalIdsAndStoredOnesRefreshOnADrawOf13) {
    // Points the documents folder at the test's own directory, and has to come before the picture
    // file is written below.
    harness().runtime().install(std::make_unique<engine::files::Directories>(dataDir()));
    gen_config["facebook_graph_url"] = "https://graph.social.drossmoor.invalid/";
    std::ofstream(engine::files::current().documents() / "usericon_42.jpg") << "jpeg";
    auto pictures = [this] {
        std::vector<std::string> urls;
        for (const auto& request : network().requests()) {
            // Cuts an address down to its last two parts. "/picture" takes the last 8 characters,
            // so searching backwards from size - 9 starts just before its slash and stops at the
            // one in front of the id, giving "/42/picture". It holds only for addresses that end
            // in "/picture".
            urls.push_back(request.url.substr(request.url.rfind('/', request.url.size() - 9)));
        }
        return urls;
    };
    // An id may come as fb_id or facebook_id, as a number or as text, and an entry with neither is
    // skipped. 1e15 is a floating-point number that must be written out in full digits, as an
    // exponent would name no account.
    const json list = json::array({{{"fb_id", 1e15}}, {{"facebook_id", "42"}}, json::object()});
    match::state().draw = [] { return 1; };
    EXPECT_EQ(match::getFacebookIcons(list), json({{"42", "usericon_42.jpg"}}));
    EXPECT_EQ(pictures(), std::vector<std::string>{"/1000000000000000/picture"});

    // On a draw of 13 the stored picture is requested anew and is missing from the result,
    // although its file is still there.
    match::state().draw = [] { return 13; };
    EXPECT_EQ(match::getFacebookIcons(list), json::object());
    EXPECT_EQ(pictures().back(), "/42/picture");
}

}  // namespace
