/*
 * Draws the guild hall from top to bottom as one group and frames it as a menu page.
 * ShowGuildDetailPage settles the record, or shows a bare background while it is fetched;
 * hallContent then calls the add functions in turn, most of them taking the y to start at and
 * returning the y where the next part may begin. The record travels in two forms, typed for
 * drawing and as JSON for the pages and dialogs opened from the hall. Tap handlers hold copies,
 * because they run after the builders have returned.
 */
#include "earlier/guild_detail.hpp"

#include <limits>

#include "earlier/frame.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/panels.hpp"
#include "kit/ranked-rows.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "screens/guild_detail.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using ::GamePages::HallView;
using nlohmann::json;
using records::GuildInfoRecord;

constexpr double kListBottom = 150;
constexpr double kMemberRowHeight = 45;
constexpr double kButtonHeight = 30;
constexpr double kSideButtonWidth = 90;
// Has to cover what addRankButtons lays out from the right edge: a margin of 20, the rank button
// of 70, a gap of 8 and "Boot" of 60, which is 158 before scaling. Wider buttons there need a
// wider zone here, or taps beside them would open the member.
constexpr double kManagerZone = 170;

void open(const std::string& page, json params = json::object()) {
    ChangePage(page, std::make_shared<json>(std::move(params)));
}

// An absent id becomes JSON null, so the parameter's key is still present for the page that reads
// it.
json idParam(const std::optional<records::Id>& id) {
    return id ? json(*id) : json();
}

// The hall's record, typed for what the hall reads and as sent for what it passes on.
struct Hall {
    json sent;
    GuildInfoRecord record;
};

// The caller passes x already scaled but the width unscaled. An empty action is allowed: the
// button still takes the tap and does nothing, which is how the button of the mode on show
// behaves.
std::shared_ptr<display::Group> button(display::Group& content, const std::string& label,
                                       const std::string& colour, double width, double x, double y,
                                       std::function<void()> action) {
    auto shown = ::GameUtils::GetButton(label, width, kButtonHeight, {.color = colour});
    shown->setPosition(x, y);
    shown->addEventListener("tap", [action = std::move(action)](const display::TouchEvent&) {
        if (action) {
            action();
        }
        return true;
    });
    content.insert(shown);
    return shown;
}

// The lines set the height, so the text is laid out first and the panel made afterwards. With top
// 10 and three lines, y goes from 26 to 80, then to 96 with the lower margin, and the panel is 86
// high.
double addHeader(display::Group& content, const GuildInfoRecord& record, double top) {
    double y = top + 16;
    content.insert(
        leftText(::GamePages::GuildHallTitle(record.guild), 20, y, 16, true, cl_infotext, 180));
    for (const ::GamePages::HallLine& line : ::GamePages::GuildHallLines(record)) {
        y += 18;
        content.insert(leftText(line.label, 20, y, 12, true, cl_infotext));
        content.insert(
            leftText(line.value, 80, y, 12, false, line.good ? cl_goodthings : cl_infotext, 120));
    }
    y += 16;
    auto panel = ::GameUtils::GetBubbleBG(y - top);
    panel->setY(top);
    // Index 0 puts the panel behind the text that is already in the group; appended like the rest,
    // it would cover it.
    content.insert(0, panel);
    return y;
}

// The master edits the guild's record as sent, while others read the typed text. A missing short
// name or description is shown as empty, and a short name "ABC" gives the title "[ABC]
// description:".
void showDescription(const records::Guild& guild, bool managing) {
    if (managing) {
        ::GameUtils::ShowEditGuildDescriptionModal(guild.sent);
        return;
    }
    ::GameUtils::ShowDescriptionModal("[" + guild.shortname.value_or("") + "] description:",
                                      guild.description.value_or(""));
}

// The button's label is also its key, so these texts must match what GuildHallView puts in
// standing_button. A label that is neither "Membership" nor "Resign" ends in an application to the
// guild; a new kind of label needs its own branch before that.
void standingTap(const Hall& hall, const std::string& label) {
    if (label == "Membership") {
        open("guild_solicitations", {{"guild", hall.sent}});
    } else if (label == "Resign") {
        ::GameUtils::ShowConfirmationModal(
            "Are you sure?", "", "Resign",
            [](const display::TouchEvent&) { user::guildRemoveSelf(); });
    } else {
        user::guildApply(idParam(hall.record.guild.id));
    }
}

// The two buttons share a left edge that leaves 20 units free on the right. The lower one starts
// at top + 50 and is 30 high, so it ends at top + 80, within the 92 units hallContent keeps for
// the header.
void addSideButtons(display::Group& content, const Hall& hall, const HallView& view, double top) {
    const double x = gameWidth() - scale320(20) - scale320(kSideButtonWidth);
    const records::Guild& guild = hall.record.guild;
    button(content, HallDescriptionLabel(view.managing), "", kSideButtonWidth, x, top + 12,
           [guild, managing = view.managing] {
               // After the tap has ended, which the dialog's own close would otherwise take.
               ::GamePages::DeferTap("descTap",
                                     [guild, managing] { showDescription(guild, managing); });
           });
    const std::string label = view.standing_button;
    // Only leaving and applying are coloured; other labels get the button's default look.
    const std::string colour = label == "Resign" ? "bad" : label == "Apply" ? "good" : "";
    button(content, label, colour, kSideButtonWidth, x, top + 50,
           [hall, label] { standingTap(hall, label); });
}

// The two pointers refer to string literals in targets, so they stay valid after the table itself
// is gone.
struct Target {
    const char* label;
    const char* page;
    json params;
};

// Where each guild button leads; "Give Gold" opens the deposit dialog instead.
std::vector<Target> targets(const Hall& hall) {
    // "For Sale" and "Warehouse" open the same page; only the first names a guild. The last two
    // entries lead back to this hall, with the record in the parameters and the mode that selects
    // the panel.
    const json& record = hall.sent;
    return {{"For Sale", "guild_warehouse", {{"guild_id", idParam(hall.record.guild.id)}}},
            {"Warehouse", "guild_warehouse", json::object()},
            {"Jobs", "guild_monsters", json::object()},
            {"Lounge", "guild_forum", json::object()},
            {"Bank", "guild_bank", {{"guild", record}}},
            {"Trophies", "guild_detail", {{"guild", record}, {"mode", "trophycase"}}},
            {"Achievements", "guild_detail", {{"guild", record}, {"mode", "achievements"}}}};
}

// Looks the label up in targets, so a label changed in HallButtons must change there too. An
// unknown label gives an empty function, which button accepts as "do nothing".
std::function<void()> buttonAction(const Hall& hall, const std::string& label) {
    if (label == "Give Gold") {
        return
            [guild = hall.record.guild.sent] { ::GameUtils::ShowGiveGuildGoldModal(guild, false); };
    }
    for (Target& target : targets(hall)) {
        if (label == target.label) {
            // The table was built for this call alone, so its parameters can be moved into the
            // action instead of copied.
            return [page = std::string(target.page), params = std::move(target.params)] {
                open(page, params);
            };
        }
    }
    return {};
}

// Call it once the button has its place, since the dot is set from the button's bounds: 12 scaled
// units in from its right edge and 6 above its top. With no active job there is no dot.
void addJobsDot(display::Group& content, const GuildInfoRecord& record,
                const display::Object& jobs) {
    if (record.monsters_active == 0) {
        return;
    }
    auto dot = notificationDot(json(record.monsters_active));
    const auto bounds = jobs.contentBounds();
    dot->setPosition(bounds.xMax - scale320(12), bounds.yMin - 6);
    content.insert(dot);
}

double addGuildButtons(display::Group& content, const Hall& hall, bool member, const json& mode,
                       double y) {
    for (const auto& row : HallButtons(member, mode)) {
        // The row spans 300 units with gaps of 10. Three buttons get (300 - 20) / 3, about 93.3
        // each, and two get (300 - 10) / 2 = 145. The division relies on HallButtons giving no
        // empty row.
        const double width = (300 - 10 * static_cast<double>(row.size() - 1)) / row.size();
        double x = scale320(10);
        for (const HallButton& entry : row) {
            auto shown =
                button(content, entry.label, entry.inactive ? "inactive" : "", width, x, y,
                       entry.inactive ? std::function<void()>{} : buttonAction(hall, entry.label));
            if (entry.label == "Jobs") {
                addJobsDot(content, hall.record, *shown);
            }
            x += scale320(width + 10);
        }
        y += kButtonHeight + 8;
    }
    return y;
}

// Without a summary, or in another mode, y comes back unchanged and the members move up into the
// panel's place. The achievements also wait for the summary, although they are drawn from the
// guild's own list.
double addModePanel(display::Group& content, const GuildInfoRecord& record, const json& mode,
                    double y) {
    if (!record.summary || (mode != "trophycase" && mode != "achievements")) {
        return y;
    }
    auto panel = mode == "trophycase"
                     ? ::GameUtils::GetTrophySummary(record.summary_sent)
                     : ::GameUtils::GetGuildAchievements(json(record.guild.achievements));
    panel->setPosition(0, y);
    content.insert(panel);
    // The panel's height depends on what it holds, so the next y is taken from its bounds after it
    // has been placed.
    return panel->contentBounds().yMax + 10;
}

void boot(records::Id id) {
    ::GameUtils::ShowConfirmationModal("Are you sure?", "", "Boot Member",
                                       [id](const display::TouchEvent&) {
                                           ::GameUtils::KillModal();
                                           // Runs only from the dialog's own button, after the
                                           // dialog has been closed; a tap on "Boot" alone removes
                                           // nobody.
                                           GameGuild::GuildRemoveMember(id);
                                       });
}

// Lays the buttons out from right to left: the rank button ends 20 scaled units before the
// screen's edge, and "Boot" is placed from its x, so the rank button must be positioned first.
// Both are 25 high in a row of 45, which gives y = 10.
void addRankButtons(display::Group& row, bool officer, records::Id id) {
    const double y = (kMemberRowHeight - 25) / 2;
    const double right = gameWidth() - scale320(20);
    auto rank = ::GameUtils::GetButton(officer ? "Demote" : "Promote", 70, 25,
                                       {.color = officer ? "bad" : "good"});
    rank->setPosition(right - rank->contentWidth(), y);
    rank->addEventListener("tap", [officer, id](const display::TouchEvent&) {
        officer ? GameGuild::GuildDemote(id) : GameGuild::GuildPromote(id);
        return true;
    });
    row.insert(rank);
    auto kick = ::GameUtils::GetButton("Boot", 60, 25);
    kick->setPosition(rank->x() - scale320(8) - kick->contentWidth(), y);
    kick->addEventListener("tap", [id](const display::TouchEvent&) {
        boot(id);
        return true;
    });
    row.insert(kick);
}

// The member's own entry does not settle the rank; it is looked up in the hall's record and
// decides the subtitle, its colour and whether the master sees "Demote" or "Promote".
std::shared_ptr<display::Group> memberRow(const Hall& hall, const records::GuildMemberRow& member,
                                          bool stroke, bool managing) {
    const records::Id id = member.id;
    const bool officer = records::isOfficerOf(hall.record, id);
    auto row = ::GameUtils::GetTextItemRow(member.user_name,
                                           {.stroke = stroke,
                                            .height = kMemberRowHeight,
                                            .subtitle = officer ? "officer" : "member",
                                            .subtitle_color = officer ? cl_goodthings : cl_infotext,
                                            .hide_button = true});
    // Taps at or beyond the reach open nothing, which keeps the zone of the master's buttons free.
    // The record goes along as a backtrack parameter, so the way back to the hall can carry it.
    row->addEventListener("tap", [reach = MemberRowReach(managing), id,
                                  record = hall.sent](const display::TouchEvent& event) {
        if (event.x < reach) {
            open("opponent_detail", {{"opponent_id", id},
                                     {"mode", "scouting"},
                                     {"backtrack_page", "guild_detail"},
                                     {"backtrack_params", {{"guild", record}}}});
        }
        return true;
    });
    if (managing) {
        addRankButtons(*row, officer, id);
    }
    return row;
}

// An empty list still counts as one row, to leave room for the "None" text. Three members make 135
// units of rows in a panel of 145, and the y returned lies 179 below the one passed in: 24 for the
// heading, 135 for the rows and 20 for the margins.
double addMembers(display::Group& content, const Hall& hall, bool managing, double y) {
    content.insert(leftText("Members", 15, y + 10, 18, true, cl_infotext));
    y += 24;
    const std::vector<records::GuildMemberRow>& members = hall.record.members;
    const double height =
        kMemberRowHeight * static_cast<double>(std::max<std::size_t>(members.size(), 1));
    auto panel = ::GameUtils::GetBubbleBG(height + 10);
    panel->setY(y);
    content.insert(panel);
    if (members.empty()) {
        content.insert(
            centerText(" - None - ", 160, y + 5 + kMemberRowHeight / 2, 13, false, cl_passivetext));
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        auto row = memberRow(hall, members[i], i % 2 == 1, managing);
        row->setPosition(0, y + 5 + kMemberRowHeight * static_cast<double>(i));
        content.insert(row);
    }
    return y + height + 20;
}

std::shared_ptr<display::Group> hallContent(const Hall& hall, const records::PlayerFace& player,
                                            const json& mode) {
    const HallView view = ::GamePages::GuildHallView(hall.record, player);
    auto content = display::newGroup();
    const double headerTop = 10;
    double y = addHeader(*content, hall.record, headerTop);
    addSideButtons(*content, hall, view, headerTop);
    // The side buttons may reach lower than a short header, so the guild buttons start below
    // whichever is longer. One header line ends at 60, so 102 wins and y becomes 112; four lines
    // end at 114 and give 124.
    y = std::max(y, headerTop + 92) + 10;
    y = addGuildButtons(*content, hall, view.own, mode, y);
    y = addModePanel(*content, hall.record, mode, y);
    y = addMembers(*content, hall, view.managing, y);
    // Drawn last because the member list has no fixed length; y is then just below its panel.
    if (view.activity_log) {
        button(*content, "Guild Activity Log", "", 260, scale320(30), y,
               [] { open("guild_registry"); });
    }
    return content;
}

}  // namespace

// The button of the mode on show is inactive. A null mode equals neither name, so both mode
// buttons then work.
std::vector<std::vector<HallButton>> HallButtons(bool member, const json& mode) {
    const HallButton trophies{"Trophies", mode == "trophycase"};
    const HallButton achievements{"Achievements", mode == "achievements"};
    if (!member) {
        return {{{"For Sale"}, {"Give Gold"}}, {trophies, achievements}};
    }
    return {{{"Warehouse"}, {"Jobs"}, {"Lounge"}}, {trophies, {"Bank"}, achievements}};
}

std::string HallDescriptionLabel(bool managing) {
    return managing ? "edit desc" : "read full";
}

// On a screen 320 wide the master's reach is 150: a tap at 149 opens the member and one at 150
// does not. For others the reach is infinite, so the whole row answers.
double MemberRowReach(bool managing) {
    return managing ? gameWidth() - kManagerZone : std::numeric_limits<double>::infinity();
}

PageGroup ShowGuildDetailPage(const PageParams& params) {
    const records::PlayerFace player = user::face();
    json record = ::GamePages::GuildHallRecord(*params, player);
    if (::GamePages::FetchHallFirst(params, record)) {
        return GameUtils::BackgroundPage();
    }
    // Built only after FetchHallFirst has let the record through. Both forms come from the same
    // JSON and must stay in step, since the rows are drawn from one and the taps pass on the
    // other.
    const Hall hall{record, *records::readGuildInfo(record)};
    return GameUtils::FrameMenuPage(hallContent(hall, player, field(*params, "mode")),
                                    {.bottom = kListBottom});
}

}  // namespace earlier::GamePages
