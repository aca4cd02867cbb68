// The guild lounge readers: the thread list, one thread's page of posts and the authors the
// replies name.
#include "runtime/records/forum.hpp"
#include "tests/runtime/records_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;
using recordstest::with;
using recordstest::without;

const std::string kLong(20'000, 'x');
// Holds both kinds of quote, an ampersand and angle brackets, so a reader that escaped any of them
// would fail the comparisons below.
const std::string kHostile = "<b onclick=\"x()\">'Lamps'</b> & \"oil\"";

// Builds a new row on each call, and the edit helpers change their own copy, so no case can affect
// another. The reply count and the last poster are texts, which makes the good row a check of
// numbers sent as text as well.
json threadRow() {
    return {{"id", 1},
            {"subject", "Welcome"},
            {"num_replies", "3"},
            {"last_post_ts", 1000},
            {"last_posted_by_id", "2"}};
}

TEST(ReadForumThreadRow, ARowNeedsItsIdAndReadsTheRestLeniently) {
    const auto row = records::readForumThreadRow(threadRow());
    ASSERT_TRUE(row) << row.reason();
    EXPECT_EQ(row->id, 1);
    EXPECT_EQ(row->subject, "Welcome");
    EXPECT_EQ(row->num_replies, 3);
    EXPECT_DOUBLE_EQ(row->last_post_ts, 1000);
    EXPECT_EQ(row->last_posted_by_id, 2);

    struct Case {
        const char* name;
        json record;
        bool ok;
    } cases[] = {
        {"no id", without(threadRow(), "id"), false},
        {"id -1", with(threadRow(), "id", -1), false},
        {"id 0.5", with(threadRow(), "id", 0.5), false},
        {"id 1e308", with(threadRow(), "id", 1e308), false},
        {"id as text", with(threadRow(), "id", "1"), true},
        {"no subject", without(threadRow(), "subject"), true},
        {"replies a list", with(threadRow(), "num_replies", json::array({3})), true},
        {"a poster 0.5", with(threadRow(), "last_posted_by_id", 0.5), true},
        {"a hostile subject", with(threadRow(), "subject", kHostile), true},
        {"a 20,000-character subject", with(threadRow(), "subject", kLong), true},
        {"not a record", "Welcome", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readForumThreadRow(c.record).ok(), c.ok) << c.name;
    }
    // Reply counts are held between 0 and one billion: 1e300 comes down to the ceiling and -2
    // comes up to 0.
    EXPECT_EQ(records::readForumThreadRow(with(threadRow(), "num_replies", 1e300))->num_replies,
              1'000'000'000);
    EXPECT_EQ(records::readForumThreadRow(with(threadRow(), "num_replies", -2))->num_replies, 0);
    EXPECT_FALSE(records::readForumThreadRow(with(threadRow(), "last_posted_by_id", 0.5))
                     ->last_posted_by_id);
    EXPECT_EQ(records::readForumThreadRow(with(threadRow(), "subject", kHostile))->subject,
              kHostile);
}

TEST(ReadForumAuthors, AuthorsAreKeyedByIdAndOddEntriesLeftOut) {
    // The id comes from the key, and the value must be a record. "4" holds a text, "x" is no
    // number and "-1" is negative, so two of the five entries remain.
    const auto authors = records::readForumAuthors({{"2", {{"user_name", "tomas"}}},
                                                    {"3", json::object()},
                                                    {"4", "mira"},
                                                    {"x", {{"user_name", "nobody"}}},
                                                    {"-1", {{"user_name", "nobody"}}}});
    ASSERT_TRUE(authors);
    ASSERT_EQ(authors->size(), 2u);
    EXPECT_EQ(authors->at(2).user_name, "tomas");
    // The name is optional and stays empty here, so look for a name as well as for the author.
    EXPECT_FALSE(authors->at(3).user_name) << "a record without a name still names the author";

    struct Case {
        const char* name;
        json hash;
        bool ok;
    } cases[] = {
        {"absent", nullptr, true},
        {"the empty list of an empty map", json::array(), true},
        {"a list of authors", json::array({{{"user_name", "tomas"}}}), false},
        {"a text", "tomas", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readForumAuthors(c.hash).ok(), c.ok) << c.name;
    }
}

// The second thread has no id, so a good list already contains one row that has to be left out.
json threadList() {
    return {{"guild", {{"name", "Fogwardens"}}},
            {"num_threads", "16"},
            {"page", 1},
            {"threads", {threadRow(), without(threadRow(), "id")}},
            {"userdatahash", {{"2", {{"user_name", "tomas"}}}}}};
}

TEST(ReadForumThreadList, ThreadsWithoutIdsAreLeftOutAndListsOfTheWrongKindAreIncomplete) {
    const auto list = records::readForumThreadList(threadList());
    ASSERT_TRUE(list) << list.reason();
    EXPECT_EQ(list->guild.name, "Fogwardens");
    EXPECT_EQ(list->num_threads, 16);
    EXPECT_EQ(list->page, 1);
    // The count of threads read may be smaller than what was sent, and it is unrelated to
    // num_threads, which is the reply's own figure of 16.
    EXPECT_EQ(list->threads.size(), 1u);
    EXPECT_EQ(list->userdatahash.size(), 1u);

    struct Case {
        const char* name;
        json data;
        bool ok;
    } cases[] = {
        {"an empty reply", json::object(), true},
        {"no guild", without(threadList(), "guild"), true},
        {"a guild that is a text", with(threadList(), "guild", "Fogwardens"), true},
        {"threads a text", with(threadList(), "threads", "1,2"), false},
        {"threads a number", with(threadList(), "threads", 2), false},
        {"authors a list", with(threadList(), "userdatahash", json::array({1})), false},
        {"a page -1", with(threadList(), "page", -1), true},
        {"a huge count", with(threadList(), "num_threads", 1e308), true},
        {"a 20,000-character guild name", with(threadList(), "guild", {{"name", kLong}}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readForumThreadList(c.data).ok(), c.ok) << c.name;
    }
    // A page below 0 is raised to 0, and a thread count of 1e308 is held at one billion, the same
    // ceiling as the reply count.
    EXPECT_EQ(records::readForumThreadList(with(threadList(), "page", -1))->page, 0);
    EXPECT_EQ(records::readForumThreadList(with(threadList(), "num_threads", 1e308))->num_threads,
              1'000'000'000);
}

// One good post, one with its time as text and an unusable poster, and one entry that is no
// record.
json topic() {
    return {{"thread", {{"id", "1"}, {"subject", "Welcome"}, {"num_replies", 14}}},
            {"page", "0"},
            {"posts",
             {{{"body", "Say hello here."}, {"created_ts", 1000}, {"userdata_id", 2}},
              {{"body", kHostile}, {"created_ts", "1030"}, {"userdata_id", "x"}},
              "a post that is no record"}},
            {"userdatahash", {{"2", {{"user_name", "tomas"}}}}}};
}

TEST(ReadForumTopic, PostsAreReadLenientlyAndListsOfTheWrongKindAreIncomplete) {
    const auto read = records::readForumTopic(topic());
    ASSERT_TRUE(read) << read.reason();
    EXPECT_EQ(read->thread.id, 1);
    EXPECT_EQ(read->thread.subject, "Welcome");
    EXPECT_EQ(read->thread.num_replies, 14);
    EXPECT_EQ(read->page, 0);
    // The text entry is dropped and the other two keep their order, so the hostile post is at
    // index 1. It must be an assertion, since both indexes are used next.
    ASSERT_EQ(read->posts.size(), 2u);
    EXPECT_EQ(read->posts[0].userdata_id, 2);
    EXPECT_EQ(read->posts[1].body, kHostile);
    EXPECT_DOUBLE_EQ(read->posts[1].created_ts, 1030);
    // A poster of "x" leaves the author empty but keeps the post, so code that looks up authors
    // must allow for a post without one.
    EXPECT_FALSE(read->posts[1].userdata_id);

    // The helpers change top-level keys only, so edits inside the thread or a post are made by
    // hand on separate copies.
    json noThreadId = topic();
    noThreadId["thread"].erase("id");
    json hugeThreadId = topic();
    hugeThreadId["thread"]["id"] = 1e308;
    json longBody = topic();
    longBody["posts"][0]["body"] = kLong;
    struct Case {
        const char* name;
        json data;
        bool ok;
    } cases[] = {
        {"the reply to a post: thread and page only", {{"thread", {{"id", 1}}}, {"page", 1}}, true},
        {"no thread id", noThreadId, true},
        {"a thread id 1e308", hugeThreadId, true},
        {"posts a text", with(topic(), "posts", "Say hello"), false},
        {"posts a number", with(topic(), "posts", 2), false},
        {"authors a text", with(topic(), "userdatahash", "tomas"), false},
        {"a 20,000-character body", longBody, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(records::readForumTopic(c.data).ok(), c.ok) << c.name;
    }
    // Unlike a row in the thread list, a topic's thread may lack a usable id: the read succeeds
    // and the id is empty, so check it before using it to ask for more.
    EXPECT_FALSE(records::readForumTopic(noThreadId)->thread.id);
    EXPECT_FALSE(records::readForumTopic(hugeThreadId)->thread.id);
    EXPECT_EQ(records::readForumTopic(longBody)->posts[0].body, kLong);
}

}  // namespace
