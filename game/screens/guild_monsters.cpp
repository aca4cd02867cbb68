#include "screens/guild_monsters.hpp"

#include <memory>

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

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kActiveRowHeight = 40;
constexpr double kTypeRowHeight = 60;

void storeCatalogue(const json& data) {
    for (const auto& [id, row] : field(data, "trinkletypehash").items()) {
        GameTrinkle::StoreTrinkletypeInDB(row);
    }
    for (const auto& [id, row] : field(data, "monstertypeshash").items()) {
        GameMonstertype::StoreMonstertypeInDB(row);
    }
}

void openWith(const std::string& page, json params) {
    ChangePage(page, std::make_shared<json>(std::move(params)));
}

bool outlined(const JobScreensLook& look, std::size_t index) {
    return look.outlineEverySecondRow && index % 2 == 1;
}

void addActive(display::Group& content, const json& data, const JobScreensLook& look, double& y) {
    const json& active = field(data, "active");
    if (!active.is_array() || active.empty()) {
        return;
    }
    content.insert(leftText("Active Jobs", 15, y + 10, 18, true, cl_infotext));
    y += 25;
    auto box = display::newRect(&content, scale320(10), y, scale320(300),
                                kActiveRowHeight * static_cast<double>(active.size()));
    box->setFillColor(cl_contentbgactive.color(140));
    for (std::size_t i = 0; i < active.size(); ++i) {
        const json& job = active[i];
        auto row = GameUtils::GetMonsterRow(ActiveJobType(data, job),
                                            {.stroke = outlined(look, i),
                                             .height = kActiveRowHeight,
                                             .active_job = true,
                                             .deadline = num(field(job, "deadline"))});
        row->setPosition(0, y);
        row->addEventListener("tap", [id = field(job, "id")](const display::TouchEvent&) {
            openWith("guild_monster_attack", {{"monster_id", id}});
            return true;
        });
        content.insert(row);
        y += kActiveRowHeight;
    }
    y += 10;
}

void addTypes(display::Group& content, const json& data, const JobScreensLook& look, double& y) {
    const bool master = isSet(field(user::info, "is_guild_master"));
    content.insert(leftText("Available Jobs", 15, y + 10, 18, true, cl_infotext));
    y += 25;
    if (!master) {
        content.insert(
            leftText("Only the Guild Master may start jobs", 15, y + 8, 15, false, cl_infotext));
        y += 22;
    }
    const json& types = field(data, "monstertypes");
    if (!types.is_array() || types.empty()) {
        y += kTypeRowHeight;
        return;
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        const json& type = types[i];
        const bool summonable = JobTypeSummonable(type, field(data, "summonableids"));
        auto row = GameUtils::GetMonsterRow(
            type, {.stroke = outlined(look, i),
                   .height = kTypeRowHeight,
                   .req_color = summonable ? cl_headertext_light : cl_infotext,
                   .hide_button = !master});
        row->setPosition(0, y);
        if (master) {
            row->addEventListener("tap", [id = field(type, "id")](const display::TouchEvent&) {
                openWith("guild_monster_summon", {{"monstertype_id", id}});
                return true;
            });
        }
        content.insert(row);
        y += kTypeRowHeight;
    }
}

}  // namespace

json ActiveJobType(const json& data, const json& job) {
    const json& types = field(data, "monstertypeshash");
    const json& type = field(types, idText(field(job, "monstertypeid")));
    return type.is_object() ? type : json{{"name", "????"}};
}

bool JobTypeSummonable(const json& type, const json& summonableIds) {
    if (!summonableIds.is_array()) {
        return false;
    }
    for (const json& id : summonableIds) {
        if (idEq(id, field(type, "id"))) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<display::Group> GuildJobsContent(const PageParams& params,
                                                 const JobScreensLook& look) {
    const json& data = field(*params, "monster_data");
    if (data.is_null()) {
        GameGuild::GetMonsters();
        return nullptr;
    }
    storeCatalogue(data);
    auto content = display::newGroup();
    double y = 10;
    addActive(*content, data, look, y);
    addTypes(*content, data, look, y);
    return content;
}

PageGroup guild_monsters(const PageParams& params) {
    return FramedOrFetching(GuildJobsContent(params, {}));
}

}  // namespace GamePages
