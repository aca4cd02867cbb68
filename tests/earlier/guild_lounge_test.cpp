// The earlier guild lounge through the earlier router: the rows and the gap an unknown last poster
// leaves, the posts of a topic and its pages, and against the development server a visit, a
// thread and a reply.
#include "earlier/guild_lounge.hpp"

#include <gtest/gtest.h>

#include "earlier/screens.hpp"
#include "kit/dialogs.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::lastActionParamsOf;

// Checks the lounge's thread list and topic page through the real earlier router, signed in as
// tomas. Two tests pass in a ready reply with api_call set, to reach unknown authors, page limits
// and empty lists; the third fetches from the development server and posts a reply. Both kinds of
// reply data name authors by id only, and the names come from the lookup in kAuthors, which knows
// just player 2.
const json kAuthors = {{"2", {{"user_name", "tomas"}}}};

// The poster is json so that an id can be a number or text. The timestamp, 4e9 seconds, lies
// decades ahead, so the age reads "Just now!" whenever the test runs.
json thread(int id, const char* subject, int replies, json poster) {
    return {{"id", id},
            {"subject", subject},
            {"num_replies", replies},
            {"last_posted_by_id", std::move(poster)},
            {"last_post_ts", 4e9}};
}

class EarlierLounge : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    EarlierLounge() : ScreenFixture({.devServer = true}) {}
    void SetUp() override {
        screens_test::signInAsTomas(*this);
        earlier::GamePages::UseRouter(earlier::GamePages::screens());
    }
    void tapText(const std::string& text) { screens_test::tapTextAndAwait(*this, text); }
    // A missing text is recorded as a failure and gives 0, since a fatal assertion cannot be used
    // in a function that returns a value.
    double top(const std::string& text) {
        auto shown = harness().findText(text);
        EXPECT_NE(shown, nullptr) << text;
        return shown ? shown->contentBounds().yMin : 0;
    }
};

TEST_F(EarlierLounge, ThreadRowsCountRepliesAndAnUnknownPosterLeavesAGapOfOneRow) {
    // Poster 77 is not in the lookup, so thread 3 gets no row; 2 and "2" both find tomas.
    const json listed = {{"guild", {{"name", "Fogwardens"}}},
                         {"num_threads", 4},
                         {"page", 0},
                         {"threads",
                          {thread(1, "Lamps", 0, 2), thread(2, "Oil", 3, "2"),
                           thread(3, "Gone", 1, 77), thread(4, "Here", 0, 2)}},
                         {"userdatahash", kAuthors}};
    open("guild_forum", {{"thread_data", listed}, {"api_call", true}});
    for (const char* text : {"Guild Lounge", "Fogwardens discussion", "New Thread", "Lamps",
                             "Oil    (3)", "last: tomas - Just now!"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    EXPECT_FALSE(showing("Gone"));
    // Rows are 45 high. Thread 4 stays three places below thread 1, 135 units; had the gap closed
    // it would be 90.
    EXPECT_DOUBLE_EQ(top("Here") - top("Lamps"), 3 * 45) << "the gap keeps the rows' places";

    json empty = listed;
    empty["threads"] = json::array();
    empty["num_threads"] = 0;
    open("guild_forum", {{"thread_data", empty}, {"api_call", true}});
    EXPECT_TRUE(showing(" - None - "));
    EXPECT_TRUE(showing("New Thread"));
}

TEST_F(EarlierLounge, FifteenRepliesMakeTwoPagesAndAPostOfAMissingAuthorReadsMarks) {
    // Fifteen replies and the opening post make 16, one more than a page of 15 holds, so a second
    // page exists. Pages count from 0, hence the "1" requested after the tap.
    json topic = {{"thread", {{"id", 1}, {"subject", "Welcome"}, {"num_replies", 15}}},
                  {"page", 0},
                  {"posts",
                   {{{"body", "Say hello here."}, {"created_ts", 4e9}, {"userdata_id", 2}},
                    {{"body", "Who am I?"}, {"created_ts", 4e9}, {"userdata_id", 40}}}},
                  {"userdatahash", kAuthors}};
    open("guild_thread", {{"thread_detail", topic}, {"api_call", true}});
    for (const char* text : {"Topic", "Welcome", "Reply", "Say hello here.", "tomas - Just now!",
                             "???? - Just now!"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    tapText(">");
    EXPECT_EQ(lastActionParamsOf(*this, "api/guild_forum_topic_info"),
              (json{{"threadid", "1"}, {"page", "1"}, {"pagesize", "15"}}));

    topic["posts"] = json::array();
    open("guild_thread", {{"thread_detail", topic}, {"api_call", true}});
    EXPECT_TRUE(showing(" Empty thread "));
}

TEST_F(EarlierLounge, AVisitFetchesTheThreadsAndAReplyReopensTheTopicWithIt) {
    earlier::GamePages::ChangePage("guild_forum");
    screens_test::awaitReplies(*this);
    EXPECT_EQ(lastActionParamsOf(*this, "api/guild_forum_info"),
              (json{{"page", "0"}, {"pagesize", "15"}, {"threadsize", "15"}}));
    tapText("Welcome    (1)");
    ASSERT_EQ(globalRegistry.current_page_name, "guild_thread");
    EXPECT_TRUE(showing("Say hello here."));
    tapText("Reply");
    // Fatal, because the input filled in next belongs to the reply form.
    ASSERT_TRUE(globalRegistry.modal_mode);
    ::GameUtils::FormInput("post_content")->setText("Count me in.");
    // The lower-case text is the form's button; the page's own is "Reply".
    tapText("reply");
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_EQ(globalRegistry.current_page_name, "guild_thread");
    EXPECT_TRUE(showing("Count me in."));
}

}  // namespace
