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
#include "runtime/registry.hpp"

namespace TutorialUtils {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kBubbleMarginBottom = 40;
constexpr double kDefaultScrollMs = 1000;

const json& steps() {
    return field(GameContent::info, "tutorial");
}

// Steps shown so far, held within the steps there are; nothing when the progress is not a number.
std::optional<int> stepsShown(const json& list) {
    auto shown = tonumber(field(user::info, "tutorials_complete"));
    if (!shown) {
        return std::nullopt;
    }
    return wholeWithin(*shown, 0, static_cast<int>(std::min<std::size_t>(list.size(), INT_MAX)));
}

// A missing count never reaches its threshold.
bool atLeast(const json& count, const json& threshold) {
    auto have = tonumber(count);
    auto need = tonumber(threshold);
    return have && need && *have >= *need;
}

bool triggerHolds(const json& step) {
    const json& trigger = field(step, "trigger");
    if (!trigger.is_string()) {
        return true;
    }
    const json& threshold = field(step, "threshold");
    const json& stats = user::data();
    const json& summary = field(user::info, "summary");
    const std::string& name = trigger.get_ref<const std::string&>();
    if (name == "rakkle" || name == "level" || name == "mode") {
        return atLeast(field(stats, name), threshold);
    }
    if (name == "trophies") {
        return atLeast(field(summary, "num_total"), threshold);
    }
    if (name == "trophied_sets") {
        return atLeast(field(summary, "num_sets"), threshold);
    }
    if (name == "modecomplete") {
        return atLeast(field(summary, "num_total"),
                       field(GameContent::info, "beginner_mode_trophies")) &&
               atLeast(field(summary, "num_sets"), field(GameContent::info, "beginner_mode_sets"));
    }
    return true;
}

// A negative coordinate counts back from the right or bottom edge.
std::optional<double> resolved(const json& value, double extent) {
    auto coordinate = tonumber(value);
    if (coordinate && *coordinate < 0) {
        return extent + *coordinate;
    }
    return coordinate;
}

void scrollPageList(const std::shared_ptr<display::Group>& page, const json& step) {
    auto position = tonumber(field(step, "scroll"));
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
        list->scrollTo(*position, num(field(step, "scroll_time"), kDefaultScrollMs));
    }
}

// After a bubble has closed, the next step may be due on the same page at once.
void showFollowingStep(const display::Handle<display::Group>& page) {
    if (GameUtils::ActivityIndicatorStatus() || user::info.is_null()) {
        return;
    }
    auto bubble = GetTutorial(page.lock());
    auto current = globalRegistry.current_page.lock();
    if (bubble && current) {
        current->insert(bubble);
    }
}

}  // namespace

bool NeedsTutorial() {
    if (num(field(user::info, "tutorial")) == 1) {
        return false;
    }
    const json& list = steps();
    if (!list.is_array()) {
        return false;
    }
    auto shown = stepsShown(list);
    if (shown && static_cast<std::size_t>(*shown) >= list.size()) {
        user::setTutorial(true);
        return false;
    }
    return true;
}

std::shared_ptr<display::Group> GetTutorial(const std::shared_ptr<display::Group>& page) {
    if (!NeedsTutorial()) {
        return nullptr;
    }
    const json& list = steps();
    auto shown = stepsShown(list);
    const int n = shown.value_or(0) + 1;
    if (static_cast<std::size_t>(n) > list.size()) {
        return nullptr;
    }
    const json& step = list[static_cast<std::size_t>(n - 1)];
    const json& pageName = field(step, "page_name");
    if (pageName.is_string() && pageName != globalRegistry.current_page_name) {
        return nullptr;
    }
    if (!triggerHolds(step)) {
        return nullptr;
    }
    auto pointerX = resolved(field(step, "pointer_x"), gameWidth());
    auto pointerY = resolved(field(step, "pointer_y"), gameHeight());
    scrollPageList(page, step);
    const json& text = field(step, "text");
    auto bubble = text_bubble.newBubble(
        text.is_null() ? std::string() : textForm(text), std::nullopt, std::nullopt,
        kBubbleMarginBottom, pointerX, pointerY,
        [handle = display::Handle<display::Group>(page)] { showFollowingStep(handle); });
    MarkComplete(n);
    return bubble->display();
}

void MarkComplete(int step) {
    genlog("tutorial_level_complete", step);
    user::info["tutorials_complete"] = step;
    user::storeUserInDB();
}

}  // namespace TutorialUtils
