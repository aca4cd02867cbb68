// The profile actions of the player model against a scripted server: what each sends, the page it
// opens and where its notice or error shows, on success and on refusal.
#include "models/model-user/profile.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

class Profile : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Profile() {
        stubPages(testsupport::kActionPages);
        user::overwriteUser(testsupport::wholePlayer());
        stubPages({"settings", "mainpage", "user_list"});
    }

    // A dialog on the modal slot whose form holds the given inputs and the error line.
    std::shared_ptr<engine::display::Text> dialog(
        const std::map<std::string, std::string>& inputs) {
        // The fields and the error line are children of this modal, and the form beside it is what
        // lets the model find them by key.
        auto modal = GameUtils::ShowConfirmationModal("Dialog", "", "Submit", [](const auto&) {});
        auto& form = GameUtils::NewDialogForm();
        for (const auto& [key, text] : inputs) {
            auto field = engine::native::newTextField(modal.get(), 10, 10, 100, 20);
            field->setText(text);
            form.inputs[key] = field;
        }
        auto line =
            engine::display::newText(modal.get(), "", 30, 200, engine::display::kSystemFont, 12);
        // Anchored at its left edge, so the line's x is not its middle. The password test
        // therefore works out the centre from the bounds.
        line->setAnchor(0, 0.5);
        form.labels["error"] = line;
        return line;
    }

    std::string sentAction() {
        const auto& requests = network().requests();
        // An empty string when nothing was sent makes the later search fail cleanly, where back()
        // on an empty list would be undefined behaviour.
        return requests.empty() ? "" : requests.back().url;
    }
};

// One row drives both the success test and the refusal test, so the fields about success are
// ignored when the server refuses.
struct Case {
    const char* name;
    std::map<std::string, std::string> inputs;  // the dialog's fields
    // Rows whose action takes no completion callback ignore the argument, and they set completes
    // to false.
    std::function<void(std::function<void()> onComplete)> call;
    const char* action;
    // Keys and values that must appear in the query; other keys may be present unless they are
    // listed as absent.
    std::map<std::string, std::string> params;
    std::vector<std::string> absent;
    const char* page;      // opened on success ("" none)
    const char* notice;    // shown on success ("" none)
    bool completes;        // runs onComplete on success
    bool refusalInDialog;  // a refusal goes into the dialog's error line, not the error box
};

// The number goes out as typed, spaces included. The e-mail row shows that a dialog key and a
// parameter name can differ: email_address in the form, email in the request.
const Case cases[] = {
    {"CellNumber",
     {{"cell_number", "555 0100"}},
     [](auto done) { user::setCellNumber("555 0100", {.onComplete = done}); },
     "api/set_cell_number",
     {{"cell_number", "555 0100"}},
     {},
     "",
     "",
     true,
     true},
    {"Email",
     {{"email_address", "mira@moor.invalid"}},
     [](auto done) { user::setEmail("mira@moor.invalid", {.onComplete = done}); },
     "api/set_email",
     {{"email", "mira@moor.invalid"}},
     {"email_address"},
     "",
     "",
     true,
     true},
    {"ResearchSortReopensSettings",
     {},
     [](auto) {
         // Only the option that was given is sent; the other must not appear, not even empty. The
         // next row checks the same the other way round.
         user::setOptions({{"preferred_trinkle_sort", "research"}});
     },
     "api/set_options",
     {{"preferred_trinkle_sort", "research"}},
     {"chat_color"},
     "settings",
     "",
     false,
     false},
    {"ChatColourAlone",
     {},
     [](auto) {
         user::setOptions({{"chat_color", "ff8800"}});
     },
     "api/set_options",
     {{"chat_color", "ff8800"}},
     {"preferred_trinkle_sort"},
     "settings",
     "",
     false,
     false},
    {"PasswordGoesOutEncoded",
     {{"password", "abc"}, {"password_confirm", "abc"}},
     [](auto) { user::setPassword("abc", "abc"); },
     "api/set_password",
     {{"password", "YWJj"}},
     {"password_confirm"},
     "mainpage",
     "Password Changed",
     false,
     false},
    {"FacebookProfile",
     {},
     [](auto done) {
         // The token is not an argument: the model takes it from the player record, where the test
         // puts "tok-1" beforehand.
         user::setFacebookInfo("4242", "Mira Fen", "mira@fb.invalid", {.onComplete = done});
     },
     "api/set_facebook",
     {{"facebook_id", "4242"},
      {"facebook_name", "Mira Fen"},
      {"facebook_email", "mira@fb.invalid"},
      {"facebook_access_token", "tok-1"}},
     {},
     "",
     "",
     true,
     false},
};

TEST_F(Profile, EachActionSendsItsParamsAndOnSuccessRebuildsOpensAndCompletes) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one fixture, so the modal, the record and the visits are reset first. A
        // notice left by one row could otherwise satisfy or spoil the next.
        GameUtils::KillModal();
        user::overwriteUser(testsupport::wholePlayer());
        // Set after the record is replaced, so that the new record holds it when the Facebook row
        // builds its request.
        user::info["facebook_access_token"] = "tok-1";
        visits.clear();
        if (!c.inputs.empty()) {
            dialog(c.inputs);
        }
        // The reply's money is 90 where the starting record has 100, so finding 90 afterwards
        // proves that the record was rebuilt from the reply.
        answer(c.action, {{"success", 1}, {"data", testsupport::wholePlayer({{"money", 90}})}});
        // Counted, not flagged, so a callback that ran twice would fail too.
        int completed = 0;
        c.call([&] { ++completed; });
        settle();

        EXPECT_NE(sentAction().find(c.action), std::string::npos);
        auto query = lastSent();
        for (const auto& [key, value] : c.params) {
            EXPECT_EQ(query[key], value) << key;
        }
        for (const auto& key : c.absent) {
            EXPECT_FALSE(query.contains(key)) << "sent " << key;
        }
        EXPECT_EQ(user::info["data"]["money"], 90) << "the record was not rebuilt";
        EXPECT_EQ(completed, c.completes ? 1 : 0);
        if (std::string(c.page).empty()) {
            EXPECT_TRUE(visits.empty());
        } else {
            // Exactly one page, checked fatally because the next lines index the first visit.
            ASSERT_EQ(visits.size(), 1u);
            EXPECT_EQ(opened()[0].name, c.page);
            EXPECT_EQ(opened()[0].params, nullptr);
        }
        if (!std::string(c.notice).empty()) {
            EXPECT_TRUE(showing(c.notice));
        }
        // The busy indicator must be gone once the reply is handled, or the player would stay
        // blocked.
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
    }
}

TEST_F(Profile, RefusalGoesIntoTheDialogOrTheErrorBoxAndNothingCompletes) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameUtils::KillModal();
        user::overwriteUser(testsupport::wholePlayer());
        visits.clear();
        // Null for the rows without inputs, whose refusals have no dialog to go to.
        auto line = c.inputs.empty() ? nullptr : dialog(c.inputs);
        answer(c.action, {{"success", 0}, {"error", "Not on this moor"}});
        int completed = 0;
        c.call([&] { ++completed; });
        settle();

        EXPECT_EQ(completed, 0);
        EXPECT_TRUE(visits.empty());
        EXPECT_EQ(user::info["data"]["money"], 100);
        // The password row has a dialog but still expects the error box, since its dialog is
        // closed before the request leaves.
        if (c.refusalInDialog) {
            ASSERT_TRUE(line);
            EXPECT_EQ(line->text(), "Not on this moor");
            // The modal is held weakly, so lock() gives null once the dialog has been destroyed.
            EXPECT_TRUE(globalRegistry.modal.lock()) << "the dialog stays open";
        } else {
            EXPECT_TRUE(showing("Not on this moor"));
        }
    }
}

TEST_F(Profile, ARefusalAfterTheDialogClosedStillShows) {
    dialog({{"cell_number", "1"}});
    answer("api/set_cell_number", {{"success", 0}, {"error", "That is not a cell number"}});
    user::setCellNumber("1");
    // The dialog and its form go away while the request is still waiting for its reply. The
    // refusal then finds no error line and has to fall back to the error box.
    GameUtils::KillModal();
    globalRegistry.form.reset();
    settle();
    EXPECT_TRUE(showing("That is not a cell number"));
}

TEST_F(Profile, PasswordChecksWriteCentredErrorsAndSendNothing) {
    struct Check {
        const char* password;
        const char* confirm;
        const char* error;
    };
    // Two characters are too few and three are enough. "ab" with "abc" breaks both rules and
    // reports the mismatch, while two empty fields match and so report the length.
    const Check checks[] = {
        {"ab", "ab", "That password is too short"},
        {"abc", "abd", "The passwords dont match."},  // the match test comes first
        {"", "", "That password is too short"},
        {"ab", "abc", "The passwords dont match."},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.password);
        GameUtils::KillModal();
        auto line = dialog({{"password", c.password}, {"password_confirm", c.confirm}});
        // Shifting the parent by 37 exposes centring done in the parent's own coordinates, which
        // would land 37 units off the middle of the stage.
        line->parent()->setX(37);
        user::setPassword(c.password, c.confirm);
        settle();
        EXPECT_EQ(line->text(), c.error);
        // The middle is taken from the left and right bounds, so it holds for messages of
        // different widths.
        auto bounds = line->contentBounds();
        EXPECT_NEAR((bounds.xMin + bounds.xMax) / 2, engine::display::stage().contentWidth() / 2,
                    0.01);
        EXPECT_TRUE(globalRegistry.modal.lock()) << "the dialog stays open for another try";
        // Requests would add up over the loop, so an empty list here also covers the rows before.
        EXPECT_TRUE(network().requests().empty());
    }
}

TEST_F(Profile, PasswordGoesOnlyIntoItsRequestAndTheDialogIsGoneBeforeItLeaves) {
    constexpr const char* kPassword = "moonstone-9";
    // The encoded form of kPassword. Both spellings are searched for below, since either would
    // reveal the password.
    const std::string encoded = "bW9vbnN0b25lLTk=";
    // Turns on printing of request addresses, the place where a password in a query would most
    // easily leak. It is a global, so it is switched off again before the first fatal check can
    // leave the test.
    debug_api_urls = true;
    dialog({{"password", kPassword}, {"password_confirm", kPassword}});
    answer("api/set_password", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    // A second, unrelated action follows to show that the password does not linger and ride along
    // with a later request.
    answer("api/drop", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    testing::internal::CaptureStdout();
    user::setPassword(kPassword, kPassword);
    // Checked before settle(), so it is setPassword itself that closes the dialog and not the
    // handling of the reply.
    EXPECT_FALSE(globalRegistry.modal.lock()) << "closed before the request goes out";
    settle();
    user::dropTrinkle();
    settle();
    // Prints the record while output is still captured, so the console search covers its contents
    // as well.
    dump(user::info, "USER");
    std::string console = testing::internal::GetCapturedStdout();
    debug_api_urls = false;

    const auto& requests = network().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(testsupport::queryOf(requests[0].url)["password"], encoded);
    EXPECT_EQ(requests[1].url.find(encoded), std::string::npos) << "only in its own request";
    EXPECT_EQ(console.find(encoded), std::string::npos) << console;
    EXPECT_EQ(console.find(kPassword), std::string::npos) << console;
    // Guards the searches above: without it they would also pass if nothing had been printed at
    // all.
    EXPECT_NE(console.find("api/set_password"), std::string::npos) << "the address was printed";
    EXPECT_EQ(user::info.dump().find(kPassword), std::string::npos);
    EXPECT_EQ(globalRegistry.last_execution_url.value_or("").find(encoded), std::string::npos);
}

TEST_F(Profile, FacebookProfileAlreadyStoredSendsNothingAndDoesNotComplete) {
    // Stored as a number but passed as the string "4242" below; the two must count as equal, or
    // the unchanged profile would be sent again.
    user::info["facebook_id"] = 4242;
    user::info["facebook_name"] = "Mira Fen";
    user::info["facebook_email"] = "";
    bool completed = false;
    user::setFacebookInfo("4242", "Mira Fen", "", {.onComplete = [&] { completed = true; }});
    settle();
    EXPECT_TRUE(network().requests().empty());
    // The callback belongs to a finished request, so skipping the request skips it too.
    EXPECT_FALSE(completed);

    answer("api/set_facebook", {{"success", 1}, {"data", testsupport::wholePlayer()}});
    // Id and name still match the record; the e-mail alone differs, and one changed field is
    // enough to send.
    user::setFacebookInfo("4242", "Mira Fen", "mira@fb.invalid");
    settle();
    EXPECT_EQ(network().requests().size(), 1u) << "a changed e-mail sends";
}

TEST_F(Profile, FacebookFriendsNeedAServerTokenAndListOnlyThoseWhoPlay) {
    user::getFacebookFriends();
    // A flag that is present but 0 or false must count as no token, whichever of the two types the
    // record holds.
    for (const json& flag : {json(0), json(false)}) {
        user::info["has_fb_token"] = flag;
        user::getFacebookFriends();
    }
    settle();
    EXPECT_TRUE(network().requests().empty());
    EXPECT_TRUE(showing("Facebook did not confirm the link; try again later"));

    // A "user" entry marks a friend who plays. The one without it stands between two who have it,
    // so the expected list shows both the filtering and the kept order.
    const json playing = {{"id", "77"}, {"name", "Tomas"}, {"user", {{"id", 2}}}};
    const json other = {{"id", "78"}, {"name", "Ana"}};
    const json later = {{"id", "79"}, {"name", "Bo"}, {"user", {{"id", 3}}}};
    user::info["has_fb_token"] = 1;
    answer("api/get_facebook_friends",
           {{"success", 1}, {"data", {{"fb_friends", {playing, other, later}}}}});
    user::getFacebookFriends();
    settle();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].name, "user_list");
    EXPECT_EQ(
        opened()[0].params,
        (json{{"users", {playing, later}}, {"mode", "facebook"}, {"type", "Facebook Friends"}}));

    visits.clear();
    // A successful reply with no fb_friends key is treated as an empty list, and the page still
    // opens.
    answer("api/get_facebook_friends", {{"success", 1}, {"data", json::object()}});
    user::getFacebookFriends();
    settle();
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(opened()[0].params["users"], json::array());

    visits.clear();
    // A refusal opens no page, unlike an empty list, and its text is shown to the player.
    answer("api/get_facebook_friends",
           {{"success", 0}, {"error", "Link your Facebook account first"}});
    user::getFacebookFriends();
    settle();
    EXPECT_TRUE(visits.empty());
    EXPECT_TRUE(showing("Link your Facebook account first"));
}

TEST_F(Profile, NotificationSwitchesEditTheWorkingListAndSendItWhole) {
    struct Flip {
        const char* method;
        const char* type;
        // True takes the option out of the list, false adds it.
        bool off;
        const char* options;  // nullptr: no options key
        json list;
    };
    // The rows build on each other. An option is named type first, so "push" and "attack" give
    // attack_push. Adding one twice keeps a single entry, removing the absent attack_sms changes
    // nothing, and emptying the list leaves the options key out of the request.
    const Flip flips[] = {
        {"push", "attack", false, "direct_push,attack_push", {"direct_push", "attack_push"}},
        {"push", "attack", false, "direct_push,attack_push", {"direct_push", "attack_push"}},
        {"email",
         "direct",
         false,
         "direct_push,attack_push,direct_email",
         {"direct_push", "attack_push", "direct_email"}},
        {"push", "direct", true, "attack_push,direct_email", {"attack_push", "direct_email"}},
        {"sms", "attack", true, "attack_push,direct_email", {"attack_push", "direct_email"}},
        {"push", "attack", true, "direct_email", {"direct_email"}},
        {"email", "direct", true, nullptr, json::array()},
    };
    // The working list lives in the temporary data, apart from the player record, so switches can
    // change it before the server has agreed.
    globalRegistry.globalTempData["notification_options"] = {"direct_push"};
    answer("api/set_notifications", {{"success", 0}, {"error", "No"}});
    for (const Flip& f : flips) {
        SCOPED_TRACE(std::string(f.type) + "_" + f.method);
        user::updateNotifications(f.method, f.type, f.off);
        // These sends run without the busy indicator, so the player can flip several switches in a
        // row.
        EXPECT_FALSE(GameUtils::ActivityIndicatorStatus());
        auto query = lastSent();
        if (f.options == nullptr) {
            EXPECT_FALSE(query.contains("options"));
        } else {
            EXPECT_EQ(query["options"], f.options);
        }
        // The working list already holds the change while the reply is outstanding, and the next
        // row starts from it.
        EXPECT_EQ(globalRegistry.globalTempData["notification_options"], f.list);
    }
    // The refusals are handled here, after all the flips, so none of them disturbs the lists
    // compared in the loop.
    settle();
    EXPECT_TRUE(showing("No"));
    EXPECT_EQ(globalRegistry.globalTempData["notification_options"], json::array())
        << "back to the record's list, which the refusals never changed";
    EXPECT_TRUE(visits.empty());
}

// Each send carries the whole list: a late reply to an earlier one must not put back its list.
TEST_F(Profile, OnlyTheReplyToTheLatestNotificationSendCounts) {
    // The earlier send carries attack_push and the later one both options, so each agreed reply
    // repeats the list its own request asked for.
    const json first = testsupport::wholePlayer({{"notification_options", {"attack_push"}}});
    const json second =
        testsupport::wholePlayer({{"notification_options", {"attack_push", "direct_email"}}});
    const json refusal = {{"success", 0}, {"error", "Not now"}};
    struct Case {
        const char* name;
        json earlier, later;  // the replies, the earlier send's arriving last
        json record;          // the record's list afterwards (null: none)
        json working;
        bool refusalShown;
    };
    // In the last row the refusal of the latest send resets the working list to the record's,
    // which has none, hence the empty array. The earlier agreement comes in after that and is
    // ignored, so the record stays without a list.
    const Case cases[] = {
        {"both agreed",
         {{"success", 1}, {"data", first}},
         {{"success", 1}, {"data", second}},
         {"attack_push", "direct_email"},
         {"attack_push", "direct_email"},
         false},
        {"the earlier refused",
         refusal,
         {{"success", 1}, {"data", second}},
         {"attack_push", "direct_email"},
         {"attack_push", "direct_email"},
         false},
        {"the later refused",
         {{"success", 1}, {"data", first}},
         refusal,
         nullptr,
         json::array(),
         true},
    };
    const std::string address =
        std::string(testsupport::GameClient::kServerUrl) + "api/set_notifications?";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's error box, so the check for the notice concerns this row
        // alone.
        GameUtils::KillModal();
        user::overwriteUser(testsupport::wholePlayer());
        globalRegistry.globalTempData["notification_options"] = json::array();
        // Each reply is scripted just before its send. The first takes 500 ms and the second 100
        // ms, so the replies arrive in the reverse order of the requests.
        network().script(address, {.text = testsupport::signedReply(c.earlier), .delayMs = 500});
        user::updateNotifications("push", "attack", false);
        network().script(address, {.text = testsupport::signedReply(c.later), .delayMs = 100});
        user::updateNotifications("email", "direct", false);
        // 800 ms is longer than both delays, so the late reply has had its turn before anything is
        // compared.
        harness().advance(800);
        EXPECT_EQ(field(user::data(), "notification_options"), c.record);
        EXPECT_EQ(globalRegistry.globalTempData["notification_options"], c.working);
        EXPECT_EQ(showing("Not now"), c.refusalShown);
    }
}

TEST_F(Profile, NotificationsWithoutAWorkingListStartEmptyAndSuccessRebuildsTheRecord) {
    // With the key gone altogether, the first switch has to create the list instead of failing on
    // the lookup.
    globalRegistry.globalTempData.erase("notification_options");
    json rebuilt = testsupport::wholePlayer({{"notification_options", {"guildgoal_sms"}}});
    answer("api/set_notifications", {{"success", 1}, {"data", rebuilt}});
    user::updateNotifications("sms", "guildgoal", false);
    EXPECT_EQ(lastSent()["options"], "guildgoal_sms");
    settle();
    // On success the record takes its list from the reply, and no page is opened or reopened for
    // it.
    EXPECT_EQ(user::info["data"]["notification_options"], json({"guildgoal_sms"}));
    EXPECT_TRUE(visits.empty());
}

}  // namespace
