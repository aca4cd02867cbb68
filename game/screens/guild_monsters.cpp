/*
 * Draws the guild's job list from the monster_data reply held in the page's params.
 * GuildJobsContent reads the reply, lets HoldsFetched decide whether there is something to draw,
 * stores the catalogue and then stacks two sections in one group, running jobs above the job
 * types. Both sections advance one y cursor passed by reference, so the order of the calls is the
 * order on screen. A tap leads to the attack page for a running job, or to the summon page for a
 * type when the player is guild master.
 */
#include "screens/guild_monsters.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/player-rows.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-monstertype.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kActiveRowHeight = 40;
constexpr double kTypeRowHeight = 60;

// Runs before the sections are drawn. Trinkle types come as a plain list of rows, job types as a
// map whose keys are dropped here because the stored value is handed over alone.
void storeCatalogue(const records::GuildJobListRecord& data) {
    for (const json& row : data.trinkletypehash) {
        GameTrinkle::StoreTrinkletypeInDB(row);
    }
    for (const auto& [id, type] : data.monstertypeshash) {
        GameMonstertype::StoreJobType(type);
    }
}

void openWith(const std::string& page, json params) {
    ChangePage(page, std::make_shared<json>(std::move(params)));
}

// The index counts from 0, so the second, fourth and sixth rows get the outline and the first
// stays plain. With the flag off no row is outlined.
bool outlined(const JobScreensLook& look, std::size_t index) {
    return look.outlineEverySecondRow && index % 2 == 1;
}

// Every job the server lists as active, also one whose deadline has passed ("Deadline: passed"):
// the server settles a job, and the job's own page shows how it ended.
void addActive(display::Group& content, const records::GuildJobListRecord& data,
               const JobScreensLook& look, double& y) {
    // Without running jobs the section takes no room: there is no heading, and y stays where it
    // was.
    if (data.active.empty()) {
        return;
    }
    content.insert(leftText("Active Jobs", 15, y + 10, 18, true, cl_infotext));
    y += 25;
    // From a cursor of 10 the heading sits at 20 and the box starts at 35. Three jobs make the box
    // 120 high, and y leaves the function at 165.
    auto box = display::newRect(&content, scale320(10), y, scale320(300),
                                kActiveRowHeight * static_cast<double>(data.active.size()));
    box->setFillColor(cl_contentbgactive.color(140));
    for (std::size_t i = 0; i < data.active.size(); ++i) {
        const records::ActiveGuildJob& job = data.active[i];
        auto row = GameUtils::GetMonsterRow(records::guildJobTypeRow(ActiveJobType(data, job)),
                                            {.stroke = outlined(look, i),
                                             .height = kActiveRowHeight,
                                             .active_job = true,
                                             .deadline = job.deadline});
        row->setPosition(0, y);
        // The listener copies the id because job refers into the reply, which GuildJobsContent
        // gives up when it returns, before a tap can come.
        row->addEventListener("tap", [id = job.id](const display::TouchEvent&) {
            openWith("guild_monster_attack", {{"monster_id", id}});
            return true;
        });
        content.insert(row);
        y += kActiveRowHeight;
    }
    y += 10;
}

void addTypeRow(display::Group& content, const records::GuildJobListRecord& data,
                const records::GuildJobType& type, bool stroke, bool master, double y) {
    // Being summonable decides the colour passed as req_color and nothing else. The tap listener
    // and the row's button depend on master alone.
    const bool summonable = JobTypeSummonable(type, data.summonableids);
    auto row =
        GameUtils::GetMonsterRow(records::guildJobTypeRow(type),
                                 {.stroke = stroke,
                                  .height = kTypeRowHeight,
                                  .req_color = summonable ? cl_headertext_light : cl_infotext,
                                  .hide_button = !master});
    row->setPosition(0, y);
    if (master) {
        row->addEventListener("tap", [id = type.id](const display::TouchEvent&) {
            openWith("guild_monster_summon", {{"monstertype_id", id}});
            return true;
        });
    }
    content.insert(row);
}

// The job types in a box one row high at least, which stays empty without types.
void addTypes(display::Group& content, const records::GuildJobListRecord& data,
              const JobScreensLook& look, double& y) {
    const bool master = user::face().account.is_guild_master;
    content.insert(leftText("Available Jobs", 15, y + 10, 18, true, cl_infotext));
    y += 25;
    // The notice pushes the box down by 22: from a cursor of 10 the box starts at 35 for the
    // master and at 57 for other players.
    if (!master) {
        content.insert(
            leftText("Only the Guild Master may start jobs", 15, y + 8, 15, false, cl_infotext));
        y += 22;
    }
    const std::vector<records::GuildJobType>& types = data.monstertypes;
    // An empty list still gets one row's height, 60, while three types give 180. The explicit
    // size_t is needed because size() and the literal 1 differ in type, which std::max cannot
    // deduce.
    const double height =
        kTypeRowHeight * static_cast<double>(std::max<std::size_t>(types.size(), 1));
    auto box = GameUtils::GetBubbleBG(height);
    box->setY(y);
    content.insert(box);
    for (std::size_t i = 0; i < types.size(); ++i) {
        addTypeRow(content, data, types[i], outlined(look, i), master,
                   y + kTypeRowHeight * static_cast<double>(i));
    }
    y += height;
}

}  // namespace

records::GuildJobType ActiveJobType(const records::GuildJobListRecord& data,
                                    const records::ActiveGuildJob& job) {
    // A job without a type id and an id the map lacks both fall through to the placeholder, so the
    // caller gets a type to draw in either case.
    if (job.monstertypeid) {
        if (auto found = data.monstertypeshash.find(*job.monstertypeid);
            found != data.monstertypeshash.end()) {
            return found->second;
        }
    }
    records::GuildJobType unknown;
    unknown.name = "????";
    return unknown;
}

bool JobTypeSummonable(const records::GuildJobType& type,
                       const std::vector<records::Id>& summonableIds) {
    return std::find(summonableIds.begin(), summonableIds.end(), type.id) != summonableIds.end();
}

std::shared_ptr<display::Group> GuildJobsContent(const PageParams& params,
                                                 const JobScreensLook& look) {
    // read owns the record that data refers to below, so it has to stay alive until both sections
    // are drawn.
    const records::Read<records::GuildJobListRecord> read =
        records::readGuildJobList(field(*params, "monster_data"));
    // The read is dereferenced only past this check, since it may have failed.
    if (!HoldsFetched(*params, read.ok(), GameGuild::GetMonsters, "guild_list")) {
        return nullptr;
    }
    const records::GuildJobListRecord& data = *read;
    storeCatalogue(data);
    auto content = display::newGroup();
    double y = 10;
    addActive(*content, data, look, y);
    addTypes(*content, data, look, y);
    return content;
}

PageGroup guild_monsters(const PageParams& params) {
    // The empty braces take the defaults of JobScreensLook, so the rows here carry no outline.
    return FramedOrFetching(GuildJobsContent(params, {}));
}

}  // namespace GamePages
