/*
 * Prepares the start of a guild job: the job type's row on top, then the player's qualifying
 * trinkles to pick from, or a line saying there are none. JobStartContent renews the selection,
 * looks up the type and, when none is found, requests the jobs and returns null. AddTrinklePick
 * also serves the screen of a running job; it takes the chosen ids from the kSelected selection,
 * so its callers run NewSelections before building the rows.
 */
#include "screens/guild_monster_summon.hpp"

#include <memory>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/player-rows.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-monstertype.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kFullyResearched = 100;
constexpr double kTrinkleRowHeight = 35;

// The summon's keys are text, so the type id is turned into its key form before the lookup. A
// trinkle without a type id is not asked for.
bool asked(const records::JobRequirements& summon, const std::optional<records::Id>& typeId) {
    return typeId && summon.contains(records::idKey(*typeId));
}

// The 60 high row sits 5 down in the 70 high bubble, which centres it; y moves 80 to leave a gap
// of 10.
void addType(display::Group& content, const records::GuildJobType& type, double& y) {
    auto bubble = GameUtils::GetBubbleBG(70);
    content.insert(bubble);
    bubble->setPosition(scale320(10), y);
    auto row = GameUtils::GetMonsterRow(records::guildJobTypeRow(type),
                                        {.height = 60, .hide_button = true});
    row->setPosition(0, y + 5);
    content.insert(row);
    y += 80;
}

}  // namespace

// Leaves y below the button: three trinkles without a box add 25 + 105 + 15 + 40 = 185. The box
// adds scale320(10) above the rows and 10 more beneath them.
void AddTrinklePick(display::Group& content, const std::vector<records::HeldTrinkle>& trinkles,
                    const TrinklePick& pick, double& y) {
    content.insert(leftText("Available:", 15, y + 10, pick.heading_size, true, cl_infotext));
    y += 25;
    if (pick.boxed) {
        const double height = kTrinkleRowHeight * static_cast<double>(trinkles.size());
        auto box = GameUtils::GetItemsSubBG(height, scale320(300));
        box->setPosition(scale320(10), y);
        content.insert(box);
        y += scale320(10);
    }
    for (std::size_t i = 0; i < trinkles.size(); ++i) {
        auto row = ListenedTrinkleRow(trinkles[i].sent);
        if (i % 2 == 1) {
            GameUtils::GetRowFrame(*row, kTrinkleRowHeight, true);
        }
        row->setPosition(0, y);
        content.insert(row);
        y += kTrinkleRowHeight;
    }
    y += pick.boxed ? 25 : 15;
    // The ids are read inside the callback, at the tap, so they reflect the selection at that
    // moment. The send function is copied because both callers pass the pick as a temporary.
    AddTextButton(content, pick.button, "", 160, y, 120,
                  [send = pick.send] { send(json(SelectedIds(kSelected))); });
    y += 40;
}

// Keeps the order of the owned trinkles. Only the keys of the summon matter here, not its counts,
// so a single matching trinkle is listed even when more are asked for.
std::vector<records::HeldTrinkle> QualifyingTrinkles(
    const records::GuildJobType& jobType, const std::vector<records::HeldTrinkle>& owned) {
    std::vector<records::HeldTrinkle> found;
    for (const records::HeldTrinkle& held : owned) {
        // Research must equal 100 exactly; a trinkle at 99 is left out.
        if (asked(jobType.summon, held.trinkle.trinkletypeid) &&
            held.trinkle.research == kFullyResearched) {
            found.push_back(held);
        }
    }
    return found;
}

std::shared_ptr<display::Group> JobStartContent(const PageParams& params) {
    NewSelections({kSelected});
    const json& typeId = field(*params, "monstertype_id");
    // An absent id skips the lookup and ends in the same branch as an id that finds no type.
    const auto type = typeId.is_null() ? std::nullopt : GameMonstertype::GetJobType(typeId);
    if (!type) {
        // The jobs' list fetches the job types; a failure leaves for the guild list.
        MarkFetchPass("guild_list");
        GameGuild::GetMonsters();
        return nullptr;
    }
    auto content = display::newGroup();
    double y = 10;
    addType(*content, *type, y);
    // Taken from the player's current record rather than the params, so each build of the screen
    // works from what user::info holds then.
    const std::vector<records::HeldTrinkle> trinkles =
        QualifyingTrinkles(*type, records::readOwnTrinkles(user::info));
    if (trinkles.empty()) {
        content->insert(
            leftText("you have none of the required trinkle", 15, y + 10, 15, true, cl_orange));
        y += 30;
    } else {
        AddTrinklePick(*content, trinkles,
                       {18, true, "Start Job",
                        [id = type->id](const json& ids) { user::summonMonster(id, ids); }},
                       y);
    }
    return content;
}

PageGroup guild_monster_summon(const PageParams& params) {
    return FramedOrFetching(JobStartContent(params));
}

}  // namespace GamePages
