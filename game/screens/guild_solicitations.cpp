/*
 * Shows the guild's admissions in three modes of one page and supplies the pieces another
 * admissions page can share. FetchAdmissionsFirst gathers the data in two steps, the guild record
 * and then its lists, and the page stays a background until both are held. DrawAdmissionsMode then
 * picks a drawer from an AdmissionsSide according to the mode, or returns a veil when the chosen
 * list is empty. Menu rows switch the mode by writing it into the current page's params and
 * opening that page again. The drawers pass a y cursor by reference, moving it down as they add
 * rows.
 */
#include "screens/guild_solicitations.hpp"

#include <memory>

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/menu-rows.hpp"
#include "kit/panels.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr const char* kPage = "guild_solicitations";

// A missing id becomes JSON null, so the requests can be given the result without a check of their
// own.
json idParam(const std::optional<records::Id>& id) {
    return id ? json(*id) : json();
}

// Serves as both the height of a row and the step to the next, so that rows meet without gaps.
double snugPitch() {
    return num(field(game_config, "nug_height_full_snug"));
}

using Entries = AdmissionsSide::Entries;

void addOverview(display::Group& content, const records::GuildSolicitationsRecord& lists,
                 double& y) {
    AddListRows(content, lists, y,
                {"Guild Admissions", "Invitations", "Applications", snugPitch()});
    AddMessagesRow(content, y, snugPitch(),
                   CountedLabel("Accepted Invitations", user::unreadMessageCount("guildaccepted")),
                   "guildaccepted", "Accepted Invitations");
}

void addApplications(display::Group& content, const Entries& applys, double& y) {
    // DrawAdmissionsMode calls this drawer only for a list with entries, so the marking does not
    // happen for an empty one.
    user::markTypeRead("guildapplied");
    content.insert(leftText("Guild Applications", 15, y + 10, 18, true, cl_infotext));
    y += 25;
    for (const records::GuildSolicitation& apply : applys) {
        auto row = GameUtils::GetTextItemRow(apply.sourcename,
                                             {.height = snugPitch(), .hide_button = true});
        // The buttons' actions need their own copy of the id, because the lists are a temporary in
        // the page function and are gone when a button is tapped.
        const records::Id id = apply.id;
        AddRowButton(*row, "Accept", "good", 0, snugPitch(),
                     [id] { GameGuild::GuildApplyAccept(id); });
        AddRowButton(*row, "Reject", "bad", 70, snugPitch(),
                     [id] { GameGuild::GuildApplyReject(id); });
        row->setPosition(0, y);
        content.insert(row);
        y += snugPitch();
    }
}

void addInvitations(display::Group& content, const Entries& invites, double& y) {
    content.insert(leftText("Guild Invitations", 15, y + 10, 18, true, cl_infotext));
    y += 25;
    // Flips after each row, so the first is plain and the second is stroked.
    bool stroke = false;
    for (const records::GuildSolicitation& invite : invites) {
        auto row = GameUtils::GetTextItemRow(invite.targetname,
                                             {.stroke = stroke,
                                              .height = snugPitch(),
                                              .subtitle = "sent by: " + invite.sourcename,
                                              .hide_button = true});
        const records::Id id = invite.id;
        AddRowButton(*row, "Cancel", "bad", 0, snugPitch(),
                     [id] { GameGuild::GuildInviteCancel(id); });
        row->setPosition(0, y);
        content.insert(row);
        y += snugPitch();
        stroke = !stroke;
    }
}

bool hasEntries(const AdmissionsList& list) {
    // An absent list and an empty one count the same. The first test must stay first, as it guards
    // the dereference.
    return list && !list->empty();
}

}  // namespace

display::ObjectPtr DrawAdmissionsMode(display::Group& content,
                                      const records::GuildSolicitationsRecord& lists,
                                      const json& mode, const AdmissionsSide& side) {
    // A mode that is null or unknown falls through to the overview, so the page opens there
    // without a mode in its params.
    double y = 10;
    if (mode == "applys") {
        if (!hasEntries(lists.applys)) {
            return GameUtils::GetNothing("No Applications", "Try advertising on the forums");
        }
        side.applys(content, *lists.applys, y);
    } else if (mode == "invites") {
        // Stands before the test for entries, so a side that sets marks_invites marks the messages
        // even when its list is empty.
        if (side.marks_invites) {
            user::markTypeRead("guildinvite");
        }
        if (!hasEntries(lists.invites)) {
            return GameUtils::GetNothing("Invitations", "Invite users when scouting them out");
        }
        side.invites(content, *lists.invites, y);
    } else {
        side.overview(content, lists, y);
    }
    return nullptr;
}

std::string AdmissionsListLabel(const std::string& title, const AdmissionsList& list) {
    // Three applications under the title "Applications" give "Applications (3)"; without entries
    // the title stands alone.
    return hasEntries(list) ? title + " (" + number_format(json(list->size())) + ")" : title;
}

json AdmissionsGuild(const json& params) {
    const json& record = field(params, "guild");
    // The record is returned only if it can be read as a guild, which is what lets
    // FetchAdmissionsFirst dereference readGuildInfo on it.
    return records::readGuildInfo(record) ? record : json();
}

bool FetchAdmissionsFirst(const PageParams& params) {
    const json guild = AdmissionsGuild(*params);
    // Lists without a usable guild do not count as held, so the guild is fetched first even if
    // solicitations are present.
    const bool held =
        !guild.is_null() && records::readGuildSolicitations(field(*params, "solicitations")).ok();
    auto fetch = [&params, &guild] {
        if (!guild.is_null()) {
            GameGuild::GetSolicitations(idParam(records::readGuildInfo(guild)->guild.id));
            return;
        }
        // The params go on with the guild, so a mode asked for survives the fetch.
        GameGuild::GetGuild(idParam(user::face().stats.guildid),
                            {.callback = [params](const json& data) {
                                (*params)["guild"] = data;
                                ChangePage(kPage, params);
                            }});
    };
    return !HoldsFetched(*params, held, fetch, "guild_detail");
}

void AddListRows(display::Group& content, const records::GuildSolicitationsRecord& lists, double& y,
                 const ListRows& rows) {
    content.insert(leftText(rows.heading, 15, y + 10, 18, true, cl_infotext));
    // From a cursor of 10 the heading sits at 20, the invites row at 35 and the applications row
    // one pitch lower; y ends at 35 plus two pitches.
    y += 25;
    AddModeRow(content, y, rows.pitch, AdmissionsListLabel(rows.invites, lists.invites), "invites");
    AddModeRow(content, y, rows.pitch, AdmissionsListLabel(rows.applys, lists.applys), "applys");
}

void ShowAdmissionsMode(const std::string& mode) {
    // This copies the pointer and not the params, so the mode is written into the very object the
    // page was opened with. Taking the page name from the registry as well lets one function serve
    // more than one page.
    const PageParams shown = globalRegistry.current_page_params;
    (*shown)["mode"] = mode;
    ChangePage(globalRegistry.current_page_name, shown);
}

void AddModeRow(display::Group& content, double& y, double pitch, const std::string& label,
                const std::string& mode) {
    auto row = GameUtils::GetActionNugSmall(
        label, "", {.tap = [mode](const auto&) { ShowAdmissionsMode(mode); }});
    row->setPosition(scale320(15), y);
    content.insert(row);
    y += pitch;
}

void AddMessagesRow(display::Group& content, double& y, double pitch, const std::string& label,
                    const std::string& types, const std::string& title) {
    auto row = GameUtils::GetActionNugSmall(
        label, "", {.tap = [types, title](const auto&) {
            // Opens with fresh params, unlike a mode row, so nothing of the admissions page is
            // carried along.
            ChangePage("manage_messages",
                       std::make_shared<json>(json{{"types", types}, {"title", title}}));
        }});
    row->setPosition(scale320(15), y);
    content.insert(row);
    y += pitch;
}

void AddRowButton(display::Group& row, const std::string& label, const std::string& colour,
                  double fromRight, double rowHeight, std::function<void()> action) {
    auto button = GameUtils::GetButton(label, 60, 25, {.color = colour});
    // With fromRight 0 the button spans x 245 to 305; with 70 it spans 175 to 235, leaving a gap
    // of 10 between the two. In a row 45 high its y is 10.
    button->setPosition(scale320(305 - fromRight - 60), (rowHeight - 25) / 2);
    button->addEventListener("tap", [action = std::move(action)](const display::TouchEvent&) {
        action();
        return true;
    });
    row.insert(button);
}

PageGroup guild_solicitations(const PageParams& params) {
    if (FetchAdmissionsFirst(params)) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    const json& lists = field(*params, "solicitations");
    auto content = display::newGroup();
    // The record passed in is a temporary that ends with this statement, so the drawers must copy
    // whatever their listeners need later. The braces name the drawers in the order overview,
    // applications, invitations.
    auto veil =
        DrawAdmissionsMode(*content, records::readGuildSolicitations(lists).valueOr(),
                           field(*params, "mode"), {addOverview, addApplications, addInvitations});
    FrameListPage(*page, content, {.veil = veil});
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
