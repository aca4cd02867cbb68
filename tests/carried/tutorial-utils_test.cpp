// The fixed per-page tutorial: which step is due on which visit, its arrows and layers, the skip
// button, the end of the tutorial, and its progress kept apart from the live tutorial's.
#include "carried/lib/tutorial-utils.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "carried/lib/game-utils/indicator.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/registry.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

using nlohmann::json;
namespace display = engine::display;
namespace tutorial = carried::framework::TutorialUtils;

struct Built {
    std::string text;
    int size;
    std::string direction;
    std::optional<double> textSize;
};

// Replaces the shared arrow builder with one that records its calls, so that tests can compare a
// step's texts and sizes without reading pictures. Progress is read back from the database and not
// from memory.
class FixedTutorial : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    FixedTutorial() {
        stubPages({"home", "opponent_detail", "talk"});
        user::info = testsupport::playerRecord({}, {});
        user::info["id"] = 7;
        user::info["tutorial"] = 0;
        // A value that the fixed tutorial must leave alone; the first test checks at its end that
        // it is still 3.
        user::info["tutorials_complete"] = 3;
        // Saved before the replacement below, because arrowBuilder() hands out the shared builder
        // itself.
        saved = tutorial::arrowBuilder();
        tutorial::arrowBuilder() = [this](const std::string& text, int size,
                                          const tutorial::ArrowOptions& options) {
            built.push_back({text, size, options.direction, options.size});
            auto group = display::newGroup();
            display::newText(group.get(), text, 0, 0, display::kSystemFont, 9);
            return group;
        };
    }
    // The replacement captures this fixture, so it must not outlive it: a later test would
    // otherwise call into a destroyed object.
    ~FixedTutorial() override { tutorial::arrowBuilder() = saved; }

    // The texts of the arrows the visit's step shows, none when no step is due.
    std::vector<std::string> visit(const std::string& page, json params = json::object()) {
        open(page, std::move(params));
        // Cleared after the page has opened, so that only arrows from the GetTutorial() call below
        // are counted.
        built.clear();
        std::vector<std::string> texts;
        if (auto overlay = tutorial::GetTutorial()) {
            // Set only when a step is due; after a visit without one, it still holds the overlay
            // of an earlier visit.
            last = overlay;
            for (const Built& arrow : built) {
                texts.push_back(arrow.text);
            }
        }
        return texts;
    }

    static std::string progress() {
        dbBase::Connection db = UserUtils::InitUsersTable();
        // The table may not exist yet, and selecting from a missing table is an error in SQLite,
        // so its name is looked up first. No table and no row for player 7 both read as empty
        // progress.
        if (db.execute("SELECT name FROM sqlite_master WHERE name = 'fixed_tutorial'").empty()) {
            return "";
        }
        json rows = db.execute("SELECT steps_complete FROM fixed_tutorial WHERE user_id = '7'");
        return rows.empty() ? "" : rows[0]["steps_complete"].get<std::string>();
    }

    std::vector<Built> built;
    std::optional<tutorial::TutorialOverlay> last;
    tutorial::ArrowBuilder saved;
};

using Texts = std::vector<std::string>;

TEST_F(FixedTutorial, HomeShowsItsTwoStepsOnceEachAndKeepsItsOwnProgress) {
    // Each visit shows one step and marks it complete: the first records home_1, the second adds
    // home_2, and the third finds nothing due.
    EXPECT_EQ(visit("home"), (Texts{"Your trinkle", "Push to see what you can assemble"}));
    EXPECT_EQ(progress(), "home_1");
    EXPECT_FALSE(built[0].textSize) << "the builder's own size";
    EXPECT_EQ(built[1].textSize, 8);
    EXPECT_EQ(built[1].size, 120);
    EXPECT_EQ(built[1].direction, "right");
    // Both arrows of this step lie in the scrolling layer, which leaves the fixed one to the skip
    // button.
    EXPECT_EQ(last->scroll->numChildren(), 2u);
    EXPECT_EQ(last->fixed->numChildren(), 1u) << "the skip button only";

    EXPECT_EQ(visit("home"), (Texts{"More stuff", "Rakkle for More!", "Item info"}));
    EXPECT_EQ(progress(), "home_1,home_2");
    EXPECT_EQ(last->fixed->numChildren(), 2u);
    // Held so that the page's data can be read after the removal; last does the same for the two
    // layers.
    auto page = globalRegistry.current_page.lock();
    carried::framework::GameUtils::KillTutorial();
    EXPECT_FALSE(page->data().contains("tutorial"));
    EXPECT_EQ(last->fixed->parent(), nullptr) << "both layers go with the kit's removal";
    EXPECT_EQ(last->scroll->parent(), nullptr);

    EXPECT_TRUE(visit("home").empty());
    EXPECT_TRUE(visit("talk").empty());
    EXPECT_EQ(progress(), "home_1,home_2");
    EXPECT_EQ(user::info["tutorials_complete"], 3) << "the live tutorial's progress is untouched";
}

TEST_F(FixedTutorial, TheOpponentStepsComeScoutingFirstAndHostileAfter) {
    struct Case {
        json params;
        Texts shown;
    };
    // The cases run in order on one shared progress. The hostile step waits for the scouting one,
    // so the first visit, which has both parameters, shows nothing. Plain scouting then shows its
    // step once, and only after that does a hostile visit show its own, also once.
    const Case cases[] = {
        {{{"mode", "scouting"}, {"type", "hostile"}}, {}},          {{{"mode", "fight"}}, {}},
        {{{"mode", "scouting"}}, {"You can also propose a trade"}}, {{{"mode", "scouting"}}, {}},
        {{{"type", "hostile"}}, {"It's gonna attack you!"}},        {{{"type", "hostile"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump() + " after " + progress());
        EXPECT_EQ(visit("opponent_detail", c.params), c.shown);
    }
    EXPECT_EQ(progress(), "opponent_detail,opponent_detail_hostile");
}

TEST_F(FixedTutorial, TheTutorialEndsWithTheServersFlagOrAfterEveryStep) {
    // The server's flag may come as a number or as a string, and both must end the tutorial.
    for (const json& flag : {json(1), json("1")}) {
        user::info["tutorial"] = flag;
        EXPECT_FALSE(tutorial::NeedsTutorial());
        EXPECT_TRUE(visit("home").empty());
    }
    // With the flag already set there is nothing to tell the server, so no request goes out.
    EXPECT_TRUE(sent("api/set_tutorial").empty());

    user::info["tutorial"] = 0;
    const json ids = tutorial::GetTutorialIDs();
    EXPECT_EQ(ids["total_count"], 11);
    for (const auto& [page, list] : ids.items()) {
        // The record holds the total count next to the lists of ids by page, and the check skips
        // whatever is not a list.
        if (list.is_array()) {
            for (const json& id : list) {
                tutorial::MarkComplete(id.get<std::string>());
            }
        }
    }
    // The server refuses the request, yet the tutorial still counts as ended here, because every
    // step is complete.
    answer("api/set_tutorial", {{"success", 0}, {"error", "later"}});
    EXPECT_FALSE(tutorial::NeedsTutorial());
    EXPECT_TRUE(visit("talk").empty());
    settle();
    EXPECT_FALSE(sent("api/set_tutorial").empty());
    EXPECT_TRUE(built.empty());
}

TEST_F(FixedTutorial, SkipEndsTheTutorialAndLetsTheTapThrough) {
    visit("home");
    // The skip button is the first child of the fixed layer.
    auto button = std::dynamic_pointer_cast<display::Group>(last->fixed->child(0));
    ASSERT_NE(button, nullptr);
    answer("api/set_tutorial", {{"success", 1}, {"data", testsupport::userReply()}});
    display::TouchEvent tap{.name = "tap", .numTaps = 1, .target = display::ObjectPtr(button)};
    // Dispatched directly instead of tapped through the harness, because the result matters: false
    // means that the button does not keep the tap to itself.
    EXPECT_FALSE(button->dispatch(tap));
    settle();
    // One tap sends one request, with the value as the string "1".
    ASSERT_EQ(sent("api/set_tutorial").size(), 1u);
    EXPECT_EQ(sent("api/set_tutorial")[0]["value"], "1");
}

TEST_F(FixedTutorial, TheKitDrawsTheArrowsByDefault) {
    // Brings back the kit's own builder, which the constructor replaced, before the tutorial is
    // drawn.
    tutorial::arrowBuilder() = saved;
    open("home");
    auto overlay = tutorial::GetTutorial();
    ASSERT_TRUE(overlay);
    auto arrow = std::dynamic_pointer_cast<display::Group>(overlay->scroll->child(0));
    ASSERT_NE(arrow, nullptr);
    // The recording builder puts a text in its group first, while the kit's puts an image there,
    // so this cast also tells the two apart.
    auto picture = std::dynamic_pointer_cast<display::Image>(arrow->child(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->path().starts_with("images/arrow_")) << picture->path();
}

}  // namespace
