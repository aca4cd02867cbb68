/*
 * Picks the next tutorial step from the stored progress and shows it as a speech bubble.
 * GetTutorial reads the player's progress and the content's step list, checks the next step's page
 * and trigger, scrolls the page's list if asked, builds the bubble and records the step through
 * MarkComplete. Closing the bubble runs the same lookup again, so due steps chain on one page. The
 * progress in user::info links these rounds: it must be updated before a bubble closes, or the
 * same step would come up again.
 */
#include "lib-tutorial.hpp"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "kit/tableView.hpp"
#include "kit/text_bubble.hpp"
#include "lib-game-utils.hpp"
#include "models/model-content.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/genlog.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/store.hpp"
#include "runtime/registry.hpp"

namespace TutorialUtils {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kBubbleMarginBottom = 40;

using Steps = std::vector<records::TutorialStep>;

// Steps shown so far, held within the steps there are; nothing when the progress is not a number.
std::optional<int> stepsShown(const records::TutorialProgress& progress, const Steps& list) {
    if (!progress.tutorials_complete) {
        return std::nullopt;
    }
    // The size is capped at INT_MAX before the cast, so the upper bound cannot overflow an int.
    return wholeWithin(*progress.tutorials_complete, 0,
                       static_cast<int>(std::min<std::size_t>(list.size(), INT_MAX)));
}

// A missing count never reaches its threshold.
bool atLeast(std::optional<double> have, std::optional<double> need) {
    return have && need && *have >= *need;
}

// A step with no trigger, or with a name not listed here, holds at once. A listed name without a
// threshold or without the player's count does not: "level" with threshold 5 fails at level 4 and
// holds from 5. "modecomplete" ignores the step's threshold and needs both beginner totals of the
// content.
bool triggerHolds(const records::TutorialStep& step, const records::TutorialProgress& progress,
                  const records::ContentFace& content) {
    if (!step.trigger) {
        return true;
    }
    const std::string& name = *step.trigger;
    if (name == "rakkle") {
        return atLeast(progress.rakkle, step.threshold);
    }
    if (name == "level") {
        return atLeast(progress.level, step.threshold);
    }
    if (name == "mode") {
        return atLeast(progress.mode, step.threshold);
    }
    if (name == "trophies") {
        return atLeast(progress.num_total, step.threshold);
    }
    if (name == "trophied_sets") {
        return atLeast(progress.num_sets, step.threshold);
    }
    if (name == "modecomplete") {
        return atLeast(progress.num_total, content.beginner_mode_trophies) &&
               atLeast(progress.num_sets, content.beginner_mode_sets);
    }
    return true;
}

// A negative coordinate counts back from the right or bottom edge.
std::optional<double> resolved(std::optional<double> coordinate, double extent) {
    // With an extent of 320, -50 becomes 270; zero, positive and absent coordinates pass through
    // unchanged.
    if (coordinate && *coordinate < 0) {
        return extent + *coordinate;
    }
    return coordinate;
}

// Any missing link, from the position to the list view, just skips the scroll; the bubble still
// appears.
void scrollPageList(const std::shared_ptr<display::Group>& page,
                    const records::TutorialStep& step) {
    const std::optional<double> position = step.scroll;
    if (!position || !page) {
        return;
    }
    auto scrollGroup = page->ref("scroll_group");
    auto table = scrollGroup
                     ? std::dynamic_pointer_cast<display::Group>(scrollGroup->ref("scroll_table"))
                     : nullptr;
    if (!table || table->numChildren() == 0) {
        return;
    }
    if (auto list = std::dynamic_pointer_cast<tableView::List>(table->child(0))) {
        list->scrollTo(*position, step.scroll_time);
    }
}

// After a bubble has closed, the next step may be due on the same page at once.
void showFollowingStep(const display::Handle<display::Group>& page) {
    // Returning here leaves the progress untouched, so the step stays due for a later GetTutorial
    // call.
    if (GameUtils::ActivityIndicatorStatus() || user::info.is_null()) {
        return;
    }
    auto bubble = GetTutorial(page.lock());
    auto current = globalRegistry.current_page.lock();
    if (bubble && current) {
        current->insert(bubble);
    }
}

// Of a player whose tutorial is not done; one who has seen every step is marked done.
bool stepsLeft(const records::TutorialProgress& progress, const std::optional<Steps>& list) {
    if (!list) {
        return false;
    }
    auto shown = stepsShown(progress, *list);
    if (shown && static_cast<std::size_t>(*shown) >= list->size()) {
        // This makes even the NeedsTutorial query change the player's state once the last step has
        // been shown.
        user::setTutorial(true);
        return false;
    }
    return true;
}

}  // namespace

bool NeedsTutorial() {
    const records::TutorialProgress progress = records::readTutorialProgress(user::info);
    return !progress.tutorial_done &&
           stepsLeft(progress, records::readContentFace(GameContent::info).tutorial);
}

// The content is read once the player is known to be in the tutorial, and only once.
std::shared_ptr<display::Group> GetTutorial(const std::shared_ptr<display::Group>& page) {
    const records::TutorialProgress progress = records::readTutorialProgress(user::info);
    if (progress.tutorial_done) {
        return nullptr;
    }
    const records::ContentFace content = records::readContentFace(GameContent::info);
    if (!stepsLeft(progress, content.tutorial)) {
        return nullptr;
    }
    const Steps& list = *content.tutorial;
    auto shown = stepsShown(progress, list);
    // Steps count from 1 and the list from 0: with 2 steps shown, n is 3 and list[2] is next.
    // Unreadable progress starts at step 1.
    const int n = shown.value_or(0) + 1;
    // Reached with an empty list and no readable progress: stepsLeft lets that pass, and n is 1
    // against a size of 0.
    if (static_cast<std::size_t>(n) > list.size()) {
        return nullptr;
    }
    const records::TutorialStep& step = list[static_cast<std::size_t>(n - 1)];
    if (step.page_name && *step.page_name != globalRegistry.current_page_name) {
        return nullptr;
    }
    if (!triggerHolds(step, progress, content)) {
        return nullptr;
    }
    auto pointerX = resolved(step.pointer_x, gameWidth());
    auto pointerY = resolved(step.pointer_y, gameHeight());
    scrollPageList(page, step);
    auto bubble = text_bubble.newBubble(
        step.text, std::nullopt, std::nullopt, kBubbleMarginBottom, pointerX, pointerY,
        [handle = display::Handle<display::Group>(page)] { showFollowingStep(handle); });
    // Recorded on showing, not on closing, so the close callback finds step n + 1.
    MarkComplete(n);
    return bubble->display();
}

void MarkComplete(int step) {
    genlog("tutorial_level_complete", step);
    user::info["tutorials_complete"] = step;
    user::storeUserInDB();
}

}  // namespace TutorialUtils
