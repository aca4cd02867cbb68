// The guild lounge's thread list: the row texts and the gap a thread leaves whose last poster
// nobody in the reply names, and against the development server the fetch of each visit, the
// paginator, a row opening its thread and a new thread.
#include "screens/guild_forum.hpp"

#include <gtest/gtest.h>

#include "kit/dialogs.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace {

using nlohmann::json;
using screens_test::awaitReplies;
using screens_test::lastActionParamsOf;

// Has the shape of a reply's userdatahash: the keys are user ids as text. The cases therefore ask
// for the poster both as 2 and as "2", and any other id counts as unknown.
const json kAuthors = {{"2", {{"user_name", "tomas"}}}};

// The clock is part of each case, so the ages are fixed: 7500 seconds are 7200 and 300, read as 2
// hours 5 minutes. A post time ahead of the clock reads "Just now!", like an age of zero. The
// reply count is added to the label just when it is above zero, may arrive as text, and may be
// missing. A line break in the subject becomes a space.
TEST(LoungeRows, LabelsCountRepliesAndSubtitlesNameTheLastPoster) {
    struct Case {
        const char* name;
        json thread;
        double now;
        const char* label;
        const char* subtitle;
    } cases[] = {
        {"no replies",
         {{"subject", "Lamps"},
          {"num_replies", 0},
          {"last_posted_by_id", 2},
          {"last_post_ts", 1000}},
         1000 + 7500,
         "Lamps",
         "last: tomas - 2 hours 5 minutes ago"},
        {"three replies",
         {{"subject", "Lamps"},
          {"num_replies", "3"},
          {"last_posted_by_id", "2"},
          {"last_post_ts", 1000}},
         1030,
         "Lamps    (3)",
         "last: tomas - 30 seconds ago"},
        {"a time ahead of the clock",
         {{"subject", "Lamps"}, {"last_posted_by_id", 2}, {"last_post_ts", 5000}},
         1000,
         "Lamps",
         "last: tomas - Just now!"},
        {"an author the reply lacks",
         {{"subject", "Lamps"}, {"last_posted_by_id", 9}, {"last_post_ts", 1000}},
         1000,
         "Lamps",
         "last: ???? - Just now!"},
        {"a subject over two lines",
         {{"subject", "Lamps\nand oil"}, {"last_posted_by_id", 2}, {"last_post_ts", 1000}},
         1000,
         "Lamps and oil",
         "last: tomas - Just now!"},
    };
    const auto authors = records::readForumAuthors(kAuthors);
    ASSERT_TRUE(authors);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row of the list has an id; the cases leave it out as the texts do not show it.
        json sent = c.thread;
        sent["id"] = 1;
        const auto thread = records::readForumThreadRow(sent);
        ASSERT_TRUE(thread);
        EXPECT_EQ(GamePages::ThreadLabel(*thread), c.label);
        EXPECT_EQ(GamePages::ThreadSubtitle(*thread, *authors, c.now), c.subtitle);
    }
}

TEST(LoungeRows, OnlyAThreadWhoseLastPosterTheReplyNamesGetsARow) {
    const struct {
        const char* name;
        json poster;
        bool shown;
    } cases[] = {{"a known poster by number", 2, true},
                 {"a known poster by text", "2", true},
                 {"an unknown poster", 9, false},
                 {"no poster", nullptr, false}};
    const auto authors = records::readForumAuthors(kAuthors);
    ASSERT_TRUE(authors);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto thread = records::readForumThreadRow(
            {{"id", 1}, {"subject", "Lamps"}, {"last_posted_by_id", c.poster}});
        ASSERT_TRUE(thread);
        EXPECT_EQ(GamePages::ThreadRowShown(*thread, *authors), c.shown);
    }
}

// The defaults are written into the params handed in. The page given stays 2, both sizes become
// 15, and comparing the whole object also catches an extra key.
TEST(LoungeRows, DefaultsFillOnlyWhatIsMissing) {
    json params = {{"page", 2}};
    GamePages::FillLoungeDefaults(params);
    EXPECT_EQ(params, (json{{"page", 2}, {"pagesize", 15}, {"threadsize", 15}}));
}

// Signed in as a member of guild 1, whose lounge the page fetches without being told the guild. A
// tap on a row ends at a stub, and opened() then tells the page and the params it was given.
class Lounge : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    Lounge() : ScreenFixture({.devServer = true}) {
        GamePages::registerScreens();
        stubPages({"guild_thread", "guild_list"});
    }
    void SetUp() override { screens_test::signInAsTomas(*this); }
    void visit(json params = json::object()) {
        GamePages::ChangePage("guild_forum", std::make_shared<json>(std::move(params)));
        awaitReplies(*this);
    }
    void tapText(const std::string& text) { screens_test::tapTextAndAwait(*this, text); }
    // Counts rows by their subtitles, which share the prefix "last: " whatever the subject is.
    // Searching backwards from position 0 can match at the very start alone, so a subject with
    // these words inside it is not counted.
    int threadRows() const {
        int rows = 0;
        for (const auto& text : harness().texts()) {
            rows += text->text().rfind("last: ", 0) == 0 ? 1 : 0;
        }
        return rows;
    }
    // Posts straight to the server, past the page, so a lounge already on screen does not show the
    // thread until its next visit.
    void startThread(const std::string& subject) {
        ASSERT_EQ(
            server().payload("api/guild_forum_topic_new", {{"subject", subject}, {"body", "b"}},
                             "2", "drossmoor-dev-device-2")["success"],
            1);
    }
};

TEST_F(Lounge, AVisitFetchesTheThreadsAndARowOpensItsThreadAtPageZero) {
    visit();
    // The visit gave no params, so these are the filled defaults. They are numbers in the page's
    // params but reach the server as text.
    EXPECT_EQ(lastActionParamsOf(*this, "api/guild_forum_info"),
              (json{{"page", "0"}, {"pagesize", "15"}, {"threadsize", "15"}}));
    for (const char* text :
         {"Fogwardens discussion", "Lantern prices", "Welcome    (1)", "New Thread", "1"}) {
        EXPECT_TRUE(showing(text)) << text;
    }
    tapText("Welcome    (1)");
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0].name, "guild_thread");
    EXPECT_EQ(opened()[0].params, (json{{"thread_id", 1}, {"page", 0}}));
}

TEST_F(Lounge, FifteenThreadsFillOnePageAndASixteenthOpensASecond) {
    // The server's world already has two threads, so thirteen more make fifteen, exactly one full
    // page.
    for (int i = 0; i < 13; ++i) {
        startThread("Topic " + std::to_string(i));
    }
    visit();
    // Taken after the visit's own fetch. With one page there is nowhere to go, so the tap on ">"
    // must leave this number unchanged.
    const int fetches = received("api/guild_forum_info");
    tapText(">");
    EXPECT_EQ(received("api/guild_forum_info"), fetches);

    EXPECT_EQ(threadRows(), 15);

    startThread("One more");
    // The two sizes disagree on purpose. Fifteen rows appear and the next request sends 15 for
    // both, so threadsize wins over the 10. The sixteenth thread is then alone on page 1, which
    // the paginator shows as "2" because pages count from zero.
    visit({{"pagesize", 10}, {"threadsize", 15}});
    EXPECT_EQ(threadRows(), 15);
    tapText(">");
    EXPECT_EQ(lastActionParamsOf(*this, "api/guild_forum_info"),
              (json{{"page", "1"}, {"pagesize", "15"}, {"threadsize", "15"}}));
    EXPECT_TRUE(showing("2"));
    EXPECT_EQ(threadRows(), 1);
}

// Submitting closes the dialog, posts the subject and the body, and opens the lounge again. The
// new subject on screen shows that this reopening fetched the list anew.
TEST_F(Lounge, ANewThreadFromTheDialogReopensTheLoungeAtPageZero) {
    visit({{"page", 0}});
    tapText("New Thread");
    ASSERT_TRUE(globalRegistry.modal_mode);
    GameUtils::FormInput("subject_content")->setText("Oil run");
    GameUtils::FormInput("body_content")->setText("Who comes along on Friday?");
    tapText("Submit");
    EXPECT_FALSE(globalRegistry.modal_mode);
    EXPECT_EQ(lastActionParamsOf(*this, "api/guild_forum_topic_new"),
              (json{{"subject", "Oil run"}, {"body", "Who comes along on Friday?"}}));
    EXPECT_EQ(globalRegistry.current_page_name, "guild_forum");
    EXPECT_TRUE(showing("Oil run"));
}

// Drawn from a reply in the params, as the model reopens the page.
TEST_F(Lounge, AThreadOfAnUnknownPosterLeavesItsSlotEmptyAndAnEmptyLoungeSaysNone) {
    // Poster 77 is missing from the authors, so the middle thread has no row. The post time 4e9
    // lies decades ahead, which keeps the age at "Just now!" whenever the test runs, and the text
    // looked for below stays exact.
    const json listed = {
        {"guild", {{"name", "Fogwardens"}}},
        {"num_threads", 3},
        {"page", 0},
        {"threads",
         {{{"id", 1}, {"subject", "Lamps"}, {"last_posted_by_id", 2}, {"last_post_ts", 4e9}},
          {{"id", 2}, {"subject", "Gone"}, {"last_posted_by_id", 77}, {"last_post_ts", 4e9}},
          {{"id", 3}, {"subject", "Here"}, {"last_posted_by_id", 2}, {"last_post_ts", 4e9}}}},
        {"userdatahash", kAuthors}};
    open("guild_forum", {{"thread_data", listed}, {"api_call", true}});
    EXPECT_FALSE(showing("Gone"));
    EXPECT_FALSE(showing("last: ???? - Just now!"));
    auto first = harness().findText("Lamps");
    auto last = harness().findText("Here");
    ASSERT_TRUE(first && last);
    // Rows are 45 apart. "Lamps" is in slot 0 and "Here" in slot 2, so they lie 90 apart; a list
    // that closed the gap would give 45.
    EXPECT_DOUBLE_EQ(last->contentBounds().yMin - first->contentBounds().yMin, 2 * 45)
        << "the rows after the gap keep their places";

    json empty = listed;
    empty["threads"] = json::array();
    empty["num_threads"] = 0;
    open("guild_forum", {{"thread_data", empty}, {"api_call", true}});
    EXPECT_TRUE(showing(" - None - "));
}

}  // namespace
