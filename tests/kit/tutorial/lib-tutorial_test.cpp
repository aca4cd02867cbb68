// The tutorial through the page router: which step shows where, in order, how progress is
// recorded, and how a closed bubble leads to the next step.
#include "kit/lib-tutorial.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kit/lib-game-utils.hpp"
#include "kit/table-list.hpp"
#include "kit/tableView.hpp"
#include "kit/text_bubble.hpp"
#include "models/model-content.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
using testsupport::dotOf;
namespace display = engine::display;

// Fields in extra are merged over the text, so a "text" in extra would replace the first argument.
// Without extra, the step has no trigger, page or pointer and is due on whichever page opens.
json step(const std::string& text, json extra = json::object()) {
    json s = {{"text", text}};
    s.update(extra);
    return s;
}

// The player signed in, with plain recorded pages where the steps show.
class Tutorial : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    // The pages are stubbed and the player is set before each test body runs, so a test only has
    // to set its steps and whatever it changes in the player record.
    Tutorial() {
        stubPages({"home", "rakkle", "trophies"});
        user::overwriteUser(testsupport::userReply());
    }
    // The bubble on show, or null.
    std::shared_ptr<SpeechBubbleGroup> bubble() const {
        // Casting an empty pointer gives null, so a bubble that is gone and one of another type
        // both come back as null.
        return std::dynamic_pointer_cast<SpeechBubbleGroup>(
            globalRegistry.current_text_bubble.lock());
    }
    // Replaces the whole content record, so an earlier list is dropped, but the player's progress
    // counter stays as it was. The two beginner_mode counts are what the "modecomplete" cases are
    // measured against.
    void steps(json list) {
        GameContent::info = {{"tutorial", std::move(list)},
                             {"beginner_mode_trophies", 10},
                             {"beginner_mode_sets", 2}};
    }
    // Past the slide and the bubble's pop-in.
    void open(const std::string& page) {
        // This open hides the fixture's method of the same name, so the qualified call is needed;
        // a plain open(page) would call itself without end.
        ScreenFixture::open(page);
        harness().advance(400);
    }
    // Taps the bubble away and lets its close run out.
    void closeBubble() {
        // On return the next step's bubble is already up if one is due on this page, so tests read
        // shownText() straight afterwards.
        harness().tapAt(160, 240);
        harness().advance(450);
    }
    // Joins the non-empty texts that sit anywhere below the bubble's group, in the order the
    // harness lists them. The result is "" without a bubble, so comparing with a step's text also
    // proves that a bubble is up.
    std::string shownText() const {
        auto group = bubble();
        if (!group) {
            return "";
        }
        std::string text;
        for (const auto& shown : harness().texts()) {
            if (!shown->text().empty() && isInside(*shown, *group)) {
                text += shown->text();
            }
        }
        return text;
    }
    // Climbs the parent chain from the object's parent and compares addresses, so a group does not
    // count as inside itself, and an object outside the group ends at the null parent.
    static bool isInside(const display::Object& object, const display::Group& group) {
        for (auto* p = object.parent(); p != nullptr; p = p->parent()) {
            if (p == &group) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Tutorial, TriggerHoldsFromItsThreshold) {
    struct Case {
        const char* trigger;
        json threshold;
        json stats;    // merged into the player's stats
        json summary;  // the trophy summary, null for none
        bool shows;
    };
    // Most triggers come in pairs just below and exactly at the threshold, such as level 4 and 5
    // against 5. A missing stat or summary does not reach it, and numbers as text count.
    // "modecomplete" has no threshold of its own and needs both counts: 10 trophies with 1 set or
    // 9 with 2 is not enough. The unknown trigger "sunrise" holds nothing back, even at 99.
    const Case cases[] = {
        {"rakkle", 3, {{"rakkle", 2}}, nullptr, false},
        {"rakkle", 3, {{"rakkle", 3}}, nullptr, true},
        {"rakkle", "3", {{"rakkle", "3"}}, nullptr, true},
        {"rakkle", 3, json::object(), nullptr, false},
        {"level", 5, {{"level", 4}}, nullptr, false},
        {"level", 5, {{"level", 5}}, nullptr, true},
        {"mode", 1, {{"mode", 0}}, nullptr, false},
        {"mode", 1, {{"mode", 1}}, nullptr, true},
        {"trophies", 4, json::object(), {{"num_total", 3}}, false},
        {"trophies", 4, json::object(), {{"num_total", 4}}, true},
        {"trophies", 4, json::object(), nullptr, false},
        {"trophied_sets", 2, json::object(), {{"num_sets", 1}}, false},
        {"trophied_sets", 2, json::object(), {{"num_sets", 2}}, true},
        {"modecomplete", nullptr, json::object(), {{"num_total", 10}, {"num_sets", 1}}, false},
        {"modecomplete", nullptr, json::object(), {{"num_total", 9}, {"num_sets", 2}}, false},
        {"modecomplete", nullptr, json::object(), {{"num_total", 10}, {"num_sets", 2}}, true},
        {"sunrise", 99, json::object(), nullptr, true},
    };
    for (const Case& c : cases) {
        json result = testsupport::userReply(c.stats);
        if (!c.summary.is_null()) {
            result["summary"] = c.summary;
        }
        user::overwriteUser(result);
        // A case that shows its step leaves the counter at 1, which would make the next case's
        // only step count as done.
        user::info.erase("tutorials_complete");
        steps({step("Go on.", {{"trigger", c.trigger}, {"threshold", c.threshold}})});
        open("home");
        std::string name = std::string(c.trigger) + " " + c.threshold.dump() + " " +
                           c.stats.dump() + " " + c.summary.dump();
        EXPECT_EQ(bubble() != nullptr, c.shows) << name;
        // The contains check must come first: operator[] on a missing key would add a null member
        // to the player record.
        EXPECT_EQ(
            user::info.contains("tutorials_complete") && user::info["tutorials_complete"] == 1,
            c.shows)
            << name;
    }
}

TEST_F(Tutorial, AStepThatWaitsHoldsBackEveryLaterStep) {
    steps({step("First, on the rakkle page.", {{"page_name", "rakkle"}}), step("Second, anywhere."),
           step("Third, at level 9.", {{"trigger", "level"}, {"threshold", 9}}),
           step("Fourth, anywhere.")});
    open("home");
    EXPECT_EQ(bubble(), nullptr) << "step 1 belongs to rakkle";
    open("rakkle");
    EXPECT_EQ(shownText(), "First, on the rakkle page.");
    closeBubble();
    EXPECT_EQ(shownText(), "Second, anywhere.") << "due on the same page at once";
    closeBubble();
    EXPECT_EQ(bubble(), nullptr) << "step 3 waits for level 9";
    open("home");
    EXPECT_EQ(bubble(), nullptr) << "and step 4 waits with it";
    // Changing the level alone shows nothing; the step is looked up again when the next page
    // opens.
    user::info["data"]["level"] = 9;
    open("home");
    EXPECT_EQ(shownText(), "Third, at level 9.");
    EXPECT_EQ(user::info["tutorials_complete"], 3);
}

TEST_F(Tutorial, ClosingChainsToTheNextStepOnTheSamePageOnly) {
    steps({step("Home one.", {{"page_name", "home"}}), step("Home two.", {{"page_name", "home"}}),
           step("Rakkle.", {{"page_name", "rakkle"}})});
    open("home");
    EXPECT_EQ(shownText(), "Home one.");
    closeBubble();
    EXPECT_EQ(shownText(), "Home two.");
    auto second = bubble();
    ASSERT_NE(second, nullptr);
    // The bubble that follows a closed one must also hang below the current page's group, not just
    // be on the screen.
    EXPECT_TRUE(isInside(*second, *globalRegistry.current_page.lock())) << "in the page";
    closeBubble();
    EXPECT_EQ(bubble(), nullptr);
    open("rakkle");
    EXPECT_EQ(shownText(), "Rakkle.");
}

TEST_F(Tutorial, StepIsDoneWhenShownAndStoredOnTheDevice) {
    steps({step("Once only."), step("Next.", {{"page_name", "rakkle"}})});
    open("home");
    ASSERT_NE(bubble(), nullptr);
    EXPECT_EQ(user::info["tutorials_complete"], 1) << "before the player has read it";
    // The counter is a number in the player record but text in the stored row, hence 1 above and
    // "1" here.
    EXPECT_EQ(user::getDBUser()["tutorials_complete"], "1");
    EXPECT_EQ(sent("api/genlog").size(), 1u);
    // Takes the newest request, so the progress log has to be the last thing sent when the step
    // shows.
    auto query = testsupport::queryOf(network().urls().back());
    EXPECT_EQ(query["bin"], "tutorial_level_complete");
    EXPECT_EQ(query["subbin"], "1");

    // The app closed while the bubble was up: the next run starts from the stored row.
    user::applyStoredSettings(user::getDBUser());
    open("home");
    EXPECT_EQ(bubble(), nullptr) << "step 1 never shows again";
    open("rakkle");
    EXPECT_EQ(shownText(), "Next.");
}

TEST_F(Tutorial, ProgressAsTextOrEmptyCounts) {
    struct Case {
        json complete;
        const char* shown;
    };
    // An empty or unreadable counter starts at the first step, while "1" as text counts like the
    // number, so one step is done and "Two." follows.
    const Case cases[] = {{"", "One."}, {"1", "Two."}, {2, "Three."}, {"junk", "One."}};
    for (const Case& c : cases) {
        steps({step("One."), step("Two."), step("Three.")});
        user::info["tutorials_complete"] = c.complete;
        open("home");
        EXPECT_EQ(shownText(), c.shown) << c.complete.dump();
    }
}

TEST_F(Tutorial, NegativePointerCountsBackFromTheEdges) {
    steps({step("Over there.", {{"pointer_x", -40}, {"pointer_y", -60}})});
    open("home");
    auto dot = dotOf(bubble());
    ASSERT_NE(dot, nullptr);
    // A pointer_x of -40 puts the dot 40 in from the right edge, and a pointer_y of -60 puts it 60
    // up from the bottom.
    EXPECT_EQ(dot->x(), gameWidth() - 40);
    EXPECT_EQ(dot->y(), gameHeight() - 60);
}

TEST_F(Tutorial, NothingShowsWhileLoadingOrWhenNotAllowed) {
    steps({step("Home one."), step("Home two.")});
    // Registers "trophies" again with a page that forbids the tutorial. The first step is due
    // there, so only the page's flag can keep it back, and it shows once home opens.
    GamePages::registerPage("trophies", [](const PageParams&) {
        GamePages::PageGroup page{display::newGroup()};
        page._tutorial_not_allowed = true;
        return page;
    });
    open("trophies");
    EXPECT_EQ(bubble(), nullptr);
    open("home");
    ASSERT_NE(bubble(), nullptr);
    GameUtils::ToggleActivityIndicator(true);
    harness().advance(20);
    // Checked before the close, so that the missing second bubble can be put down to the
    // indicator.
    ASSERT_TRUE(GameUtils::ActivityIndicatorStatus());
    // Closes the bubble directly, so the outcome does not depend on a tap getting through while
    // the indicator is up.
    bubble()->bubble->close();
    harness().advance(450);
    EXPECT_EQ(bubble(), nullptr) << "no step follows while the indicator is up";
    EXPECT_EQ(user::info["tutorials_complete"], 1);
}

TEST_F(Tutorial, StepScrollsTheHomeList) {
    std::shared_ptr<tableView::List> list;
    // The step finds its list through the refs: "scroll_group" on the page's group, then
    // "scroll_table" on that group. The builder also hands the list out through the captured
    // pointer, which stays null until the page is built.
    GamePages::registerPage("home", [&](const PageParams&) {
        GamePages::PageGroup page{display::newGroup()};
        std::vector<tableView::RowRecord> rows;
        for (int i = 0; i < 30; ++i) {
            rows.push_back({{"name", leftText("Row " + std::to_string(i), 10, 0, 14)}});
        }
        auto table = tableList(std::move(rows));
        list = std::dynamic_pointer_cast<tableView::List>(table->child(0));
        auto scrollGroup = display::newGroup(page.group.get());
        scrollGroup->insert(table);
        scrollGroup->setRef("scroll_table", table);
        page.group->setRef("scroll_group", scrollGroup);
        return page;
    });
    steps({step("Look at row 10.", {{"scroll", -300}, {"scroll_time", 500}})});
    GamePages::ChangePage("home");
    ASSERT_NE(list, nullptr);
    // 600 ms covers the 500 ms scroll, so the list is at rest at exactly -300 and the bubble has
    // followed.
    harness().advance(600);
    EXPECT_EQ(list->y(), -300);
    EXPECT_NE(bubble(), nullptr);
}

TEST_F(Tutorial, EmptyOrMissingStepListShowsNothing) {
    for (const json& list : {json::array(), json(nullptr)}) {
        steps(list);
        open("home");
        EXPECT_EQ(bubble(), nullptr) << list.dump();
    }
    // The null list from the loop's last round is still in place here.
    EXPECT_FALSE(TutorialUtils::NeedsTutorial()) << "no step list at all";
    steps({step("Done already.")});
    // The step would be due by the counter; the finished flag alone keeps it from showing.
    user::info["tutorial"] = 1;
    open("home");
    EXPECT_EQ(bubble(), nullptr);
}

}  // namespace

// Starts with the only step already counted as done but no finished flag on the player, the state
// in which opening a page sends api/set_tutorial.
class TutorialFlag : public Tutorial {
  protected:
    TutorialFlag() {
        steps({step("Only one.")});
        user::info["tutorials_complete"] = 1;
    }
    // Scripts the reply to the flag request. Success carries a whole player record with the flag
    // at 1, and failure carries only an error. The delay sets how long the request stays under
    // way.
    void answerFlag(bool success, double delayMs) {
        json data = testsupport::userReply();
        data["user"]["tutorial"] = 1;
        json payload = success ? json{{"success", 1}, {"data", data}}
                               : json{{"success", 0}, {"error", "Later"}};
        network().script(std::string(testsupport::GameClient::kServerUrl) + "api/set_tutorial?",
                         {.text = testsupport::signedReply(payload), .delayMs = delayMs});
    }
};

TEST_F(TutorialFlag, SentOnceWhileUnderWayAndNeverAfterTheServerAgreed) {
    answerFlag(true, 1000);
    open("home");
    open("rakkle");
    open("home");
    EXPECT_EQ(sent("api/set_tutorial").size(), 1u) << "page changes while the request runs";
    EXPECT_EQ(testsupport::queryOf(network().urls()[0])["value"], "1");
    EXPECT_EQ(bubble(), nullptr);
    // With the three opens, the clock has now moved at least 1600 ms, past the reply's 1000 ms, so
    // the flag has arrived.
    harness().advance(400);
    EXPECT_EQ(user::info["tutorial"], 1);
    open("rakkle");
    open("home");
    EXPECT_EQ(sent("api/set_tutorial").size(), 1u);
}

TEST_F(TutorialFlag, RefusalAsksAgainOnTheNextPage) {
    // Without a delay the refusal is in before the second page opens, so that page asks again
    // instead of waiting on a running request.
    answerFlag(false, 0);
    open("home");
    open("rakkle");
    EXPECT_EQ(sent("api/set_tutorial").size(), 2u);
    EXPECT_FALSE(user::info.contains("tutorial"));
}

TEST_F(TutorialFlag, ReplyWhileADialogIsOpenMergesWithoutReopening) {
    answerFlag(true, 500);
    // Changes the page without the 400 ms that open() adds, so the dialog is up well before the
    // reply lands at 500 ms.
    GamePages::ChangePage("home");
    ASSERT_EQ(sent("api/set_tutorial").size(), 1u);
    auto dialog = GameUtils::InitModal(200, 150, {.title = "Send Message"});
    const auto openedBefore = visits.size();
    harness().advance(600);
    EXPECT_EQ(user::info["tutorial"], 1);
    EXPECT_TRUE(dialog->alive()) << "the dialog keeps what was typed";
    EXPECT_TRUE(globalRegistry.modal_mode);
    EXPECT_EQ(visits.size(), openedBefore);

    // The modal has to go first, since the reopening is held back while one is open. The flag is
    // erased as well, because a player who has it sends no request.
    GameUtils::KillModal();
    user::info.erase("tutorial");
    answerFlag(true, 0);
    open("home");
    harness().advance(100);
    // One visit comes from open() and the second from the reply reopening the page.
    EXPECT_EQ(visits.size(), openedBefore + 2) << "without a modal the page reopens";
}
