/*
 * Talks to an in-process development server over HTTP and checks its signed replies, refusals,
 * injected faults, web pages and the world it keeps on disk. Most tests use a fixture that owns
 * one server run and one client: a request is signed with the run's salt, and its reply goes
 * through the client's own protocol check before a test reads the payload. Control pages, opened
 * with the run's token, plant faults, list the requests received and show the world's state behind
 * the replies. Player ids, gold and request counts are exact because a test begins with its own
 * server on the seed world. Tests outside the fixture start servers themselves, since they need
 * several runs, a prepared directory or a refusal to start.
 */
#include "server/devserver.hpp"

#include "protocol/reply.hpp"
#include "protocol/request.hpp"
#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

namespace {

using protocol::Params;
using protocol::ReplyFault;

// The seed signs player 1 (mira) in on this device, so a get_user with the device alone finds her.
constexpr const char* kDevice = "drossmoor-dev-device";

// A client talking to an in-process server the way the game does: signed GET, checked reply.
class DevServerTest : public ::testing::Test {
  protected:
    // The client can only be made once the run is up, because the run knows its port.
    explicit DevServerTest(const std::string& worldDir = "")
        : run_(std::make_unique<testsupport::DevServerRun>(worldDir)),
          client_(std::make_unique<httplib::Client>("127.0.0.1", run_->port())) {
        // A padded reply of tens of megabytes takes its time on a loaded, sanitized build.
        client_->set_read_timeout(60);
    }

    // The raw exchange, for tests that expect no answer or a spoiled one: the result is false when
    // the connection gave no reply, and the body is unchecked. The parameters are taken by value,
    // so ts is added to a copy and a test can send the same set again.
    httplib::Result send(const std::string& action, Params params) {
        params.emplace("ts", "1767225600");
        return client_->Get("/" + action + protocol::signedQuery(params, run_->salt()));
    }

    // The checked payload of a signed request that must be answered.
    nlohmann::json payload(const std::string& action, Params params) {
        auto result = send(action, std::move(params));
        // ADD_FAILURE instead of ASSERT_TRUE, because gtest's fatal assertions need a function
        // that returns void.
        if (!result) {
            ADD_FAILURE() << action << ": no answer";
            return nullptr;
        }
        // The payload is handed back even when the check fails; the test has then already been
        // marked as failed.
        auto checked = protocol::checkReply(result->body, run_->salt());
        EXPECT_TRUE(checked.ok()) << action << ": " << protocol::faultText(checked.fault);
        return checked.payload;
    }

    // Reads a control page with the run's token. With the last argument of parse false, a body
    // that is not JSON gives a discarded value where it would otherwise throw.
    nlohmann::json control(const std::string& what, const httplib::Params& query = {}) {
        auto result = client_->Get("/_control/" + what, query, run_->controlHeaders());
        EXPECT_TRUE(result) << what;
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nullptr;
    }

    // Plants a fault for later requests. The status is checked here because a refused fault would
    // leave the next request untouched and the test would blame the wrong thing. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void fault(const httplib::Params& query) {
        auto result = client_->Get("/_control/fault", query, run_->controlHeaders());
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
    }

    // Held by pointer so that a test can end the run and start another. The run is declared first:
    // the constructor needs its port for the client, and at the end the client goes before the
    // server.
    std::unique_ptr<testsupport::DevServerRun> run_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(DevServerTest, GetUserAnswersTheWholePlayerSigned) {
    auto reply =
        payload("api/get_user", {{"user_id", "1"}, {"device_id", kDevice}, {"password", ""}});
    ASSERT_EQ(reply["success"], 1);
    const auto& data = reply["data"];
    EXPECT_EQ(data["user"]["user_name"], "mira");
    EXPECT_EQ(data["user_data"]["id"], 1);
    // Only presence is checked: contains is also true for a member that is empty, zero or null.
    for (const char* member : {"user_items_equipped", "user_items_stashed", "unread_messages",
                               "user_trades", "summary", "is_guild_master", "is_guild_officer"}) {
        EXPECT_TRUE(data.contains(member)) << member;
    }
    EXPECT_EQ(data["user_items_equipped"]["101"]["location"], "equipped");
    // The auth part of the saved player, where the Facebook token is kept, must not reach the
    // client. She is in no guild in the seed, and the guild member is then left out altogether.
    EXPECT_FALSE(data.contains("auth"));
    EXPECT_FALSE(data.contains("guild"));
    EXPECT_TRUE(reply["server_time"].is_number());
}

// A page in the web view can make a GET to any local address, but it cannot add a header.
TEST_F(DevServerTest, ControlPagesAnswerOnlyARequestWithTheToken) {
    // The last page is a complete, valid fault request, so a server that acted first and refused
    // afterwards would show it below.
    for (const char* page : {"requests", "reset", "world", "fault?action=api/get_user&kind=drop"}) {
        const std::string path = std::string("/_control/") + page;
        for (const httplib::Headers& headers :
             {httplib::Headers{}, httplib::Headers{{devserver::kControlTokenHeader, "guess"}}}) {
            auto refused = client_->Get(path, headers);
            ASSERT_TRUE(refused) << path;
            EXPECT_EQ(refused->status, 403) << path;
        }
    }
    // Had the refused fault been planted, this request would be dropped and get no answer.
    EXPECT_TRUE(payload("api/get_user", {{"device_id", "drossmoor-dev-device"}, {"user_id", "1"}})
                    .value("success", 0) == 1)
        << "the refused fault was never set";
    // The same page answers with the right token, so the refusals above came from the token and
    // not from the page.
    EXPECT_EQ(client_->Get("/_control/requests", run_->controlHeaders())->status, 200);
}

TEST_F(DevServerTest, GetUserRefusesAnAccountThisDeviceIsNotSignedInTo) {
    struct Case {
        Params params;
        std::string error;
    };
    // An account that does not exist is unknown even to a signed-in device, while an existing one
    // asked for from a foreign device gets a text of its own.
    const Case cases[] = {
        {{{"user_id", "1"}, {"device_id", "someone-else"}},
         "This device is not signed in to that account"},
        {{{"user_id", "99"}, {"device_id", kDevice}}, "Unknown user"},
        {{{"device_id", "unknown-device"}}, "Unknown user"},
    };
    for (const auto& c : cases) {
        auto reply = payload("api/get_user", c.params);
        EXPECT_EQ(reply["success"], 0);
        EXPECT_EQ(reply["error"], c.error);
    }
    // Without a user_id the device alone picks the account.
    EXPECT_EQ(payload("api/get_user", {{"device_id", kDevice}})["data"]["user"]["id"], 1);
}

// A refusal is signed like any other reply, so the client can tell it from a spoiled one:
// checkReply must pass although success is 0.
TEST_F(DevServerTest, RequestsThatAreNotProperlySignedGetASignedRefusal) {
    Params params = {{"user_id", "1"}, {"device_id", kDevice}, {"ts", "5"}};
    auto query = protocol::signedQuery(params, run_->salt());
    struct Case {
        const char* name;
        std::string target;
        std::string error;
    };
    // The cases show which check speaks first. The second ts also breaks the signature, yet the
    // error is about the repeated name. The query is signed without its action, so under an
    // unknown action it is still well signed and gets as far as the action lookup.
    const Case cases[] = {
        {"changed after signing", "/api/get_user" + query + "&extra=1", "Bad request signature"},
        {"wrong salt", "/api/get_user" + protocol::signedQuery(params, "wrongsalt0"),
         "Bad request signature"},
        {"no sig", "/api/get_user?user_id=1&ts=5", "Bad request signature"},
        {"name twice", "/api/get_user" + query + "&ts=6", "A request parameter came twice"},
        {"unknown action", "/api/no_such_thing" + query, "Unknown action api/no_such_thing"},
    };
    for (const auto& c : cases) {
        auto result = client_->Get(c.target);
        ASSERT_TRUE(result) << c.name;
        auto checked = protocol::checkReply(result->body, run_->salt());
        ASSERT_TRUE(checked.ok()) << c.name;
        EXPECT_EQ(checked.payload["success"], 0) << c.name;
        EXPECT_EQ(checked.payload["error"], c.error) << c.name;
    }
    auto requests = control("requests");
    // Refused requests are listed too, in the order of the cases: entry 0 is the one changed after
    // signing, and entry 3, with the repeated name, keeps both values as a list.
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0]["signature_ok"], false);
    EXPECT_EQ(requests[3]["params"]["ts"], nlohmann::json({"5", "6"}));
}

TEST_F(DevServerTest, CreateUserSignsTheNewPlayerInOnItsDevice) {
    auto created =
        payload("api/create_user",
                {{"user_name", "Newcomer_20"}, {"device_id", "device-9"}, {"_model", "x"}});
    ASSERT_EQ(created["success"], 1) << created;
    auto id = created["data"]["user"]["id"];
    // The seed holds players 1 and 2, so the first one made gets id 3.
    EXPECT_EQ(id, 3);
    EXPECT_EQ(created["data"]["user_data"]["user_name"], "Newcomer_20");
    EXPECT_EQ(created["data"]["user"]["password_set"], 0);

    // No login comes between: creating the account has already signed device-9 in.
    auto fetched = payload("api/get_user", {{"user_id", "3"}, {"device_id", "device-9"}});
    EXPECT_EQ(fetched["success"], 1);
    EXPECT_EQ(fetched["data"]["user"]["user_name"], "Newcomer_20");
}

// A sign-up sent again after its reply was lost must not hear that its own name is taken.
TEST_F(DevServerTest, CreateUserSentAgainFromItsDeviceGivesBackTheSameAccount) {
    struct Case {
        const char* name;
        const char* device;
        const char* error;  // "" for the account made first
    };
    // The cases run in order on one world, the first making player 3. A repeat counts as the same
    // sign-up only with the same device and the name spelled exactly alike, whereas a name is
    // taken whatever its case: newcomer_20 from the same device is refused.
    const Case cases[] = {
        {"Newcomer_20", "device-9", ""},
        {"Newcomer_20", "device-9", ""},
        {"newcomer_20", "device-9", "That name is already taken. Try another"},
        {"Newcomer_20", "device-10", "That name is already taken. Try another"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + c.device);
        auto reply = payload("api/create_user", {{"user_name", c.name}, {"device_id", c.device}});
        if (std::string(c.error).empty()) {
            ASSERT_EQ(reply["success"], 1) << reply;
            EXPECT_EQ(reply["data"]["user"]["id"], 3);
        } else {
            EXPECT_EQ(reply["error"], c.error);
        }
    }
    // Two seed players and the one made by the first case; the repeat added none.
    EXPECT_EQ(control("world")["users"].size(), 3u);
}

TEST_F(DevServerTest, CreateUserRefusesBadAndTakenNames) {
    struct Case {
        const char* name;
        const char* error;
    };
    // The first name has two letters and the second 21, just past what is allowed at the long end
    // if twenty still pass; MIRA collides with the seed's mira because case is ignored.
    const Case cases[] = {
        {"ab", "That name is too short. Try that again"},
        {"abcdefghijklmnopqrstu", "That name is too long. Try that again"},
        {"two words", "Names can only contain letters or numbers"},
        {"bang!", "Names can only contain letters or numbers"},
        {"MIRA", "That name is already taken. Try another"},
    };
    for (const auto& c : cases) {
        auto reply = payload("api/create_user", {{"user_name", c.name}, {"device_id", "d"}});
        EXPECT_EQ(reply["success"], 0) << c.name;
        EXPECT_EQ(reply["error"], c.error) << c.name;
    }
    // Still the two seed players: a refused name leaves nothing behind.
    EXPECT_EQ(control("world")["users"].size(), 2u);
}

TEST_F(DevServerTest, LoginChecksTheBase64PasswordAndSignsTheDeviceIn) {
    struct Case {
        const char* name;
        const char* password;
        bool success;
    };
    // The user name is matched without regard to case, but the password must be the exact base64
    // text. Since the cases share one device, the refusals come after phone-2 is already signed
    // in.
    const Case cases[] = {
        {"mira", "bW9vbnN0b25l", true},  // "moonstone"
        {"Mira", "bW9vbnN0b25l", true},
        {"mira", "bW9vbnN0b25", false},   // cut short
        {"mira", "c3RvbmVtb29u", false},  // "stonemoon"
        {"mira", "moonstone", false},     // not base64 of it
        {"tomas", "", false},             // no password set
        {"nobody", "bW9vbnN0b25l", false},
    };
    for (const auto& c : cases) {
        auto reply =
            payload("api/login",
                    {{"user_name", c.name}, {"password", c.password}, {"device_id", "phone-2"}});
        EXPECT_EQ(reply["success"], c.success ? 1 : 0) << c.name << " " << c.password;
        if (!c.success) {
            // An unknown name and a wrong password get the same text, so the reply does not tell
            // which of the two was wrong.
            EXPECT_EQ(reply["error"], "Wrong user name or password");
        }
    }
    // The refused logins that followed did not sign phone-2 out again.
    auto fetched = payload("api/get_user", {{"user_id", "1"}, {"device_id", "phone-2"}});
    EXPECT_EQ(fetched["success"], 1);
}

TEST_F(DevServerTest, RequestListMasksPasswords) {
    // Whether the login succeeds does not matter here, only how the server lists it.
    payload("api/login", {{"user_name", "mira"}, {"password", "bW9vbnN0b25l"}});
    auto listed = control("requests")[0]["params"];
    EXPECT_EQ(listed["password"], "********");
    EXPECT_EQ(listed["user_name"], "mira");
}

TEST_F(DevServerTest, GetContentCarriesEveryDescribedTableAndTheServerTime) {
    auto reply = payload("api/get_content", {});
    ASSERT_EQ(reply["success"], 1);
    const auto& content = reply["data"];
    ASSERT_TRUE(content["sqlite_columns"].is_object());
    // sqlite_columns maps each table to its columns, and a row lacking one of them would not fill
    // the client's table. An empty table passes this loop without a single check, which is why the
    // main ones are tested for rows afterwards.
    for (const auto& [table, columns] : content["sqlite_columns"].items()) {
        ASSERT_TRUE(content[table].is_array()) << table;
        for (const auto& row : content[table]) {
            for (const auto& [column, type] : columns.items()) {
                EXPECT_TRUE(row.contains(column)) << table << "." << column;
            }
        }
    }
    for (const char* table : {"trinkle_types", "trinkle_sets", "monster_types"}) {
        EXPECT_FALSE(content[table].empty()) << table;
    }
    EXPECT_TRUE(content["server_time"].is_number());
    EXPECT_TRUE(content["tutorial"].is_array());
    EXPECT_TRUE(content["beginner_mode_trophies"].is_number());
}

TEST_F(DevServerTest, ErrorReportsAndCountersAreKept) {
    EXPECT_EQ(payload("api/report_error", {{"error", "boom"},
                                           {"traceback", "a\nb"},
                                           {"filename", ""},
                                           {"line", "12"},
                                           {"_id", "dev"},
                                           {"_app_type", "free"}})["success"],
              1);
    EXPECT_EQ(
        payload("api/genlog", {{"bin", "tutorial_level_complete"}, {"subbin", "2"}})["success"], 1);
    EXPECT_EQ(payload("api/genlog", {{"bin", "tutorial_level_complete"},
                                     {"subbin", "2"},
                                     {"increment", "2"}})["success"],
              1);
    // An increment that is not a number is refused.
    EXPECT_EQ(payload("api/genlog", {{"bin", "x"}, {"increment", "lots"}})["success"], 0);
    auto logs = control("world")["logs"];
    EXPECT_EQ(logs["error_reports"][0]["error"], "boom");
    EXPECT_EQ(logs["error_reports"][0]["device"], "dev");
    // A call without an increment counts 1, and the second call adds 2: 1 + 2 = 3.
    EXPECT_EQ(logs["counters"]["tutorial_level_complete"]["2"], 3);
}

TEST_F(DevServerTest, AdconfigListsTheNetworks) {
    auto reply = payload("api/adconfig", {{"game", "trinkle"}, {"device", "iphone"}});
    ASSERT_EQ(reply["success"], 1);
    const auto& networks = reply["data"]["networks"];
    ASSERT_FALSE(networks.empty());
    EXPECT_EQ(networks[0]["name"], "admediator_houseads");
    EXPECT_TRUE(networks[0]["weight"].is_number());
}

TEST_F(DevServerTest, WebPagesAnswerAndTheChatPagesShowWhoseTheyAreAndTheFragmentsTheClientReads) {
    struct Case {
        std::string target;
        std::vector<std::string> shows;
    };
    // These pages are asked for without a signature. The escapes in the second target must be
    // decoded before the device is looked up (%2d is a hyphen, %2e a dot), and a width given as
    // %3Cb%3E must come back as &lt;b&gt;, text and not markup.
    const Case cases[] = {
        {"/chatmobile/?user_id=1&device_id=drossmoor-dev-device&width=320&version=2.2",
         {"Signed in as mira", "Welcome to the moor, mira.", "Room width 320, app version 2.2",
          "#chatminimize"}},
        {"/chatmobile/msg_indicators?user_id=1&device_id=drossmoor%2ddev%2ddevice&width=216&"
         "version=2%2e2",
         {"0 unread", "#chatexpand", "Strip width 216, app version 2.2"}},
        {"/chatmobile/?user_id=1&device_id=elsewhere&width=%3Cb%3E",
         {"Not signed in", "Room width &lt;b&gt;"}},
        {"/chatmobile/msg_indicators", {"Not signed in"}},
        {"/boards/trinkle/", {"<title>Forums</title>", "href=\"/howto\""}},
        {"/howto", {"<title>How To</title>"}},
        {"/twitter", {"<title>Twitter</title>"}},
    };
    for (const auto& c : cases) {
        auto result = client_->Get(c.target);
        ASSERT_TRUE(result) << c.target;
        EXPECT_EQ(result->status, 200);
        EXPECT_NE(result->get_header_value("Content-Type").find("text/html"), std::string::npos);
        for (const auto& text : c.shows) {
            EXPECT_NE(result->body.find(text), std::string::npos) << c.target << ": " << text;
        }
    }
}

TEST_F(DevServerTest, EachInjectedFaultIsSeenByTheClient) {
    const Params fetch = {{"user_id", "1"}, {"device_id", kDevice}};

    // Each new fault for the action replaces the one before it, so the steps need no clearing
    // between them.
    fault({{"action", "api/get_user"}, {"kind", "drop"}});
    EXPECT_FALSE(send("api/get_user", fetch));

    fault({{"action", "api/get_user"}, {"kind", "html"}, {"status", "502"}});
    auto html = send("api/get_user", fetch);
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 502);
    EXPECT_EQ(protocol::checkReply(html->body, run_->salt()).fault, ReplyFault::notJson);

    fault({{"action", "api/get_user"}, {"kind", "badsig"}});
    auto spoiled = send("api/get_user", fetch);
    ASSERT_TRUE(spoiled);
    EXPECT_EQ(protocol::checkReply(spoiled->body, run_->salt()).fault, ReplyFault::badSignature);

    // Unlike the kinds above, this one is a properly signed refusal: payload's check passes, and
    // the reply holds nothing but these two members.
    fault({{"action", "api/get_user"}, {"kind", "error"}, {"error", "The moor is flooded"}});
    auto refused = payload("api/get_user", fetch);
    EXPECT_EQ(refused, (nlohmann::json{{"success", 0}, {"error", "The moor is flooded"}}));

    fault({{"action", "api/get_user"}, {"kind", "delay"}, {"ms", "20"}});
    EXPECT_EQ(payload("api/get_user", fetch)["success"], 1);

    // The kind none takes the fault away again.
    fault({{"action", "api/get_user"}, {"kind", "none"}});
    EXPECT_EQ(payload("api/get_user", fetch)["success"], 1);

    std::vector<std::string> seen;
    for (const auto& request : control("requests")) {
        seen.push_back(request["fault"]);
    }
    // One entry for each of the six get_user requests. The control calls made in between are not
    // in the list, or there would be more.
    EXPECT_EQ(seen, (std::vector<std::string>{"drop", "html", "badsig", "error", "delay", "none"}));
}

// These kinds answer once the action is done, as a reply lost on its way would.
TEST_F(DevServerTest, FaultsAfterTheActionSpoilItsReply) {
    // Pairs a fault kind with what the client must make of the spoiled body. An ASSERT that fails
    // inside check ends only the check; the loop goes on to look at the world.
    struct Case {
        const char* kind;
        std::function<void(const std::string& body)> check;
    };
    const std::string salt = run_->salt();
    const Case cases[] = {
        {"truncated",
         [&](const std::string& body) {
             EXPECT_EQ(protocol::checkReply(body, salt).fault, ReplyFault::notJson);
         }},
        {"huge",
         [&](const std::string& body) {
             // More than 32 MiB (33,554,432 bytes), and still a reply whose signature holds.
             EXPECT_GT(body.size(), std::size_t{32} << 20);
             EXPECT_TRUE(protocol::checkReply(body, salt).ok());
         }},
        {"wrongshape",
         [&](const std::string& body) {
             // The signature and success are as they should be and only data has the wrong type,
             // so the signature check alone cannot catch this kind.
             auto checked = protocol::checkReply(body, salt);
             ASSERT_TRUE(checked.ok());
             EXPECT_EQ(checked.payload["success"], 1);
             EXPECT_TRUE(checked.payload["data"].is_array());
         }},
        {"missing",
         [&](const std::string& body) {
             auto checked = protocol::checkReply(body, salt);
             ASSERT_TRUE(checked.ok());
             EXPECT_EQ(checked.payload["success"], 1);
             EXPECT_EQ(checked.payload["data"], nlohmann::json::object());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // With a count of 1 the fault is spent on the one request that follows.
        fault({{"action", "api/create_user"}, {"kind", c.kind}, {"count", "1"}});
        std::string name = std::string("made_") + c.kind;
        auto result = send("api/create_user", {{"user_name", name}, {"device_id", "d"}});
        ASSERT_TRUE(result);
        c.check(result->body);
        bool made = false;
        // Copied into a variable on purpose: control returns a temporary, and items() on a part of
        // it would be left pointing at nothing during the loop.
        const auto users = control("world")["users"];
        for (const auto& [id, player] : users.items()) {
            made = made || player["user"]["user_name"] == name;
        }
        // The spoiled reply cannot show that the account was made, so the world is asked for the
        // name.
        EXPECT_TRUE(made);
        EXPECT_EQ(control("requests").back()["fault"], c.kind);
    }
}

// What a slow server does: the action is done at once, and only its answer comes too late.
TEST_F(DevServerTest, ADelayedActionIsDoneBeforeItsLateAnswer) {
    fault({{"action", "api/buy"}, {"kind", "delay"}, {"ms", "1500"}});
    httplib::Client impatient("127.0.0.1", run_->port());
    // Zero seconds and 200,000 microseconds: the client gives up after 0.2 s, long before the
    // answer due at 1.5 s.
    impatient.set_read_timeout(0, 200'000);
    Params buy = {{"user_id", "1"}, {"device_id", kDevice}, {"id", "30002"}, {"ts", "1767225600"}};
    EXPECT_FALSE(impatient.Get("/api/buy" + protocol::signedQuery(buy, run_->salt())));
    // 1050 is her gold after one purchase, already in the world while the answer is still held
    // back.
    EXPECT_EQ(control("world")["users"]["1"]["user_data"]["money"], 1050);
}

TEST_F(DevServerTest, ARequestIdSentAgainGetsItsFirstAnswerAndIsDoneOnce) {
    auto buy = [&](const char* user, const char* device, const char* requestId) {
        Params params = {{"user_id", user}, {"device_id", device}, {"id", "30002"}};
        if (requestId != nullptr) {
            params.emplace(protocol::kRequestIdParam, requestId);
        }
        return payload("api/buy", params);
    };
    auto gold = [&](const char* user) {
        return control("world")["users"][user]["user_data"]["money"].get<int>();
    };
    const nlohmann::json first = buy("1", kDevice, "r1");
    ASSERT_EQ(first["success"], 1);
    // The whole reply must equal the first one, not just its success.
    EXPECT_EQ(buy("1", kDevice, "r1"), first);
    // A purchase takes 200, as the step from 1050 to 850 under r2 shows; a repeat that was carried
    // out would already give 850 here.
    EXPECT_EQ(gold("1"), 1050) << "the repeat is not done again";

    // Had the answers been kept by request id alone, tomas would get mira's reply and keep his
    // gold.
    EXPECT_EQ(buy("2", "drossmoor-dev-device-2", "r1")["success"], 1) << "ids are the sender's";
    EXPECT_EQ(gold("2"), 100);
    EXPECT_EQ(buy("1", kDevice, "r2")["success"], 1) << "a new id is a new action";
    EXPECT_EQ(gold("1"), 850);

    EXPECT_EQ(control("reset")["ok"], true);
    EXPECT_EQ(buy("1", kDevice, "r1")["success"], 1) << "a reset forgets the answers";
    EXPECT_EQ(gold("1"), 1050);
}

TEST_F(DevServerTest, FaultCanCountOffAndCoverEveryPath) {
    fault({{"action", "api/get_content"}, {"kind", "drop"}, {"count", "1"}});
    EXPECT_FALSE(send("api/get_content", {}));
    EXPECT_TRUE(send("api/get_content", {}));

    // A fault planted for one action goes before the one for every path: get_content gets the
    // general error, while adconfig gets its own spoiled signature.
    fault({{"action", "*"}, {"kind", "error"}, {"error", "down"}});
    fault({{"action", "api/adconfig"}, {"kind", "badsig"}});
    EXPECT_EQ(payload("api/get_content", {})["error"], "down");
    auto own = send("api/adconfig", {});
    ASSERT_TRUE(own);
    EXPECT_EQ(protocol::checkReply(own->body, run_->salt()).fault, ReplyFault::badSignature);

    // Web pages can be faulted too, named by their path without the leading slash. With no status
    // given, the html kind answers 500.
    fault({{"action", "chatmobile/"}, {"kind", "html"}});
    auto page = client_->Get("/chatmobile/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 500);
}

TEST_F(DevServerTest, FaultControlRefusesWhatItCannotDo) {
    // Action and kind are both required, ms must be a whole number that is not negative, status
    // must be one HTTP can carry, and a count has to be at least 1.
    const httplib::Params cases[] = {
        {{"kind", "drop"}},
        {{"action", "api/get_user"}},
        {{"action", "api/get_user"}, {"kind", "explode"}},
        {{"action", "api/get_user"}, {"kind", "delay"}, {"ms", "-1"}},
        {{"action", "api/get_user"}, {"kind", "delay"}, {"ms", "1.5"}},
        {{"action", "api/get_user"}, {"kind", "html"}, {"status", "99"}},
        {{"action", "api/get_user"}, {"kind", "drop"}, {"count", "0"}},
    };
    for (const auto& query : cases) {
        auto result = client_->Get("/_control/fault", query, run_->controlHeaders());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << result->body;
        EXPECT_TRUE(nlohmann::json::parse(result->body).contains("error"));
    }
    // Any answer will do: had the last case, a drop with count 0, been planted, there might be
    // none.
    EXPECT_TRUE(send("api/get_user", {}));
}

TEST_F(DevServerTest, ResetForgetsRequestsFaultsAndChanges) {
    payload("api/create_user", {{"user_name", "passerby"}, {"device_id", "d"}});
    // Planted without a count, so it would still be in force after the reset if the reset did not
    // clear it.
    fault({{"action", "api/get_content"}, {"kind", "drop"}});
    EXPECT_EQ(control("reset")["ok"], true);
    EXPECT_TRUE(control("requests").empty());
    EXPECT_TRUE(send("api/get_content", {}));
    EXPECT_EQ(control("world")["users"].size(), 2u);
}

TEST(DevServerHost, ListensOnLoopbackOnly) {
    devserver::Options options;
    options.port = 0;
    // The check is on the literal address: even the name localhost is refused, before anything is
    // looked up or bound.
    for (const char* host : {"0.0.0.0", "192.168.1.4", "localhost", "::"}) {
        options.host = host;
        EXPECT_THROW(devserver::DevServer{options}, std::runtime_error) << host;
    }
    for (const char* host : {"127.0.0.1", "::1"}) {
        options.host = host;
        EXPECT_NO_THROW(devserver::DevServer{options}) << host;
    }
}

class KeptWorldTest : public DevServerTest {
  protected:
    // Static because the constructor needs it for the base class, before this object exists. The
    // path is made once per process, so both runs in a test find the same files; another test on
    // this fixture would share them as well.
    static std::string dir() {
        static const std::string made = testsupport::freshDir("kept-world") + "/world";
        return made;
    }
    KeptWorldTest() : DevServerTest(dir()) {}
};

TEST_F(KeptWorldTest, ChangesAreSavedAndLoadedByTheNextRun) {
    ASSERT_EQ(
        payload("api/create_user", {{"user_name", "keeper"}, {"device_id", "d-k"}})["success"], 1);
    EXPECT_TRUE(std::filesystem::exists(dir() + "/users.json"));

    // The first run has to end before the next starts. Assigning the new one directly would start
    // it while the old server still held the directory. The client is made anew because the port
    // may differ.
    run_.reset();
    run_ = std::make_unique<testsupport::DevServerRun>(dir());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", run_->port());
    EXPECT_EQ(payload("api/get_user", {{"user_id", "3"}, {"device_id", "d-k"}})["success"], 1);

    // A reset goes back to the seed and not to the saved files, so the kept player is gone.
    control("reset");
    EXPECT_EQ(payload("api/get_user", {{"user_id", "3"}, {"device_id", "d-k"}})["success"], 0);
}

// A file that cannot be opened reads as an empty string, with no error.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The saved world signs players in: its files are the owner's only, and a Facebook token is
// kept as its digest alone. An older file with the token in the clear still reads.
TEST(KeptWorld, FilesAreOwnerOnlyAndHoldNoFacebookTokenInTheClear) {
    const std::string dir = testsupport::freshDir("secret-world") + "/world";
    const std::string users = dir + "/users.json";
    const protocol::Params linked = {{"facebook_id", "fb-1"},
                                     {"facebook_access_token", "tok-secret"}};
    // Starts a server on the directory for a single request. The run is a temporary that ends with
    // the statement, so each call has to load the token's state from the files.
    const auto hasToken = [&dir] {
        return testsupport::DevServerRun(dir).payload("api/get_facebook_friends", {})["success"];
    };
    EXPECT_EQ(testsupport::DevServerRun(dir).payload("api/set_facebook", linked)["success"], 1);
    EXPECT_EQ(fileText(users).find("tok-secret"), std::string::npos);
    // An unreadable file would pass the line above with its empty text; finding the digest's
    // prefix shows there was something to search.
    EXPECT_NE(fileText(users).find("\"sha256:"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_EQ(testsupport::fileMode(entry.path()), 0600u) << entry.path();
    }
    EXPECT_EQ(hasToken(), 1);

    // Puts the token back in the clear in place of its digest, as an older file would have it. The
    // stream is a temporary too, so the text is on disk before the next run reads it.
    auto older = nlohmann::json::parse(fileText(users));
    older["1"]["auth"]["facebook_access_token"] = "tok-secret";
    std::ofstream(users) << older.dump();
    EXPECT_EQ(hasToken(), 1);
    // This changes the player's record, so users.json is written again, and the clear token goes
    // out as its digest.
    EXPECT_EQ(testsupport::DevServerRun(dir).payload("api/set_cell_number",
                                                     {{"cell_number", "5551234567"}})["success"],
              1);
    EXPECT_EQ(fileText(users).find("tok-secret"), std::string::npos);
    EXPECT_EQ(hasToken(), 1);
}

TEST(KeptWorld, AnUnreadableSavedPartStopsTheStartAndIsLeftAsItWas) {
    auto dir = testsupport::freshDir("broken-world");
    std::ofstream(dir + "/users.json") << "{\"1\": ";
    devserver::Options options;
    options.port = 0;
    options.worldDir = dir;
    // Caught by hand instead of with EXPECT_THROW, because the message has to name the file that
    // could not be read. Constructing the server is enough to read the saved parts.
    try {
        devserver::DevServer server(options);
        ADD_FAILURE() << "started on a broken world";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("users.json"), std::string::npos);
    }
    std::ifstream in(dir + "/users.json");
    // The cut-off text is still there: the seed was not written over what the player might yet
    // repair.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"1\": ");
}

// The forum's board shows the world's forum posts, escaped, below the warden's greeting.
TEST(ForumBoard, ListsTheWorldsForumPostsEscaped) {
    const std::string dir = testsupport::freshDir("forum-world") + "/world";
    // The part is written before the server starts, since it is loaded at the start; the directory
    // has to exist first or the stream would not open.
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/forum.json")
        << R"({"posts": [{"name": "Ana", "text": "Sites <b>&</b> trinkles", "ts": 0}]})";
    testsupport::DevServerRun run(dir);
    httplib::Client client("127.0.0.1", run.port());
    auto board = client.Get("/boards/trinkle/");
    ASSERT_TRUE(board);
    const std::string& body = board->body;
    // The bold around the name is the page's own markup, while the same tag inside the post's text
    // comes out escaped.
    const auto post = body.find("<b>Ana:</b> Sites &lt;b&gt;&amp;&lt;/b&gt; trinkles");
    ASSERT_NE(post, std::string::npos) << body;
    // A missing greeting fails here as well: find then gives npos, the largest value, which is not
    // below the post's position.
    EXPECT_LT(body.find("Moor Warden"), post);
}

}  // namespace

TEST(DevServerHost, APortAlreadyTakenIsRefused) {
    devserver::Options options;
    options.port = 0;
    devserver::DevServer first{options};
    // Port 0 lets the system choose a free port, and bind returns the one it chose. The second
    // server is constructed on that port without trouble; only its own bind meets the conflict.
    options.port = first.bind();
    devserver::DevServer second{options};
    EXPECT_THROW(second.bind(), std::runtime_error);
}
