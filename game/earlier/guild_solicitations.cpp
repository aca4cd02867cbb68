/*
 * Draws both sides of guild admissions, the guild's and the player's, with one set of row helpers.
 * Each page function fetches first if it must, then gives framed its side's three drawing
 * functions, and DrawAdmissionsMode draws with them for the mode asked for. A y passed by
 * reference runs down the page: helpers that take it so move it past what they drew, while addBox
 * and textRow leave it alone. The order of calls is therefore the order on the screen.
 */
#include "earlier/guild_solicitations.hpp"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "earlier/frame.hpp"
#include "earlier/user-utils.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/panels.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "screens/guild_solicitations.hpp"
#include "screens/guild_user_solicitations.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// Boxes, rows and row buttons all measure by this one height, which keeps the rows inside their
// box.
constexpr double kRowHeight = 45;

using records::GuildSolicitation;
using Entries = ::GamePages::AdmissionsSide::Entries;
using RowDecoration = std::function<void(display::Group& row, const GuildSolicitation& entry)>;
using RowLabel = std::function<std::string(const GuildSolicitation& entry)>;

void addHeading(display::Group& content, const std::string& heading, double& y) {
    content.insert(leftText(heading, 15, y + 10, 18, true, cl_infotext));
    y += 25;
}

// The outlined box of `rows` rows from y.
void addBox(display::Group& content, std::size_t rows, double y) {
    // Call it before the rows, which then lie in front of the box. It does not move y, so the
    // first row starts at the box's own top.
    auto box = ::GameUtils::GetBubbleBG(kRowHeight * static_cast<double>(rows));
    box->setY(y);
    content.insert(box);
}

// Leaves y to the caller, who adds kRowHeight after each row. The row is returned so that a tap or
// buttons can be added to it.
std::shared_ptr<display::Group> textRow(display::Group& content, const json& label, double y,
                                        bool stroke, const std::string& subtitle = {}) {
    auto row = ::GameUtils::GetTextItemRow(
        label, {.stroke = stroke, .height = kRowHeight, .subtitle = subtitle, .hide_button = true});
    row->setPosition(0, y);
    content.insert(row);
    return row;
}

// The action is called without a check, so it must not be empty.
void onTap(display::Group& row, std::function<void()> action) {
    row.addEventListener("tap", [action = std::move(action)](const display::TouchEvent&) {
        action();
        return true;
    });
}

struct OverviewRows {
    const char* heading;
    const char* invites;
    const char* applys;
    // Counts the rows the overview can hold at most: two lists and one messages row make 3 for the
    // guild, two lists and two messages rows make 4 for the player. A new row needs a higher count
    // here, or it falls outside the box.
    std::size_t boxRows;
};

// The heading, the box and a row for each list the record has; y moves past them. Returns how
// many rows it drew, so the rows after them keep every second one outlined.
int addListRows(display::Group& content, const records::GuildSolicitationsRecord& lists, double& y,
                const OverviewRows& rows) {
    addHeading(content, rows.heading, y);
    addBox(content, rows.boxRows, y);
    // The first text of each entry is the mode its row opens, so it must be one that
    // AdmissionsModeShown accepts. The pointers are used only during this call; the tap keeps just
    // a copy of the mode.
    const std::tuple<const char*, const char*, const ::GamePages::AdmissionsList*> keys[] = {
        {"invites", rows.invites, &lists.invites}, {"applys", rows.applys, &lists.applys}};
    int shown = 0;
    for (const auto& [key, title, list] : keys) {
        // A skipped list moves neither y nor the count, so the remaining rows close up and still
        // alternate.
        if (!*list) {
            continue;
        }
        // The count is raised after its use: the first row drawn tests 0 and stays plain, the
        // second tests 1 and is outlined.
        auto row =
            textRow(content, ::GamePages::AdmissionsListLabel(title, *list), y, shown++ % 2 == 1);
        onTap(*row, [mode = std::string(key)] { ::GamePages::ShowAdmissionsMode(mode); });
        y += kRowHeight;
    }
    return shown;
}

void addMessagesRow(display::Group& content, double& y, bool stroke, const std::string& label,
                    const json& params) {
    auto row = textRow(content, label, y, stroke);
    // The parameters are copied into the handler, and each tap makes a fresh shared copy for the
    // page it opens.
    onTap(*row, [params] { ChangePage("manage_messages", std::make_shared<json>(params)); });
    y += kRowHeight;
}

// One boxed row per entry under the heading, its right end decorated.
void addEntryRows(display::Group& content, const Entries& entries, double& y,
                  const std::string& heading, const RowLabel& label, const RowDecoration& decorate,
                  const RowLabel& sender = {}) {
    addHeading(content, heading, y);
    addBox(content, entries.size(), y);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const GuildSolicitation& entry = entries[i];
        // An empty sender means no subtitle. The guild's invitations are the one list that passes
        // a sender, since their label already names the invited player.
        const std::string subtitle = sender ? "sent by: " + sender(entry) : std::string();
        auto row = textRow(content, label(entry), y, i % 2 == 1, subtitle);
        decorate(*row, entry);
        y += kRowHeight;
    }
}

// Both answers receive only the entry's id, so the caller decides what is answered by the pair of
// functions it passes.
void addButtons(display::Group& row, records::Id id, std::function<void(const json&)> accept,
                std::function<void(const json&)> reject) {
    ::GamePages::AddRowButton(row, "Accept", "good", 0, kRowHeight, [id, accept] { accept(id); });
    ::GamePages::AddRowButton(row, "Reject", "bad", 70, kRowHeight, [id, reject] { reject(id); });
}

// This and the next two functions serve as row labels. Each list picks the name its viewer lacks:
// the applicant or the invited player for the guild, the guild's name for the player.
std::string sourceName(const GuildSolicitation& entry) {
    return entry.sourcename;
}

std::string targetName(const GuildSolicitation& entry) {
    return entry.targetname;
}

std::string guildName(const GuildSolicitation& entry) {
    return entry.guildname;
}

void guildOverview(display::Group& content, const records::GuildSolicitationsRecord& lists,
                   double& y) {
    const int shown =
        addListRows(content, lists, y, {"Guild Admissions", "Invitations", "Applications", 3});
    // Continues the outlining after a varying number of rows: after two lists this row is the
    // third and plain, after one it is the second and outlined.
    addMessagesRow(content, y, shown % 2 == 1,
                   ::GamePages::CountedLabel("Accepted Invitations",
                                             user::unreadMessageCount("guildaccepted")),
                   {{"types", "guildaccepted"},
                    {"title", "Accepted Invitations"},
                    {"backtrack_page", "guild_solicitations"}});
}

void guildApplications(display::Group& content, const Entries& applys, double& y) {
    // Runs whenever this list is drawn, but not for the overview.
    user::markTypeRead("guildapplied");
    addEntryRows(content, applys, y, "Guild Applications", sourceName,
                 [](display::Group& row, const GuildSolicitation& apply) {
                     addButtons(row, apply.id, GameGuild::GuildApplyAccept,
                                GameGuild::GuildApplyReject);
                 });
}

// The guild can only withdraw what it has sent, so each row has a single button and no accept or
// reject pair.
void guildInvitations(display::Group& content, const Entries& invites, double& y) {
    addEntryRows(
        content, invites, y, "Guild Invitations", targetName,
        [](display::Group& row, const GuildSolicitation& invite) {
            ::GamePages::AddRowButton(row, "Cancel", "bad", 0, kRowHeight,
                                      [id = invite.id] { GameGuild::GuildInviteCancel(id); });
        },
        sourceName);
}

// Puts a comma between types but none at the ends: "a" and "b" give "a,b", and no types give an
// empty text.
std::string joined(const std::vector<std::string>& types) {
    std::string text;
    for (const std::string& type : types) {
        text += (text.empty() ? "" : ",") + type;
    }
    return text;
}

void playerOverview(display::Group& content, const records::GuildSolicitationsRecord& lists,
                    double& y) {
    const int shown =
        addListRows(content, lists, y, {"Guild Messaging", "Invites", "Applied to", 4});
    constexpr const char* kBack = "guild_user_solicitations";
    addMessagesRow(content, y, shown % 2 == 1,
                   ::GamePages::CountedLabel("Application Rejections",
                                             user::unreadMessageCount("guildrejected")),
                   {{"types", "guildrejected"},
                    {"title", "Rejected Applications"},
                    {"backtrack_page", kBack}});
    // Depends on the player's account and is used twice below, as a list for the unread count and
    // joined with commas for the messages page, so the count and the page cover the same types.
    const std::vector<std::string> other =
        ::GamePages::OtherGuildMessageTypes(user::face().account);
    // Tests for the opposite of the row above, because it stands one row further down: after two
    // lists the rejections row is plain and this one outlined.
    addMessagesRow(content, y, shown % 2 == 0,
                   ::GamePages::CountedLabel("Other", user::unreadMessageCount(json(other))),
                   {{"types", joined(other)}, {"title", "Other"}, {"backtrack_page", kBack}});
}

void playerApplications(display::Group& content, const Entries& applys, double& y) {
    user::markTypeRead("guildapplied");
    addEntryRows(
        content, applys, y, "Guilds Applied To", guildName,
        [](display::Group& row, const GuildSolicitation& apply) {
            // An application gets a button to withdraw it, the plain word "Denied" or nothing at
            // all, and OwnApplicationMark alone decides which.
            switch (::GamePages::OwnApplicationMark(apply)) {
                case ::GamePages::ApplicationMark::Cancel:
                    ::GamePages::AddRowButton(row, "Cancel", "bad", 0, kRowHeight,
                                              [id = apply.id] { GameGuild::GuildApplyCancel(id); });
                    break;
                case ::GamePages::ApplicationMark::Denied:
                    // A text without a handler, ending at x 300 and centred at 22.5, half the
                    // row's height.
                    row.insert(rightText("Denied", 300, kRowHeight / 2, 13, true, cl_badthings));
                    break;
                case ::GamePages::ApplicationMark::None:
                    break;
            }
        });
}

// Uses the invite pair of functions, where guildApplications uses the apply pair; both go through
// addButtons, so a mix-up would still compile.
void playerInvitations(display::Group& content, const Entries& invites, double& y) {
    addEntryRows(content, invites, y, "Guild Invitations", guildName,
                 [](display::Group& row, const GuildSolicitation& invite) {
                     addButtons(row, invite.id, GameGuild::GuildInviteAccept,
                                GameGuild::GuildInviteReject);
                 });
}

// An unknown mode leaves the content empty and the veil null, so the page shows just its frame and
// the guild strip.
PageGroup framed(const json& sent, const json& mode, const ::GamePages::AdmissionsSide& side) {
    const records::GuildSolicitationsRecord lists = records::readGuildSolicitations(sent).valueOr();
    auto content = display::newGroup();
    display::ObjectPtr veil;
    if (AdmissionsModeShown(mode)) {
        veil = ::GamePages::DrawAdmissionsMode(*content, lists, mode, side);
    }
    return GameUtils::FrameMenuPage(content, {.veil = veil, .subnav = UserUtils::GetGuildSubnav()});
}

}  // namespace

// A null mode stands for the overview; the other two are the keys that addListRows passes on when
// a list is tapped.
bool AdmissionsModeShown(const json& mode) {
    return mode.is_null() || mode == "applys" || mode == "invites";
}

PageGroup ShowGuildSolicitationsPage(const PageParams& params) {
    if (::GamePages::FetchAdmissionsFirst(params)) {
        return GameUtils::BackgroundPage();
    }
    // The order matters: overview, applications, invitations. The last two have the same
    // signature, so swapping them would compile and show each list under the other's mode.
    return framed(field(*params, "solicitations"), field(*params, "mode"),
                  {guildOverview, guildApplications, guildInvitations});
}

PageGroup ShowGuildUserSolicitationsPage(const PageParams& params) {
    if (::GamePages::FetchOwnAdmissionsFirst(*params)) {
        return GameUtils::BackgroundPage();
    }
    // Reads its lists from another parameter than the guild's page does, and sets the side's
    // fourth value, which the guild's page leaves at its default.
    return framed(field(*params, "user_solicitations"), field(*params, "mode"),
                  {playerOverview, playerApplications, playerInvitations, true});
}

}  // namespace earlier::GamePages
