/*
 * Lays out one guild job: a bubble with its name, deadline and goal, and below it either the end
 * notice, the trinkle pick or a line saying that nothing helps. JobWorkContent puts it together
 * and returns null when a fetch must come first, of the list of jobs without an id or of the
 * single job with one. A running y goes through the helpers by reference, each adding the height
 * it used. The picked ids reach user::attackMonster together with the job's id.
 */
#include "screens/guild_monster_attack.hpp"

#include <memory>
#include <vector>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/player-rows.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/guild.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/util.hpp"
#include "screens/guild_monster_summon.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// The goal's keys are passed on unfiltered, including any that is no type id; JobGoalText later
// copes with those that have no row.
json goalTypes(const records::JobRequirements& goal) {
    json ids = json::array();
    for (const auto& [key, count] : goal) {
        ids.push_back(key);
    }
    return GameTrinkletype::GetByIdlistHash(ids);
}

void addJob(display::Group& content, const records::GuildJob& monster, double& y) {
    auto bubble = GameUtils::GetBubbleBG(130);
    content.insert(bubble);
    bubble->setPosition(scale320(10), y);
    content.insert(leftText(monster.name, 20, y + 15, 15, true, cl_infotext, 170));
    auto deadline = rightText(GameUtils::GetDeadlineText(monster.deadline), 300, y + 15, 11, false,
                              cl_infotext);
    content.insert(deadline);
    auto goalText = util::wrappedText(JobGoalText(monster.goal, goalTypes(monster.goal)), 50, 12,
                                      std::nullopt, cl_infotext, scale320(20));
    content.insert(goalText);
    goalText->setY(y + 35);
    content.insert(centerText("only non-researched items may be used on the job", gameWidth() / 2,
                              y + 112, 11, false, cl_infotext));
    // The bubble is 130 high and the other 10 are the gap to the next block: a job placed at 10
    // leaves y at 150.
    y += 140;
}

void addEnd(display::Group& content, const JobEnd& end, double& y) {
    content.insert(centerText(end.title, gameWidth() / 2, y + 12, 20, true, cl_infotext));
    content.insert(centerText(end.text, gameWidth() / 2, y + 38, 12, false, cl_infotext));
    y += 55;
}

}  // namespace

// The comparison is exact and case-sensitive. Any other status, an empty one included, counts as
// still running, so the screen goes on to the hand-in.
std::optional<JobEnd> JobEndState(const std::string& status) {
    if (status == "victory") {
        return JobEnd{"Victory!", "Job completed!  Nice work."};
    }
    if (status == "fail") {
        return JobEnd{"Failure", "Job failed to complete in time."};
    }
    if (status == "disabled") {
        return JobEnd{"Not Available", "Job not active."};
    }
    return std::nullopt;
}

std::string JobGoalText(const records::JobRequirements& goal, const json& trinkleTypes) {
    const std::map<records::Id, records::TrinkleTypeRow> types =
        records::readTrinkleTypeMap(trinkleTypes);
    std::string text = "Goal: ";
    bool first = true;
    for (const auto& [key, count] : goal) {
        // Goal keys are text while the types are keyed by Id, so each key is converted first. One
        // that does not convert takes the same end() path as an id without a row.
        const std::optional<records::Id> id = records::readId(json(key));
        const auto type = id ? types.find(*id) : types.end();
        const bool known = type != types.end() && !type->second.name.empty();
        text += (first ? "" : ", ") + (known ? type->second.name : "????") + " (" +
                std::to_string(count) + ")";
        first = false;
    }
    return text;
}

std::shared_ptr<display::Group> JobWorkContent(const PageParams& params,
                                               const JobScreensLook& look) {
    // Runs before both early returns, so the selection starts anew on a fetching pass as well.
    NewSelections({kSelected});
    const json& id = field(*params, "monster_id");
    if (id.is_null()) {
        // Without its id the job cannot be fetched: the list of jobs shows instead.
        MarkFetchPass("guild_list");
        GameGuild::GetMonsters();
        return nullptr;
    }
    const records::Read<records::GuildJobRecord> read =
        records::readGuildJobRecord(field(*params, "monster"));
    if (!HoldsFetched(
            *params, read.ok(), [&id] { GameGuild::GetMonster(id); }, "guild_monsters")) {
        return nullptr;
    }
    auto content = display::newGroup();
    double y = 10;
    // Dereferenced unchecked, relying on HoldsFetched having been given read.ok() above.
    const records::GuildJobRecord& job = *read;
    addJob(*content, job.monster, y);
    // The end state is tested first, so a job marked "victory" shows no hand-in even when its
    // record still lists eligible trinkles.
    if (auto end = JobEndState(job.status)) {
        addEnd(*content, *end, y);
    } else if (!job.eligible.empty()) {
        // The callback copies the job's id because the record is a local of this function, while
        // the button is tapped later.
        AddTrinklePick(*content, job.eligible,
                       {15, look.boxedHandIn, "Use Trinkle",
                        [id = job.monster.id](const json& ids) { user::attackMonster(id, ids); }},
                       y);
    } else {
        content->insert(
            leftText("you have no trinkle that helps this job", 15, y + 10, 12, true, cl_infotext));
        y += 30;
    }
    return content;
}

PageGroup guild_monster_attack(const PageParams& params) {
    return FramedOrFetching(JobWorkContent(params, {}));
}

}  // namespace GamePages
