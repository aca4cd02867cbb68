/*
 * Chooses the tutorial step due on the page on show, builds its arrows and records it as done.
 * GetTutorial runs the path: NeedsTutorial decides whether anything is left, dueStep picks the
 * step, overlayOf builds the two layers from kArrows and attaches them to the page, and
 * MarkComplete stores the id. Two tables drive it, kSteps for order and count and kArrows for
 * looks, joined by step id. The stored progress is read afresh at each check, so nothing here
 * caches it.
 */
#include "carried/lib/tutorial-utils.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "carried/lib/game-utils/indicator.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/db-utils.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"

namespace carried::framework::TutorialUtils {

namespace {

namespace display = engine::display;
using nlohmann::json;

// The order of `ids` is the order of showing: dueStep takes the first one not stored as complete.
struct PageSteps {
    std::string_view page;
    std::array<std::string_view, 2> ids;  // an empty second id: the page has one step
};

// An id added here raises `total_count`, and with it the number of stored ids that NeedsTutorial
// waits for. It also needs rows in kArrows under the same spelling, or its overlay holds nothing
// but the skip button.
constexpr PageSteps kSteps[] = {
    {"home", {"home_1", "home_2"}},
    {"rakkle", {"rakkle", ""}},
    {"workbench", {"workbench", ""}},
    {"stash", {"stash", ""}},
    {"arena", {"arena", ""}},
    {"store", {"store", ""}},
    {"trinkle_detail", {"trinkle_detail", "trinkle_detail_2"}},
    {"opponent_detail", {"opponent_detail", "opponent_detail_hostile"}},
};

// One arrow of a step. `scrolls` picks the layer it goes into, and `x`, `y` and `angle` are set on
// its group within that layer.
struct Arrow {
    std::string_view step;
    bool scrolls;
    std::string_view text;
    int size;
    std::string_view direction;
    double textSize;  // 0: the builder's own
    double x, y, angle;
};

// Every row whose `step` matches is shown at once: home_2 has three rows, two for the scrolling
// layer and one for the fixed layer.
constexpr Arrow kArrows[] = {
    {"home_1", true, "Your trinkle", 70, "left", 0, 220, 210, -40},
    {"home_1", true, "Push to see what you can assemble", 120, "right", 8, 30, 205, -35},
    {"home_2", true, "More stuff", 70, "left", 9, 240, 185, -35},
    {"home_2", false, "Rakkle for More!", 70, "left", 8, 110, 415, -45},
    {"home_2", true, "Item info", 70, "right", 8, 207, 260, 0},
    {"trinkle_detail", false, "Items research over time", 120, "left", 8, 145, 305, 0},
    {"trinkle_detail", false, "Higher quality items are stronger", 120, "left", 8, 190, 345, 0},
    {"trinkle_detail_2", true, "Note: Item will become unusable if pushed", 120, "right", 8, 165,
     305, 35},
    {"workbench", false, "If 'Assemble' is active, push it to assemble", 120, "left", 8, 190, 310,
     35},
    {"arena", true, "You can fight these guys to steal their trinkle!", 120, "left", 8, 100, 60,
     -25},
    {"arena", true, "This indicator shows how likely you are to win", 120, "left", 8, 35, 140, 15},
    {"arena", true, "Push for more info", 70, "left", 8, 170, 260, -35},
    {"store", true, "These things can help", 120, "left", 8, 175, 140, -30},
    {"stash", true, "You can only add 100% researched items here", 120, "right", 8, 40, 240, 30},
    {"opponent_detail_hostile", true, "It's gonna attack you!", 120, "left", 8, 160, 20, 30},
    {"opponent_detail", true, "You can also propose a trade", 120, "left", 8, 90, 70, 30},
    {"rakkle", true, "You found this trinkle by rakkling!", 120, "left", 8, 170, 0, -15},
    {"rakkle", true, "Select trinkle, then push to swap", 120, "right", 8, 20, 195, 15},
    {"rakkle", true, "Your trinkle", 70, "left", 9, 220, 300, -35},
};

// Progress by account in a table of its own: `tutorials_complete` holds the live tutorial's step
// count, which a list of these step ids would overwrite.
dbBase::Connection progressTable() {
    // Runs before each read and write of the progress; IF NOT EXISTS leaves a present table and
    // its rows alone.
    dbBase::Connection db = UserUtils::InitUsersTable();
    db.execute(
        "CREATE TABLE IF NOT EXISTS fixed_tutorial (user_id TEXT PRIMARY KEY, steps_complete TEXT "
        "NOT NULL DEFAULT '')");
    return db;
}

// Reading and writing both take their key from here, so progress is found again only while this
// text form stays the same.
std::string account() {
    const std::optional<records::Id> id = user::face().account.id;
    return id ? records::idKey(*id) : "";
}

std::vector<std::string> completed() {
    dbBase::Connection db = progressTable();
    // `user_id` is the primary key, so there is at most one row and rows[0] is the whole answer.
    json rows =
        db.execute("SELECT steps_complete FROM fixed_tutorial WHERE user_id = ?", {account()});
    std::vector<std::string> ids;
    if (!rows.empty()) {
        for (std::string& id : explode(',', textForm(field(rows[0], "steps_complete")))) {
            // Empty pieces are dropped, or an empty column could count as a finished step in
            // NeedsTutorial.
            if (!id.empty()) {
                ids.push_back(std::move(id));
            }
        }
    }
    return ids;
}

bool isComplete(const std::vector<std::string>& done, std::string_view id) {
    return std::find(done.begin(), done.end(), id) != done.end();
}

}  // namespace

// Returned by reference, so assigning to it replaces the builder for all later arrows.
ArrowBuilder& arrowBuilder() {
    static ArrowBuilder builder = [](const std::string& text, int size,
                                     const ArrowOptions& options) {
        GameUtils::ArrowOptions kit{.direction = options.direction};
        // Copied only when given, so that the kit's own default size stands otherwise.
        if (options.size) {
            kit.size = *options.size;
        }
        return GameUtils::GetArrowGroup(text, size, kit);
    };
    return builder;
}

// `total_count` sits beside the page names in the same object, so a loop over the keys meets one
// number among the lists.
json GetTutorialIDs() {
    json table = json::object();
    int total = 0;
    for (const PageSteps& page : kSteps) {
        json& ids = table[std::string(page.page)] = json::array();
        for (std::string_view id : page.ids) {
            if (!id.empty()) {
                ids.push_back(id);
                ++total;
            }
        }
    }
    table["total_count"] = total;
    return table;
}

bool NeedsTutorial() {
    const json ids = GetTutorialIDs();
    if (user::face().account.tutorial) {
        return false;
    }
    // Compares counts, not ids: with 10 stored of 11 the tutorial goes on, with 11 it ends. The
    // table is const, so operator[] needs the key to exist, which GetTutorialIDs ensures.
    if (completed().size() >= ids["total_count"].get<std::size_t>()) {
        user::setTutorial(true);
        return false;
    }
    return true;
}

// Rewrites the account's whole list: "home_1" stored and "home_2" given makes "home_1,home_2". An
// id must hold no comma, and one given twice is stored and counted twice; GetTutorial passes only
// ids that dueStep found missing.
void MarkComplete(const std::string& stepId) {
    std::vector<std::string> done = completed();
    done.push_back(stepId);
    std::string text;
    for (const std::string& id : done) {
        text += (text.empty() ? "" : ",") + id;
    }
    dbBase::Connection db = progressTable();
    db.execute("INSERT OR REPLACE INTO fixed_tutorial (user_id, steps_complete) VALUES (?, ?)",
               {account(), text});
}

}  // namespace carried::framework::TutorialUtils

namespace carried::framework::TutorialUtils {

namespace {

// The first step of the page not yet done decides alone: a blocked one holds back the next.
std::optional<std::string> dueStep() {
    // The conditional yields a temporary either way, a copy of the params or a null value; binding
    // it to the reference keeps it alive for the whole function.
    const json& params =
        globalRegistry.current_page_params ? *globalRegistry.current_page_params : json();
    const std::vector<std::string> done = completed();
    for (const PageSteps& page : kSteps) {
        if (page.page != globalRegistry.current_page_name) {
            continue;
        }
        for (std::string_view id : page.ids) {
            if (id.empty() || isComplete(done, id)) {
                continue;
            }
            // A hostile opponent's page with neither step done shows nothing: opponent_detail
            // comes first and is blocked. The hostile arrow can appear only once the scouting step
            // is stored.
            const bool hostile = field(params, "type") == "hostile";
            if (id == "opponent_detail_hostile" && !hostile) {
                return std::nullopt;
            }
            if (id == "opponent_detail" && (field(params, "mode") != "scouting" || hostile)) {
                return std::nullopt;
            }
            return std::string(id);
        }
    }
    return std::nullopt;
}

void addArrow(const Arrow& arrow, const TutorialOverlay& overlay) {
    ArrowOptions options{.direction = std::string(arrow.direction)};
    // A 0 in the table leaves the option empty, so the builder falls back to its own size.
    if (arrow.textSize > 0) {
        options.size = arrow.textSize;
    }
    auto group = arrowBuilder()(std::string(arrow.text), arrow.size, options);
    group->setPosition(arrow.x, arrow.y);
    group->setRotation(arrow.angle);
    (arrow.scrolls ? overlay.scroll : overlay.fixed)->insert(group);
}

// The tap goes on to whatever lies below the button.
void addSkipButton(display::Group& layer) {
    auto button = display::newGroup(&layer);
    auto box = display::newRoundedRect(button.get(), 0, 0, 70, 18, 3);
    box->setFillColor({182, 90, 0});
    box->setStrokeColor({226, 160, 17});
    box->setStrokeWidth(2);
    button->insert(centerText("Skip Tutorial", 35, 9, 10));
    button->setPosition(201, -3);
    button->data()["_is_tapable"] = true;
    button->addEventListener("tap", [](const display::TouchEvent&) {
        // Sets only the account's flag; the stored step ids stay as they are.
        user::setTutorial(true);
        return false;
    });
}

TutorialOverlay overlayOf(const std::string& step) {
    TutorialOverlay overlay{display::newGroup(), display::newGroup()};
    for (const Arrow& arrow : kArrows) {
        if (arrow.step == step) {
            addArrow(arrow, overlay);
        }
    }
    addSkipButton(*overlay.fixed);
    // With the page already gone the overlay is still built and returned, but no page holds it.
    if (auto page = globalRegistry.current_page.lock()) {
        GameUtils::AddTutorialGroup(*page, "static", overlay.fixed);
        GameUtils::AddTutorialGroup(*page, "scroll", overlay.scroll);
    }
    return overlay;
}

}  // namespace

std::optional<TutorialOverlay> GetTutorial() {
    if (!NeedsTutorial()) {
        return std::nullopt;
    }
    std::optional<std::string> step = dueStep();
    if (!step) {
        return std::nullopt;
    }
    TutorialOverlay overlay = overlayOf(*step);
    // Marked after building, so a builder that throws leaves the step due. Successive calls on the
    // home page give home_1, then home_2, then nothing.
    MarkComplete(*step);
    return overlay;
}

}  // namespace carried::framework::TutorialUtils
