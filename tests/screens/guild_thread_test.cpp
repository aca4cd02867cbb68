// One thread of the guild lounge: the paginator's count, the post subtitles, and against the
// development server the fetch of each visit, paging, a reply and a failed fetch.
#include "screens/guild_thread.hpp"

#include <gtest/gtest.h>

#include "kit/dialogs.hpp"
#include "kit/panels.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;
using screens_test::lastActionParamsOf;

// Only player 2 is known here, so any other author id in these tests stands for someone the reply
// does not name.
const json kAuthors = {{"2", {{"user_name", "tomas"}}}};

TEST(TopicView, TheOpeningPostCountsTowardsThePages) {
    // The posts are the replies plus the opening one, at 15 to a page: 14 replies make 15 posts
    // and one page, 15 make 16 and two, 30 make 31 and three.
    struct Case {
        int replies, pages;
    } cases[] = {{0, 1}, {14, 1}, {15, 2}, {29, 2}, {30, 3}};
    for (const Case& c : cases) {
        const auto topic =
            records::readForumTopic({{"thread", {{"id", 4}, {"num_replies", c.replies}}}});
        ASSERT_TRUE(topic);
        EXPECT_EQ(GameUtils::GetPageCount(GamePages::TopicPostCount(*topic), 15), c.pages)
            << c.replies;
    }
    // The thread id comes from the topic record, so a page step needs nothing from the params of
    // the current visit.
    EXPECT_EQ(GamePages::TopicPageParams(*records::readForumTopic({{"thread", {{"id", 4}}}}), 2),
              (json{{"thread_id", 4}, {"page", 2}}));
}

TEST(TopicView, SubtitlesNameTheAuthorOrFourQuestionMarks) {
    const records::ForumAuthors authors = *records::readForumAuthors(kAuthors);
    const records::ForumPostRow post =
        *records::readForumPostRow({{"userdata_id", 2}, {"created_ts", 1000}});
    // An age of 125 seconds is 2 minutes and 5 seconds.
    EXPECT_EQ(GamePages::PostSubtitle(post, authors, 1000 + 125),
              "tomas - 2 minutes 5 seconds ago");
    // The clock is one second behind the post here. A negative age reads as just now, the same as
    // an age of 0.
    EXPECT_EQ(GamePages::PostSubtitle(post, authors, 999), "tomas - Just now!");
    EXPECT_EQ(
        GamePages::PostSubtitle(
            *records::readForumPostRow({{"userdata_id", 8}, {"created_ts", 1000}}), authors, 1000),
        "???? - Just now!");
}

class Topic : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // No page is stubbed, so the lounge that a failed fetch returns to is the real one.
    Topic() : ScreenFixture({.devServer = true}) { GamePages::registerScreens(); }
    void SetUp() override { screens_test::signInAsTomas(*this); }
    void visit(json params) {
        GamePages::ChangePage("guild_thread", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    // Waits for the replies a tap causes, so fetch counts and texts can be checked on the next
    // line.
    void tapText(const std::string& text) { screens_test::tapTextAndAwait(*this, text); }
    void reply(int times) {
        // The number in the body runs on across calls, so each reply of a test has its own text:
        // after 13 replies the next one is Reply 13.
        for (int i = 0; i < times; ++i, ++replies) {
            ASSERT_EQ(
                server().payload("api/guild_forum_topic_post",
                                 {{"threadid", "1"}, {"body", "Reply " + std::to_string(replies)}},
                                 "2", "drossmoor-dev-device-2")["success"],
                1);
        }
    }
    int replies = 0;
};

TEST_F(Topic, AVisitFetchesThePostsOfItsPage) {
    // A clock at 0 lies before the posts were made, so their age does not depend on when the test
    // runs.
    harness().clock().setOsTime(0);
    visit({{"thread_id", 1}});
    // The request names a page number and a page size, both as text, and not an offset in posts.
    EXPECT_EQ(lastActionParamsOf(*this, "api/guild_forum_topic_info"),
              (json{{"threadid", "1"}, {"page", "0"}, {"pagesize", "15"}}));
    for (const char* text : {"Welcome", "Reply", "Say hello here.", "tomas - Just now!"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
}

TEST_F(Topic, FourteenRepliesFillOnePageAndAFifteenthOpensASecond) {
    // The thread already has one reply, so 13 more make 14, and with the opening post exactly the
    // 15 of one page.
    reply(13);
    visit({{"thread_id", 1}});
    const int fetches = received("api/guild_forum_topic_info");
    tapText(">");
    // On the only page the arrow must not send a request.
    EXPECT_EQ(received("api/guild_forum_topic_info"), fetches);

    reply(1);
    visit({{"thread_id", 1}, {"pagesize", 15}});
    tapText(">");
    EXPECT_EQ(lastActionParamsOf(*this, "api/guild_forum_topic_info"),
              (json{{"threadid", "1"}, {"page", "1"}, {"pagesize", "15"}}));
    // The sixteenth post stands alone on the second page, and the opening post has stayed behind
    // on the first.
    EXPECT_TRUE(showing("Reply 13"));
    EXPECT_FALSE(showing("Say hello here."));
}

TEST_F(Topic, AReplyReopensTheThreadAtThePageTheServerNames) {
    // With the one already there this makes 15 replies, so the second page exists before the new
    // reply is written.
    reply(14);
    visit({{"thread_id", 1}});
    // The capital marks the page's own button, which opens the dialog; the lower-case word further
    // down is the dialog's button that sends.
    tapText("Reply");
    ASSERT_TRUE(globalRegistry.modal_mode);
    GameUtils::FormInput("post_content")->setText("Count me in.");
    tapText("reply");
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_EQ(lastActionParamsOf(*this, "api/guild_forum_topic_post"),
              (json{{"threadid", "1"}, {"pagesize", "15"}, {"body", "Count me in."}}));
    // The visit began on page 0. The new post is the seventeenth, which falls on page 1, and the
    // page has to move there for the writer to see it.
    EXPECT_EQ(field(*globalRegistry.current_page_params, "page"), 1);
    EXPECT_TRUE(showing("Count me in."));
}

TEST_F(Topic, AFailedFetchGoesBackToTheLoungeAndShowsTheError) {
    // The lounge is loaded first so the failure has a page to return to, and its single fetch is
    // what the last check counts.
    GamePages::ChangePage("guild_forum", std::make_shared<json>(json::object()));
    awaitReplies(*this);
    control("/_control/fault?action=api/guild_forum_topic_info&kind=error&count=1&error=Gone");
    // The number in the row's label is the thread's reply count before any test adds to it.
    tapText("Welcome    (1)");
    EXPECT_EQ(globalRegistry.current_page_name, "guild_forum");
    EXPECT_TRUE(showing("Lantern prices"));
    EXPECT_TRUE(showing("Gone"));
    EXPECT_EQ(received("api/guild_forum_info"), 1);
}

// Drawn from a reply in the params, as the model reopens the page.
TEST_F(Topic, PostsOfUnknownAuthorsStillShowAndAnEmptyThreadSaysSo) {
    // The times lie far ahead of the clock, so both posts read as just now whenever the test runs.
    // The first body holds markup characters that must appear as typed.
    json topic = {{"thread", {{"id", 1}, {"subject", "Old news"}, {"num_replies", 1}}},
                  {"page", 0},
                  {"posts",
                   {{{"body", "<b>bold</b> & plain"}, {"created_ts", 4e9}, {"userdata_id", 40}},
                    {{"body", "Still here"}, {"created_ts", 4e9}, {"userdata_id", 2}}}},
                  {"userdatahash", kAuthors}};
    open("guild_thread", {{"thread_detail", topic}, {"api_call", true}});
    EXPECT_TRUE(showing("<b>bold</b> & plain"));
    EXPECT_TRUE(showing("???? - Just now!"));
    EXPECT_TRUE(showing("tomas - Just now!"));

    // The reply count still says 1, so the empty text has to follow from the missing posts and not
    // from the count.
    topic["posts"] = json::array();
    open("guild_thread", {{"thread_detail", topic}, {"api_call", true}});
    EXPECT_TRUE(showing(" Empty thread "));
}

}  // namespace
