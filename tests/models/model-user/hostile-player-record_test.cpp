// A signed player record with values no server should send: an id that is no positive whole
// number makes the reply an invalid one that changes nothing and keeps the saved account; a stat
// of the wrong kind or size shows as a bounded number or nothing. No text on show is an internal
// one ("nil", "table: 0x...", "null", "1e+308", "NaN").
#include "models/model-user/model-user.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/account.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/registry.hpp"
#include "screens/screens.hpp"
#include "tests/models/model-user/account_form.hpp"
#include "tests/screens/fetch_faults.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;

struct Hostile {
    const char* name;
    json value;
};

const Hostile kBadIds[] = {
    {"-1", -1},         {"0.5", 0.5},
    {"1e308", 1e308},   {"-9.9e307", -9.9e307},
    {"a list", {1, 2}}, {"a record", {{"id", 1}}},
    {"null", nullptr},  {"true", true},
};

const Hostile kBadStats[] = {
    {"a list", {1, 2}}, {"a record", {{"n", 1}}},    {"null", nullptr},
    {"huge", 1e308},    {"hugely negative", -1e308},
};

// The stats, and other members that the screens show, as paths in the reply's data.
const char* const kShownMembers[] = {"/user_data/money",
                                     "/user_data/money_premium",
                                     "/user_data/energy",
                                     "/user_data/energy_max",
                                     "/user_data/energy_nexttick",
                                     "/user_data/experience",
                                     "/user_data/experience_for_nextlevel",
                                     "/user_data/experience_for_nextlevel/total",
                                     "/user_data/level",
                                     "/user_data/mode",
                                     "/user_data/numslots",
                                     "/user_data/stashsize",
                                     "/user_data/rakkle",
                                     "/user_data/user_name",
                                     "/user/user_name",
                                     "/user/guild",
                                     "/summary",
                                     "/summary/rank",
                                     "/unread_messages/0"};

// What the record holds once it took one of these replies.
const char* const kMark = "mira@moor.example";

// A whole player reply whose record holds the value at the path.
json replyWith(const json::json_pointer& path, const json& value) {
    json reply = {{"success", 1}, {"data", testsupport::wholePlayer()}};
    reply["data"]["user"]["email"] = kMark;
    reply["data"][path] = value;
    return reply;
}

// Mira (player 1) saved on the device.
class HostileRecord : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    HostileRecord() {
        GamePages::registerScreens();
        stubPages({"new_user", "messaging", "workbench", "trophies", "trinkle_detail"});
        user::info = {{"id", 1}, {"user_name", "mira"}, {"data", {{"user_name", "mira"}}}};
        user::storeUserInDB();
        user::info = nullptr;
    }

    void signIn() {
        user::overwriteUser(testsupport::wholePlayer());
        open("home");
    }

    void expectAccountKept() {
        EXPECT_EQ(user::getDBUser()["id"], 1);
        EXPECT_NE(globalRegistry.current_page_name, "new_user");
    }

    // The texts on show and those the quiet refresh rewrites, also while they are faded out.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& text : harness().texts()) {
            texts.push_back(text->text());
        }
        for (const auto& [name, item] : globalRegistry.display_items) {
            if (auto text = item.lock()) {
                texts.push_back(text->text());
            }
        }
        return texts;
    }

    // No internal text, and every number shown within what an amount may hold.
    void expectSaneTexts() const {
        for (const std::string& text : shownTexts()) {
            EXPECT_FALSE(fetch_faults::spellsAbsence(text)) << text;
            EXPECT_EQ(text.find("table:"), std::string::npos) << text;
            for (const std::string& number : numbersIn(text)) {
                EXPECT_LE(std::abs(std::strtod(number.c_str(), nullptr)), 9.0072e15) << text;
            }
        }
    }

    // The runs of digits, signs, points and exponents in the text, without thousands commas.
    static std::vector<std::string> numbersIn(const std::string& text) {
        std::vector<std::string> numbers;
        std::string run;
        auto flush = [&] {
            if (run.find_first_of("0123456789") != std::string::npos) {
                numbers.push_back(run);
            }
            run.clear();
        };
        for (char c : text) {
            if (c == ',') {
                continue;
            }
            if (std::string_view("0123456789.+-e").find(c) == std::string_view::npos) {
                flush();
            } else {
                run += c;
            }
        }
        flush();
        return numbers;
    }
};

TEST_F(HostileRecord, AStartUpFetchWithABadIdOffersRetryAndTheRetrySendsTheSavedId) {
    for (const char* record : {"/user/id", "/user_data/id"}) {
        for (const Hostile& id : kBadIds) {
            SCOPED_TRACE(std::string(record) + " " + id.name);
            user::info = nullptr;
            answer("api/get_user", replyWith(json::json_pointer(record), id.value));
            GamePages::ChangePage("splash");
            settle();

            expectAccountKept();
            EXPECT_TRUE(user::info.is_null()) << "nothing of the reply is taken";
            EXPECT_TRUE(showing("Connection Troubles"));
            expectSaneTexts();
            auto retry = harness().findText("Retry");
            ASSERT_NE(retry, nullptr);

            answer("api/get_user", {{"success", 1}, {"data", testsupport::wholePlayer()}});
            harness().tap(retry);
            settle();
            EXPECT_EQ(sent("api/get_user").back()["user_id"], "1");
            EXPECT_EQ(user::info["id"], 1);
            harness().advance(1000);  // no double tap with the next case's
        }
    }
}

TEST_F(HostileRecord, ALoginOrAnActionWhoseRecordHasABadIdIsAnInvalidReplyThatChangesNothing) {
    accounttest::Forms forms;
    for (const Hostile& id : kBadIds) {
        SCOPED_TRACE(id.name);
        const json reply = replyWith(json::json_pointer("/user/id"), id.value);
        user::info = nullptr;
        open("new_user");
        forms.open({{"username_login", "wren"}, {"password", "moonstone"}}, {"error"});
        answer("api/login", reply);
        user::login("wren", "moonstone");
        settle();
        EXPECT_EQ(formText("error"), "Invalid response from server");
        EXPECT_TRUE(user::info.is_null());
        EXPECT_EQ(user::getDBUser()["id"], 1);

        signIn();
        const json before = user::info;
        answer("api/swap_stash", reply);
        // The fetch that follows an unusable reply gets the same record.
        answer("api/get_user", reply);
        user::swapStash();
        settle();
        EXPECT_TRUE(showing("Invalid response from server"));
        EXPECT_EQ(sent("api/get_user").back()["user_id"], "1");
        EXPECT_EQ(user::info["id"], 1);
        EXPECT_EQ(user::info["data"], before["data"]);
        expectSaneTexts();
        GameUtils::KillModal();
        harness().advance(1000);
    }
}

TEST_F(HostileRecord, AStatOrOtherShownMemberOfTheWrongKindOrSizeShowsABoundedNumberOrNothing) {
    for (const char* member : kShownMembers) {
        for (const Hostile& value : kBadStats) {
            SCOPED_TRACE(std::string(member) + " " + value.name);
            signIn();
            answer("api/get_user", replyWith(json::json_pointer(member), value.value));
            // The timed refresh on home, then the tick that counts the energy down.
            user::getUser(device_id, user::updateStats, false);
            settle();
            user::updateTimers();
            expectAccountKept();
            EXPECT_EQ(user::info["email"], kMark) << "the record is taken";
            expectSaneTexts();
            open("home");
            expectSaneTexts();
        }
    }
}

}  // namespace
