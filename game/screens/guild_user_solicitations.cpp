/*
 * Shows the player's own guild applications and invitations, using the mode drawing and menu rows
 * of the guild's admissions page. FetchOwnAdmissionsFirst keeps the page a background until
 * user_solicitations can be read; DrawAdmissionsMode then calls one of the three drawers below or
 * returns a veil. Both list drawers go through addGuildRows, which lays out the box and rows and
 * leaves the right end of each row to a callback. The callbacks copy the entry's id into the
 * button actions, because the entries do not outlive the drawing.
 */
#include "screens/guild_user_solicitations.hpp"

#include <functional>
#include <memory>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/panels.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "screens/guild_solicitations.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kRowHeight = 45;

double smallPitch() {
    return num(field(game_config, "nug_height_small"));
}

using Entries = AdmissionsSide::Entries;
using records::GuildSolicitation;

void addOverview(display::Group& content, const records::GuildSolicitationsRecord& lists,
                 double& y) {
    AddListRows(content, lists, y, {"Guild Messaging", "Invites", "Applied to", smallPitch()});
    AddMessagesRow(
        content, y, smallPitch(),
        CountedLabel("Application Rejections", user::unreadMessageCount("guildrejected")),
        "guildrejected", "Rejected Applications");
    // The unread count takes the types as a JSON array, while the messages page gets them joined
    // by commas, such as "guildkicked,guildgoal". Both come from one list, so the count covers the
    // types the row opens.
    const std::vector<std::string> other = OtherGuildMessageTypes(user::face().account);
    std::string joined;
    for (const std::string& type : other) {
        joined += (joined.empty() ? "" : ",") + type;
    }
    AddMessagesRow(content, y, smallPitch(),
                   CountedLabel("Other", user::unreadMessageCount(json(other))), joined, "Other");
}

// The outlined box behind a list of rows, and the rows' top.
double addBox(display::Group& content, std::size_t rows, double& y) {
    auto box = GameUtils::GetItemsSubBG(kRowHeight * static_cast<double>(rows), scale320(300));
    box->setPosition(scale320(10), y);
    content.insert(box);
    return y + scale320(10);
}

// One row per entry, named by its guild, inside the outlined box; decorate adds its right end.
void addGuildRows(
    display::Group& content, const Entries& entries, double& y,
    const std::function<void(display::Group& row, const GuildSolicitation& entry)>& decorate) {
    double rowY = addBox(content, entries.size(), y);
    bool stroke = false;
    for (const GuildSolicitation& entry : entries) {
        auto row = GameUtils::GetTextItemRow(
            entry.guildname, {.stroke = stroke, .height = kRowHeight, .hide_button = true});
        decorate(*row, entry);
        row->setPosition(0, rowY);
        content.insert(row);
        rowY += kRowHeight;
        stroke = !stroke;
    }
    y = rowY + 10;
}

void addApplications(display::Group& content, const Entries& applys, double& y) {
    user::markTypeRead("guildapplied");
    content.insert(leftText("Guilds Applied To", 15, y + 10, 18, true, cl_infotext));
    y += 25;
    addGuildRows(content, applys, y, [](display::Group& row, const GuildSolicitation& apply) {
        // The mark None adds nothing, so such a row shows just the guild's name.
        const ApplicationMark mark = OwnApplicationMark(apply);
        if (mark == ApplicationMark::Cancel) {
            AddRowButton(row, "Cancel", "bad", 0, kRowHeight,
                         [id = apply.id] { GameGuild::GuildApplyCancel(id); });
        } else if (mark == ApplicationMark::Denied) {
            row.insert(rightText("Denied", 305, kRowHeight / 2, 13, true, cl_badthings));
        }
    });
}

void addInvitations(display::Group& content, const Entries& invites, double& y) {
    content.insert(leftText("Guild Invitations", 15, y + 10, 15, true, cl_headertext));
    y += 25;
    addGuildRows(content, invites, y, [](display::Group& row, const GuildSolicitation& invite) {
        const records::Id id = invite.id;
        // The offsets 0 and 70 put Accept at the right end and Reject to its left, with a gap of
        // 10 between buttons 60 wide.
        AddRowButton(row, "Accept", "good", 0, kRowHeight,
                     [id] { GameGuild::GuildInviteAccept(id); });
        AddRowButton(row, "Reject", "bad", 70, kRowHeight,
                     [id] { GameGuild::GuildInviteReject(id); });
    });
}

}  // namespace

std::vector<std::string> OtherGuildMessageTypes(const records::PlayerAccount& player) {
    std::vector<std::string> types = {"guildkicked", "guildgoal"};
    // A master or officer gets two types here, other players four. The accepted invitations have a
    // row of their own on the guild's admissions page.
    if (!player.is_guild_master && !player.is_guild_officer) {
        types.insert(types.end(), {"guildaccepted", "guildapplied"});
    }
    return types;
}

ApplicationMark OwnApplicationMark(const records::GuildSolicitation& application) {
    // A status of 0 allows cancelling only when status_number is set as well; without it, 0 gives
    // None. A status of 2 gives Denied whatever status_number says, and a status of 1 gives None.
    if (application.status_number && application.status == 0.0) {
        return ApplicationMark::Cancel;
    }
    return application.status == 2.0 ? ApplicationMark::Denied : ApplicationMark::None;
}

bool FetchOwnAdmissionsFirst(const json& params) {
    // One request is enough here, as no guild record is needed before the lists can be asked for.
    const bool held = records::readGuildSolicitations(field(params, "user_solicitations")).ok();
    return !HoldsFetched(params, held, GameGuild::GetUserSolicitations, "messaging");
}

PageGroup guild_user_solicitations(const PageParams& params) {
    if (FetchOwnAdmissionsFirst(*params)) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    const json& lists = field(*params, "user_solicitations");
    auto content = display::newGroup();
    // The closing true sets marks_invites, so opening the invitations mode marks the guildinvite
    // messages read, even with an empty list.
    auto veil = DrawAdmissionsMode(*content, records::readGuildSolicitations(lists).valueOr(),
                                   field(*params, "mode"),
                                   {addOverview, addApplications, addInvitations, true});
    FrameListPage(*page, content, {.veil = veil});
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
