/*
 * Builds the list rows for players, guilds, guild notes and monster jobs, along with the texts and
 * icons they show. Each row builder starts from a frame or background image, then places its texts
 * and buttons by the size of that base. Row texts take their x in 320-wide design units, while
 * frames and setX work in content units, hence the scale320 conversions in both directions.
 * Several results depend on shared state read while building: the current page, the player's own
 * items and id, and the adjusted clock.
 */
#include "kit/player-rows.hpp"
#include "kit/fit-text.hpp"

#include "models/model-trinkletype.hpp"
#include "models/model-user/guild.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace GameUtils {

namespace display = engine::display;
using nlohmann::json;

namespace {

const TextOptions kMiso{.font = "Miso"};
const TextOptions kMisoBold{.font = "Miso-Bold"};

// Adds the text to the row and hands it back.
std::shared_ptr<display::Text> put(display::Group& row, std::shared_ptr<display::Text> text) {
    row.insert(text);
    return text;
}

// The right edge is the caller's choice, since the guild and monster rows end their arrows at
// different distances from the screen's edge.
std::shared_ptr<display::Image> forwardArrow(display::Group& row, double right, double middle) {
    auto arrow = display::newImage(&row, "images/forward.png");
    arrow->setAnchor(1, 0.5);
    arrow->setPosition(right, middle);
    return arrow;
}

// The detail button of list rows: the image pair at 22 design units wide, its touch area
// widened 20 units to the left, anchored by its top-right corner at right.
void addDetailButton(display::Group& row, const std::string& suffix, TapAction tap, double right) {
    auto button = newPressable(&row);
    const std::string base = "images/buttons/list_detail" + suffix;
    auto up = scaleWidthTo(display::newImage(button.get(), base + "_UP.png"), scale320(22));
    auto down = scaleWidthTo(display::newImage(button.get(), base + "_DN.png"), scale320(22));
    for (const auto& image : {up, down}) {
        image->setAnchor(1, 0);
        image->setPosition(0, 0);
    }
    // Both images lie at the same spot, so the pressed one starts out transparent.
    down->setAlpha(0);
    // The images are anchored by their right edge at 0, so the area runs into negative x: an image
    // 30 wide gets an area from -50 to 0.
    auto area = GetTapArea(*button, -up->contentWidth() - 20, 0, up->contentWidth() + 20,
                           up->contentHeight());
    // Created last, the area would cover the images; it belongs behind them.
    area->toBack();
    // The two images are registered under these names before buttonize receives the button.
    button->setRef("main_image", up);
    button->setRef("active_mask", down);
    buttonize(button, std::move(tap));
    button->setPosition(right, 0);
}

// The trinkle types a summon asks for, from the content database; no query without any.
json summonTypes(const json& summon) {
    // "peeps" is left out because it counts guild members and is not a trinkle type's id. A summon
    // that is not an object leaves the id list empty.
    json ids = json::array();
    if (summon.is_object()) {
        for (const auto& entry : summon.items()) {
            if (entry.key() != "peeps") {
                ids.push_back(entry.key());
            }
        }
    }
    return GameTrinkletype::GetByIdlistHash(ids);
}

}  // namespace

// Returns the box so that a caller can give it a fill, as the guild header does. On a screen 320
// wide, an inset of 10 gives a box 300 wide.
std::shared_ptr<display::Rect> GetRowFrame(display::Group& row, double height, bool stroke,
                                           double inset) {
    auto box = display::newRect(&row, inset, 0, gameWidth() - 2 * inset, height);
    box->setFillColor({0, 0, 0, 0});
    if (stroke) {
        box->setStrokeWidth(1);
        box->setStrokeColor(cl_rowstroke.color(255));
    }
    return box;
}

std::shared_ptr<display::Rect> GetTapArea(display::Group& parent, double left, double top,
                                          double width, double height) {
    auto area = display::newRect(&parent, left, top, width, height);
    // The debug flag is read once here, so switching it later affects only areas created
    // afterwards.
    area->setFillColor(debug_taplisteners ? display::Color{200, 0, 0, 100}
                                          : display::Color{0, 0, 0, 0});
    return area;
}

// Each side's sum counts in full the stat used in this fight, defense for the opponent and attack
// for the player, and the other at three quarters. Defense 100 and attack 40 give the opponent
// 130; attack 80 and defense 40 give the player 110; 130 lies above 82.5 but not above 220, so the
// icon is yellow. The bounds are strict and tested from the highest down: exactly twice the
// player's sum is still yellow, and two sums of 0 are grey.
std::string GetDifficultyIcon(const user::FightSums& opponent, const user::FightSums& player) {
    const double o = opponent.defense + 0.75 * opponent.attack;
    const double p = player.attack + 0.75 * player.defense;
    const char* colour = "grey";
    if (o > 2 * p) {
        colour = "red";
    } else if (o > 0.75 * p) {
        colour = "yellow";
    } else if (o > 0.25 * p) {
        colour = "green";
    }
    return std::string("images/icons/difficulty_") + colour + ".png";
}

// An absent name or tag and an empty one are treated alike. A nameless member of a guild tagged
// ABC reads "[ABC] Unnamed player".
std::string GetUserRowName(const records::OpponentRecord& opponent) {
    const std::optional<std::string>& userName = opponent.user_data.user_name;
    // Not the account's e-mail for a nameless Facebook friend: that would show one player's
    // address to another.
    std::string name = userName && !userName->empty() ? *userName : "Unnamed player";
    const std::optional<std::string>& tag = opponent.guild_shortname;
    if (tag && !tag->empty()) {
        name = "[" + *tag + "] " + name;
    }
    return name;
}

std::string GetUserRowName(const json& opponent) {
    return GetUserRowName(records::readOpponent(opponent).valueOr());
}

std::shared_ptr<display::Group> GetUserRow(const json& opponent, const UserRowOptions& options) {
    return GetUserRow(records::readOpponent(opponent).valueOr(), options);
}

std::shared_ptr<display::Group> GetUserRow(const records::OpponentRecord& opponent,
                                           const UserRowOptions& options) {
    auto row = display::newGroup();
    const user::FightSums theirs = UserUtils::GetFightStats(opponent.user_items_equipped);
    const user::FightSums mine = UserUtils::GetFightStats(user::equipped());

    const double artLeft = scale320(25);
    auto art = scaleWidthTo(display::newImage(row.get(), "images/menu_pages/listbox_empty.png"),
                            num(game_config["nug_width_full"]));
    // With the art anchored at its top left corner, its measured size gives the row's right edge
    // and middle, which the rest of the row is placed by.
    art->setAnchor(0, 0);
    art->setPosition(artLeft, 0);
    const double artRight = artLeft + art->contentWidth();
    const double middle = art->contentHeight() / 2;

    // Furthest left without a rank or an icon, yet clear of the light end cap a rank stands on:
    // the light name would not read there.
    double nameX = 45;
    // The arena page puts the difficulty icon where the rank would stand, so a rank passed in does
    // not show there.
    if (globalRegistry.current_page_name == "arena") {
        auto icon =
            scaleHeightTo(display::newImage(row.get(), GetDifficultyIcon(theirs, mine)), 20);
        icon->setAnchor(0, 0.5);
        icon->setPosition(scale320(33), middle);
        nameX = 58;
    } else if (isSet(options.rank)) {
        // On the row's light end cap, dark as the item rows' quality is.
        put(*row, leftText(textForm(options.rank) + ".", 33, middle, 11, false, cl_infotextdark, {},
                           kMiso));
        nameX = 50;
    }
    const std::optional<records::Id> ownId = user::face().stats.id;
    // The opponent's id must be present first: two absent ids compare equal and would mark an
    // unknown player as the user.
    const bool own = opponent.user_data.id && opponent.user_data.id == ownId;
    const int tagLines = !options.tag_line.empty() + !options.tag_line2.empty();
    // The name rises by 5 per tag line and the lines follow at steps of 11, which keeps the block
    // roughly centred. With the middle at 22, two tag lines put the name at 12 and the tags at 23
    // and 34.
    double lineY = middle - 5 * tagLines;
    put(*row, leftText(GetUserRowName(opponent), nameX, lineY, 15, false,
                       options.name_color.value_or(own ? cl_green : cl_infotext), {}, kMisoBold));
    for (const std::string* tag : {&options.tag_line, &options.tag_line2}) {
        if (!tag->empty()) {
            lineY += 11;
            put(*row, leftText(*tag, nameX, lineY, 10, false, cl_infotext, 200, kMiso));
        }
    }

    // An opponent without equipped items gets no sums at all rather than two zeros.
    if (!opponent.user_items_equipped.empty()) {
        const double statsRight = artRight - scale320(30);
        // Plain sums, as the item rows show attack and defense.
        const auto sum = [](double value) { return textForm(numberValue(value)); };
        // statsRight is already in content units, so it is set through setX and not passed as the
        // text's design-unit x.
        put(*row, rightText(sum(theirs.attack) + " :A", 0, middle - 6, 11, false, cl_infotext))
            ->setX(statsRight);
        put(*row, rightText(sum(theirs.defense) + " :D", 0, middle + 6, 11, false, cl_infotext))
            ->setX(statsRight);
    }
    if (options.row_tap) {
        // The area stops 25 units short of the art's right edge to leave room for the detail
        // button, which is added later and so lies above it where the two overlap.
        auto area = GetTapArea(*row, artLeft, 0, art->contentWidth() - 25, art->contentHeight());
        area->addEventListener("tap", options.row_tap);
    }
    // Without a tap action the button is left out even when hide_button is false.
    if (!options.hide_button && options.tap) {
        addDetailButton(*row, options.button, options.tap, artRight);
    }
    row->data()["_is_tapable"] = true;
    return row;
}

// The header labels keep this clear of the frame's right edge.
constexpr double kHeaderPad = 4;

std::shared_ptr<display::Group> GetGuildHeaderRow(const RowOptions& options) {
    auto row = display::newGroup();
    GetRowFrame(*row, options.height, options.stroke, options.inset)
        ->setFillColor(cl_header.color(100));
    struct Column {
        const char* label;
        double x;
        std::string_view orderby;
    };
    // The x positions match the columns of an unranked GetGuildRow, so a column moved here must
    // move there too. Each label is tied to its sort order by its index in kGuildOrders.
    const Column columns[] = {{"tag", 20, user::kGuildOrders[0]},
                              {"name", 70, user::kGuildOrders[1]},
                              {"size", 225, user::kGuildOrders[2]},
                              {"achvmnts", 265, user::kGuildOrders[3]}};
    for (const Column& column : columns) {
        // Light ink: the dark header text does not read on the dark band.
        auto label = put(*row, leftText(column.label, column.x, options.height / 2, 12, true,
                                        cl_headertext_light));
        // The room runs from the label's left edge to the frame's right edge, less the pad. On a
        // screen 320 wide with an inset of 10, the label at 265 gets 320 - 10 - 4 - 265 = 41.
        FitText(*label, gameWidth() - options.inset - kHeaderPad - label->x(), scale320(9));
        // The handler captures its own string, because the columns array is gone by the time of a
        // tap.
        const std::string orderby(column.orderby);
        label->addEventListener("tap", [orderby](const display::TouchEvent&) {
            GamePages::ChangePage("guild_list", std::make_shared<json>(json{{"orderby", orderby}}));
            return true;
        });
    }
    return row;
}

// A rank moves the tag and the name 20 units to the right and drops the member and achievement
// counts, so a ranked row does not line up with GetGuildHeaderRow.
std::shared_ptr<display::Group> GetGuildRow(const json& guild, const GuildRowOptions& options) {
    auto row = display::newGroup();
    GetRowFrame(*row, options.height, options.stroke, options.inset);
    const double middle = options.height / 2;
    double shift = 0;
    if (isSet(options.rank)) {
        put(*row, leftText(textForm(options.rank) + ".", 12, middle, 10, true, cl_infotext));
        shift = 20;
    }
    const json& tag = field(guild, "shortname");
    double nameX = 70 + shift;
    if (isSet(tag)) {
        auto shown = put(*row, leftText("[" + shownText(tag) + "]", 20 + shift, middle, 16, false,
                                        cl_infotext, {}, kMisoBold));
        // A wide tag in the stand-in font would run into the name.
        nameX = std::max(nameX, scale320(shown->contentBounds().xMax, true) + 4);
    }
    // A name that is not a string shows as empty text, and the row is still built.
    put(*row, leftText(field(guild, "name").is_string() ? field(guild, "name") : json(""), nameX,
                       middle, 16, false, cl_infotext, 320, kMiso));
    if (!isSet(options.rank)) {
        const json& members = field(guild, "num_members");
        // A missing member count reads as 0.
        put(*row, leftText(number_format(isSet(members) ? members : json(0)), 225, middle, 11,
                           false, cl_infotext));
        put(*row, leftText(number_format(count(field(guild, "achievements"))), 265, middle, 11,
                           false, cl_infotext));
    }
    if (options.show_button) {
        forwardArrow(*row, gameWidth() - 20, middle);
    }
    return row;
}

std::shared_ptr<display::Group> GetRegistryNoteRow(const json& note, const RowOptions& options) {
    auto row = display::newGroup();
    GetRowFrame(*row, options.height, options.stroke);
    // The note's creation time is measured against the same adjusted clock that the deadlines use.
    const double age = static_cast<double>(adjusted_os_time()) - num(field(note, "created"));
    put(*row, leftText(prettyTime(age), 15, 10, 12, false, cl_headertext_light));
    auto type = put(*row, leftText(field(note, "notetype"), 0, 10, 11, false, cl_headertext_light));
    // The 10 matches the frame's default inset, so the type starts 120 design units left of the
    // frame's right edge.
    type->setX(gameWidth() - 10 - scale320(120));
    auto text = util::wrappedText(shownText(field(note, "note")), 50, 11, std::nullopt, cl_infotext,
                                  scale320(15));
    row->insert(text);
    text->setY(2);
    return row;
}

// The deadline is a point in time on the adjusted clock, not a duration. At 940 a deadline of 1000
// shows 60 left; at exactly 1000 it already reads as passed. The text is fixed when made and does
// not count down.
std::string GetDeadlineText(double deadline) {
    const double left = deadline - static_cast<double>(adjusted_os_time());
    return left > 0 ? "Deadline: " + prettyTime(left) : "Deadline: passed";
}

std::string GetRequirementsText(const json& summon, const json& trinkleTypes) {
    std::string parts;
    if (summon.is_object()) {
        for (const auto& [key, amount] : summon.items()) {
            std::string name = "????";
            if (key == "peeps") {
                name = "Guild Members";
            } else if (const json& type = field(trinkleTypes, key); isSet(field(type, "name"))) {
                name = shownText(field(type, "name"));
            }
            parts += (parts.empty() ? "" : ", ") + name + " (" + shownText(amount) + ")";
        }
    }
    return "Requires: " + parts;
}

// An active job shows the time left until its deadline and no requirements; any other shows its
// duration and what the summon needs.
std::shared_ptr<display::Group> GetMonsterRow(const json& jobType,
                                              const MonsterRowOptions& options) {
    auto row = display::newGroup();
    GetRowFrame(*row, options.height, options.stroke);
    put(*row, leftText(field(jobType, "name"), 15, 10, 13, true,
                       options.active_job ? cl_headertext : cl_headertext_light));
    const std::string timing =
        options.active_job ? GetDeadlineText(options.deadline)
                           : "Duration: " + prettyTime(num(field(jobType, "duration")) * 60);
    // An active job's row lies on the light shaded box, where the plain text colour fades out.
    auto timeText = put(*row, rightText(timing, 0, 10, 11, false,
                                        options.active_job ? cl_headertext : cl_infotext));
    // The timing moves 20 design units further left when the arrow is shown, so that the two do
    // not collide.
    timeText->setX(gameWidth() - 10 - scale320(options.hide_button ? 20 : 40));
    if (!options.active_job) {
        const json& summon = field(jobType, "summon");
        const json types = options.trinkle_types ? *options.trinkle_types : summonTypes(summon);
        auto needs = util::wrappedText(GetRequirementsText(summon, types), 50, 11, std::nullopt,
                                       options.req_color.value_or(cl_infotext), scale320(15));
        row->insert(needs);
        needs->setY(4);
    }
    if (!options.hide_button) {
        forwardArrow(*row, gameWidth() - 10, options.height / 2);
    }
    return row;
}

}  // namespace GameUtils
