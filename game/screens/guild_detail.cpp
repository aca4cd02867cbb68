/*
 * Builds the guild hall: header, side buttons, icons, an optional mode panel, the members and, for
 * some viewers, the activity log button. GuildHallRecord finds the record in the params or
 * prepares the id to ask for, and FetchHallFirst requests it when needed; the reply reopens the
 * page with the record added. GuildHallView settles what this viewer may see, and the drawing
 * functions follow it. They run from top to bottom and pass one y along, so their order is the
 * layout.
 */
#include "screens/guild_detail.hpp"

#include <memory>
#include <vector>

#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/panels.hpp"
#include "models/model-guild/model-guild.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr std::size_t kPreviewBytes = 15;
constexpr double kMemberRowHeight = 45;
// Left edges of four icon places in design units; an icon 68 wide leaves 3 or 4 units to the next.
constexpr double kIconX[] = {15, 86, 157, 229};
constexpr double kIconWidth = 68;
constexpr double kBoxWidth = 290;

void open(const std::string& name, json params = json::object()) {
    ChangePage(name, std::make_shared<json>(std::move(params)));
}

using records::GuildInfoRecord;

// A missing id becomes JSON null, which fetchHall takes as no guild to look for.
json idParam(const std::optional<records::Id>& id) {
    return id ? json(*id) : json();
}

// The id the params name, else that of the record they carry.
json hallIdToFetch(const json& params, const json& held) {
    const json& id = field(params, "guild_id");
    if (!id.is_null() || held.is_null()) {
        return id;
    }
    // Needed when HoldsFetched asks for a fetch although a record is in hand. The read is not
    // checked, because GuildHallRecord returns either a readable record or null.
    return idParam(records::readGuildInfo(held)->guild.id);
}

void fetchHall(const PageParams& params, const json& held) {
    const json id = hallIdToFetch(*params, held);
    // Reached with no id when the params name no guild and the player is in none.
    if (!HasText(id)) {
        ShowElsewhere("guild_list", "Guild not found");
        return;
    }
    // The reopen keeps what the visit asked for, its mode among them.
    GameGuild::GetGuild(id, {.callback = [asked = *params](const json& data) {
                            // Works on a copy of the params taken when the request was made. A
                            // visit with guild_id 5 and mode "achievements" reopens with both,
                            // plus the record and api_call.
                            json shown = asked;
                            shown["guild"] = data;
                            shown["api_call"] = true;
                            ChangePage("guild_detail", std::make_shared<json>(std::move(shown)));
                        }});
}

// The hall's record, typed for what the hall reads and as sent for what it passes on.
struct Hall {
    json sent;
    GuildInfoRecord record;
};

bool ownGuild(const GuildInfoRecord& record, const records::PlayerFace& player) {
    // Both ids must be present, so a player without a guild never owns a hall whose record lacks
    // an id.
    return player.stats.guildid && record.guild.id && *player.stats.guildid == *record.guild.id;
}

void addHeader(display::Group& content, const GuildInfoRecord& record, double& y) {
    content.insert(
        centerText(GuildHallTitle(record.guild), gameWidth() / 2, y, 18, true, cl_infotext, 290));
    y += 26;
    // There are two to four lines of 18 each, so y goes from 20 to between 82 and 118.
    for (const HallLine& line : GuildHallLines(record)) {
        content.insert(leftText(line.label, 15, y, 13, true, cl_infotext));
        content.insert(
            leftText(line.value, 75, y, 13, false, line.good ? cl_goodthings : cl_infotext, 125));
        y += 18;
    }
}

void showDescription(const records::Guild& guild, const HallView& view) {
    if (view.managing) {
        DeferTap("descTap",
                 [sent = guild.sent] { GameUtils::ShowEditGuildDescriptionModal(sent); });
        return;
    }
    // Title and text are put together at the tap and moved into the deferred call, which then
    // needs nothing from the hall. The shortname "ABC" gives "[ABC] description:".
    DeferTap("descTap2", [title = "[" + guild.shortname.value_or("") + "] description:",
                          text = guild.description.value_or("")] {
        GameUtils::ShowDescriptionModal(title, text);
    });
}

// Chooses the action by the button's text, so the labels must match those set in GuildHallView.
// Any other label falls through to the application, which is sent without a question; a renamed
// "Resign" would therefore apply instead.
void standingTap(const Hall& hall, const std::string& label) {
    if (label == "Membership") {
        open("guild_solicitations", {{"guild", hall.sent}});
    } else if (label == "Resign") {
        GameUtils::ShowConfirmationModal(
            "Are you sure?", "", "Resign",
            [](const display::TouchEvent&) { user::guildRemoveSelf(); });
    } else {
        user::guildApply(idParam(hall.record.guild.id));
    }
}

void addSideButtons(display::Group& content, const Hall& hall, const HallView& view) {
    double y = 40;
    for (const std::string* label : {&view.description_button, &view.standing_button}) {
        // The label is copied as a string, because the loop's pointers lead into a view that ends
        // with the page function.
        TapAction tap = [hall, view, label = *label](const display::TouchEvent&) {
            if (label == view.description_button) {
                showDescription(hall.record.guild, view);
            } else {
                standingTap(hall, label);
            }
        };
        auto button = GameUtils::GetCustomButton(*label, tap);
        // Aligned by the right edge at 305, the box's right edge too, so labels of different
        // length end in line.
        button->setPosition(scale320(305) - button->contentWidth(), y);
        content.insert(button);
        y += button->contentHeight() + 6;
    }
}

struct Icon {
    const char* image;
    TapAction tap;
    const char* mode = "";  // a mode icon: disabled while the hall shows its mode
};

TapAction opens(const std::string& page, json params = json::object()) {
    // Each tap passes a fresh copy of the params to the page. This matters because a page may
    // write into its params, as GuildHallRecord does with guild_id.
    return [page, params](const display::TouchEvent&) { open(page, params); };
}

// Reopens the same hall with its record and the icon's mode; the same mode string later tells
// addIconRow which icon to disable.
Icon modeIcon(const Hall& hall, const char* image, const char* mode) {
    return {image, opens("guild_detail", {{"guild", hall.sent}, {"mode", mode}}), mode};
}

// Places the icons from position first on, and first plus their number must not exceed the four
// entries of kIconX. The mode is compared as JSON, so a visit without one disables nothing.
void addIconRow(display::Group& content, const std::vector<Icon>& icons, const json& mode, double y,
                std::size_t first = 0) {
    for (std::size_t i = 0; i < icons.size(); ++i) {
        auto button = AddImageButton(content, icons[i].image, kIconWidth, kIconX[first + i], y,
                                     icons[i].tap, 0);
        if (*icons[i].mode != '\0' && mode == icons[i].mode) {
            button->disable();
        }
    }
}

void addJobsDot(display::Group& content, const GuildInfoRecord& record, double y) {
    const std::size_t jobs = record.monsters_active;
    if (jobs == 0) {
        return;
    }
    // Sits over the jobs icon, the second of its row: 86 + 56 = 142, which is 12 short of the
    // icon's right edge at 154. It needs the y of that row, so addIcons calls this before moving y
    // on.
    auto dot = notificationDot(json(jobs));
    dot->setPosition(scale320(kIconX[1] + 56), y - 4);
    content.insert(dot);
}

void addIcons(display::Group& content, const Hall& hall, const HallView& view, const json& mode,
              double& y) {
    const double pitch = scale320(kIconWidth) + 6;
    // Visitors get a single row: a gold deposit, the guild's warehouse by id, and the two modes.
    // Members get two rows, with the modes in the second.
    if (!view.own) {
        addIconRow(
            content,
            {{"deposit",
              [guild = hall.record.guild.sent](const display::TouchEvent&) {
                  GameUtils::ShowGiveGuildGoldModal(guild, false);
              }},
             {"purchase", opens("guild_warehouse", {{"guild_id", idParam(hall.record.guild.id)}})},
             modeIcon(hall, "home_trophies", "trophycase"),
             modeIcon(hall, "achievements", "achievements")},
            mode, y);
        y += pitch;
        return;
    }
    // The bank receives the record in hand, while the other three pages open without params.
    addIconRow(content,
               {{"lounge", opens("guild_forum")},
                {"jobs", opens("guild_monsters")},
                {"warehouse", opens("guild_warehouse")},
                {"safe", opens("guild_bank", {{"guild", hall.sent}})}},
               mode, y);
    addJobsDot(content, hall.record, y);
    y += pitch;
    // Starting at position 1 puts the two icons in the middle places, 86 and 157.
    addIconRow(content,
               {modeIcon(hall, "achievements", "achievements"),
                modeIcon(hall, "home_trophies", "trophycase")},
               mode, y, 1);
    y += pitch;
}

void addModePanel(display::Group& content, const GuildInfoRecord& record, const json& mode,
                  double& y) {
    // Without a summary neither panel is shown, not even the achievements, which don't read it.
    if (!record.summary || (mode != "trophycase" && mode != "achievements")) {
        return;
    }
    auto panel = mode == "trophycase"
                     ? GameUtils::GetTrophySummary(record.summary_sent)
                     : GameUtils::GetGuildAchievements(json(record.guild.achievements));
    // Centred: the achievements list starts at its own x 0, which would push the content's
    // left edge, and so the whole hall, to the right and put its heading on the screen's edge.
    const display::Bounds drawn = panel->contentBounds();
    // Subtracting xMin makes up for a panel whose drawing doesn't start at its own x 0. On a 320
    // screen, bounds from -10 to 270 give x = 20 + 10 = 30, so the drawing runs from 20 to 300.
    panel->setPosition((gameWidth() - (drawn.xMax - drawn.xMin)) / 2 - drawn.xMin, y);
    content.insert(panel);
    // Measured again after the move, since the earlier bounds belong to the panel's old place.
    y = panel->contentBounds().yMax + 10;
}

void boot(records::Id id) {
    GameUtils::ShowConfirmationModal("Are you sure?", "", "Boot Member",
                                     [id](const display::TouchEvent&) {
                                         // Closes the confirmation before the request goes out.
                                         GameUtils::KillModal();
                                         GameGuild::GuildRemoveMember(id);
                                     });
}

// A labelled button of the design width and the kit's colour name, its top left at x and y.
void addLabelled(display::Group& group, const char* label, double width, const char* colour,
                 double x, double y, std::function<void()> action) {
    auto button = GameUtils::GetButton(label, width, 25, {.color = colour});
    button->setPosition(x, y);
    button->addEventListener("tap", [action = std::move(action)](const display::TouchEvent&) {
        action();
        return true;
    });
    group.insert(button);
}

void addRankButtons(display::Group& row, bool officer, records::Id id) {
    // Centres a button 25 high in the row; a row 45 high gives y 10.
    const double y = (scale320(kMemberRowHeight) - 25) / 2;
    // The label, the colour and the request all follow the same officer flag, fixed when the row
    // is built.
    addLabelled(
        row, officer ? "Demote" : "Promote", 60, officer ? "bad" : "good", scale320(245), y,
        [officer, id] { officer ? GameGuild::GuildDemote(id) : GameGuild::GuildPromote(id); });
    // Boot covers 180 to 240 and the rank button 245 to 305 when nothing is scaled, ending at the
    // box's right edge.
    addLabelled(row, "Boot", 60, "", scale320(180), y, [id] { boot(id); });
}

std::shared_ptr<display::Group> memberRow(const GuildInfoRecord& record,
                                          const records::GuildMemberRow& member, bool stroke,
                                          bool managing) {
    const bool officer = records::isOfficerOf(record, member.id);
    auto row = GameUtils::GetTextItemRow(
        member.user_name, {.stroke = stroke,
                           .height = scale320(kMemberRowHeight),
                           .subtitle = officer ? "officer" : "member",
                           .subtitle_color = officer ? std::optional(cl_green) : std::nullopt,
                           .hide_button = true});
    // While managing, the row's own tap ends at 150, left of the Boot button at 180, so a tap near
    // the buttons doesn't open the member's page. Without buttons the whole width counts.
    const double reach = managing ? scale320(150) : gameWidth();
    row->addEventListener("tap", [reach, id = member.id](const display::TouchEvent& e) {
        if (e.x < reach) {
            open("opponent_detail", {{"opponent_id", id}, {"mode", "scouting"}});
        }
        return true;
    });
    if (managing) {
        addRankButtons(*row, officer, member.id);
    }
    return row;
}

void addMembers(display::Group& content, const GuildInfoRecord& record, bool managing, double& y) {
    content.insert(leftText("Members", 15, y + 10, 20, true, cl_infotext));
    y += 24;
    const std::size_t count = record.members.size();
    const double rowHeight = scale320(kMemberRowHeight);
    // Sized for at least one row, so that an empty guild has room for the " - None - " line. The
    // box is inserted before the rows, which are placed from 10 below its top.
    auto box = GameUtils::GetItemsSubBG(
        rowHeight * static_cast<double>(std::max<std::size_t>(count, 1)), scale320(kBoxWidth));
    box->setPosition(scale320(15), y);
    content.insert(box);
    double rowY = y + scale320(10);
    if (count == 0) {
        auto none =
            GameUtils::GetTextItemRow(" - None - ", {.height = rowHeight, .hide_button = true});
        none->setPosition(0, rowY);
        content.insert(none);
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto row = memberRow(record, record.members[i], i % 2 == 1, managing);
        row->setPosition(0, rowY);
        content.insert(row);
        rowY += rowHeight;
    }
    // Taken from the box, not from the last row, so what follows starts 10 below the box also when
    // there are no members.
    y = box->contentBounds().yMax + 10;
}

void addActivityLogButton(display::Group& content, double& y) {
    addLabelled(content, "Guild Activity Log", 260, "", scale320(30), y,
                [] { open("guild_registry"); });
    y += 35;
}

}  // namespace

HallView GuildHallView(const GuildInfoRecord& record, const records::PlayerFace& player) {
    HallView view;
    view.own = ownGuild(record, player);
    // Managing needs both the player's own guild and the master flag of the account; a master
    // visiting another guild gets neither the edit button nor the rank buttons.
    view.managing = view.own && player.account.is_guild_master;
    view.description_button = view.managing ? "Edit Desc" : "Read Full";
    // Checked before own, since the master's own hall would otherwise offer "Resign". An officer
    // in the same hall gets "Read Full", "Resign" and the activity log.
    if (record.is_master) {
        view.standing_button = "Membership";
    } else {
        view.standing_button = view.own ? "Resign" : "Apply";
    }
    view.activity_log = view.own && (record.is_guild_master || record.is_guild_officer);
    return view;
}

// Returns a readable record or JSON null, and changes params on the way to null: the player's own
// guild id is filled in when none is named. It must run before FetchHallFirst, whose request reads
// that id.
json GuildHallRecord(json& params, const records::PlayerFace& player) {
    json record = field(params, "guild");
    if (record.is_null()) {
        // The params of the page gone back from are tried only when "guild" is absent; a record
        // that is present but unreadable is not replaced by them.
        record = field(field(params, "backtrack_params"), "guild");
    }
    if (records::readGuildInfo(record)) {
        return record;
    }
    // Writing by key into JSON that is an array or a plain value would throw, so the id is stored
    // only in an object.
    if (params.is_object() && field(params, "guild_id").is_null()) {
        params["guild_id"] = idParam(player.stats.guildid);
    }
    return nullptr;
}

bool FetchHallFirst(const PageParams& params, const json& held) {
    // The callback holds references to this call's arguments, so it has to run before the function
    // returns. What the reply needs later is copied by fetchHall.
    return !HoldsFetched(
        *params, !held.is_null(), [&params, &held] { fetchHall(params, held); }, "guild_list");
}

std::vector<HallLine> GuildHallLines(const GuildInfoRecord& record) {
    // The master's line stays first because the guild bank takes front() for its own header. The
    // size counts one more than the members listed: four members show as 5. Rank and description
    // add a line only when the record has them.
    std::vector<HallLine> lines = {
        {"Master:", record.is_master ? "You!" : record.master_user_name, record.is_master},
        {"Size:", number_format(json(1 + record.members.size()))}};
    if (record.summary && record.summary->rank) {
        lines.push_back({"TC rank:", number_format(json(*record.summary->rank))});
    }
    if (record.guild.description) {
        lines.push_back({"Desc:", DescriptionPreview(*record.guild.description)});
    }
    return lines;
}

std::string GuildHallTitle(const records::Guild& guild) {
    // The name "Foxes" with the shortname "FX" becomes "Foxes [FX]"; without a shortname the name
    // stands alone.
    return guild.shortname ? guild.name + " [" + *guild.shortname + "]" : guild.name;
}

std::string DescriptionPreview(const std::string& description) {
    if (description.size() <= kPreviewBytes) {
        return description;
    }
    // Here the text is longer than 15 bytes, so description[15] exists. With 14 ASCII letters
    // followed by a two-byte character, byte 15 is its second half; cut drops to 14 and the
    // character is left out whole.
    std::size_t cut = kPreviewBytes;
    // A continuation byte (10xxxxxx) would leave half a character behind.
    while (cut > 0 && (static_cast<unsigned char>(description[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return description.substr(0, cut) + "...";
}

PageGroup guild_detail(const PageParams& params) {
    globalRegistry.last_table_position.reset();
    const records::PlayerFace player = user::face();
    // Keeps the record as sent, for the pages and modals that take it on, next to the typed one in
    // Hall.
    json sent = GuildHallRecord(*params, player);
    if (FetchHallFirst(params, sent)) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    const Hall hall{sent, *records::readGuildInfo(sent)};
    const HallView view = GuildHallView(hall.record, player);
    const json& mode = field(*params, "mode");
    auto content = display::newGroup();
    double y = 20;
    addHeader(*content, hall.record, y);
    addSideButtons(*content, hall, view);
    // The side buttons start at 40 and don't move y, so the floor of 110 reserves room beside a
    // short header. Two lines end at 82 and put the icons at 118; four lines end at 118 and put
    // them at 126.
    y = std::max(y, 110.0) + 8;
    addIcons(*content, hall, view, mode, y);
    addModePanel(*content, hall.record, mode, y);
    addMembers(*content, hall.record, view.managing, y);
    if (view.activity_log) {
        addActivityLogButton(*content, y);
    }
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
