// The carried framework's records: the player record's members its kit reads, a friend, a
// prompted message and the social network's answer, each against good, missing, odd and hostile
// members.
#include "runtime/records/carried.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// Both texts are expected back from the readers exactly as they went in: the 20,000 characters are
// not cut and the markup is not escaped, so code that puts these members on a page gets them raw.
const std::string kLong(20000, 'x');
const std::string kHtml = "<img src=x onerror=\"alert('x')\">";

TEST(CarriedRecords, ThePlayersKitMembersReadLeniently) {
    struct Case {
        const char* name;
        json info;
        // An empty value means the member was missing or could not be read as a number. That is
        // kept apart from a held 0: the text "0" must read as 0, while the array [1] must read as
        // nothing.
        std::optional<double> passwordSet;
        std::string email, emailUsername, message, facebookId;
    };
    // Numbers are accepted where text is wanted, so 5 becomes "5" and 1e15 becomes its sixteen
    // digits with no exponent. A boolean, a list or an object is not turned into text and leaves
    // the member empty.
    const Case cases[] = {
        {"good",
         {{"password_set", 1},
          {"email", "m@x.org"},
          {"email_username", "mira"},
          {"message", "Hello"},
          {"facebook_id", "4242"},
          {"facebook_access_token", "tok"}},
         1,
         "m@x.org",
         "mira",
         "Hello",
         "4242"},
        {"none", json::object(), {}, "", "", "", ""},
        {"as text and numbers",
         {{"password_set", "0"}, {"email", 5}, {"facebook_id", 1e15}},
         0,
         "5",
         "",
         "",
         "1000000000000000"},
        {"wrong kinds",
         {{"password_set", json::array({1})}, {"message", {{"a", 1}}}, {"facebook_id", true}},
         {},
         "",
         "",
         "",
         ""},
        {"hostile", {{"message", kLong}, {"email_username", kHtml}}, {}, "", kHtml, kLong, ""},
        {"no record", "info", {}, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player reader returns the record itself and has no failure to report, so even the
        // bare text "info" must give a record with all of the compared members empty.
        const records::FrameworkPlayer read = records::readFrameworkPlayer(c.info);
        EXPECT_EQ(read.password_set, c.passwordSet);
        EXPECT_EQ(read.email, c.email);
        EXPECT_EQ(read.email_username, c.emailUsername);
        EXPECT_EQ(read.message, c.message);
        EXPECT_EQ(read.facebook_id, c.facebookId);
    }
    // The table has no column for the token, so it is checked here on a record that holds nothing
    // else.
    EXPECT_EQ(
        records::readFrameworkPlayer({{"facebook_access_token", "tok"}}).facebook_access_token,
        "tok");
}

TEST(CarriedRecords, AFriendAndAMessageAreRecordsWithLenientMembers) {
    struct Case {
        const char* name;
        json record;
        bool ok;
        // A bad uid does not fail the record. For -1, 0.5 and 1e308 the read still succeeds and
        // only the uid is empty, so callers must test it before use.
        std::optional<records::Id> uid;
        std::string userName;
    };
    const Case cases[] = {
        {"good", {{"uid", 12}, {"user_name", "Tomas"}, {"type", "friend_add"}}, true, 12, "Tomas"},
        {"uid as text", {{"uid", "12"}}, true, 12, ""},
        {"bad uids", {{"uid", -1}, {"user_name", kHtml}}, true, {}, kHtml},
        {"uid 0.5", {{"uid", 0.5}, {"user_name", kLong}}, true, {}, kLong},
        {"uid 1e308", {{"uid", 1e308}, {"user_name", json::array()}}, true, {}, ""},
        {"a list", json::array({{{"uid", 12}}}), false, {}, ""},
        {"null", nullptr, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records::Read<records::FrameworkFriend> friendRead = records::readFrameworkFriend(c.record);
        records::Read<records::PromptMessageRecord> message = records::readPromptMessage(c.record);
        // Both readers get the same record and must agree on whether it is one. These are
        // assertions because the members below are reached through the result, which holds no
        // record after a failed read.
        ASSERT_EQ(friendRead.ok(), c.ok);
        ASSERT_EQ(message.ok(), c.ok);
        if (!c.ok) {
            EXPECT_FALSE(friendRead.reason().empty());
            continue;
        }
        EXPECT_EQ(friendRead->uid, c.uid);
        EXPECT_EQ(friendRead->user_name, c.userName);
        EXPECT_EQ(message->user_name, c.userName);
    }
    EXPECT_EQ(records::readPromptMessage({{"type", "friend_add"}})->type, "friend_add");
}

TEST(CarriedRecords, TheSocialNetworksAnswerTellsAnErrorFromAProfile) {
    struct Case {
        const char* name;
        json answer;
        bool ok, error;
        // An empty code fits both a profile and an error that came without a number, so the error
        // flag beside it is what tells the two apart.
        std::optional<std::int64_t> code;
        std::string id;
    };
    // Any error member other than null makes the answer an error, even the plain text "bad". A
    // null error counts as none, and the id is then read as usual. A code of 1e308 is held at
    // 2147483647, the largest signed 32-bit value, although the column is 64 bits wide.
    const Case cases[] = {
        {"profile",
         {{"id", "4242"}, {"name", "Mira Fen"}, {"email", "m@fb"}},
         true,
         false,
         {},
         "4242"},
        {"numeric id", {{"id", 4242}}, true, false, {}, "4242"},
        {"token refused", {{"error", {{"code", 190}}}}, true, true, 190, ""},
        {"code as text", {{"error", {{"code", "190"}}}}, true, true, 190, ""},
        {"error without code", {{"error", "bad"}}, true, true, {}, ""},
        {"huge code", {{"error", {{"code", 1e308}}}}, true, true, 2147483647, ""},
        {"null error", {{"error", nullptr}, {"id", "1"}}, true, false, {}, "1"},
        {"undecoded", json::value_t::discarded, false, false, {}, ""},
        {"a list", json::array(), false, false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        records::Read<records::FacebookAnswer> read = records::readFacebookAnswer(c.answer);
        ASSERT_EQ(read.ok(), c.ok);
        if (!c.ok) {
            continue;
        }
        // This has to stop the test on a mismatch, since the next step reads the code through the
        // optional error.
        ASSERT_EQ(read->error.has_value(), c.error);
        if (c.error) {
            EXPECT_EQ(read->error->code, c.code);
        }
        EXPECT_EQ(read->id, c.id);
    }
    const json hostile = {{"id", "1"}, {"name", kHtml}, {"email", kLong}};
    EXPECT_EQ(records::readFacebookAnswer(hostile)->name, kHtml);
    EXPECT_EQ(records::readFacebookAnswer(hostile)->email, kLong);
}

}  // namespace
