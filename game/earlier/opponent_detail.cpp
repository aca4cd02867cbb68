/*
 * Builds the opponent page for scouting, trading, fight results and hostiles. The page function
 * finds the opponent record, derives a view from it and a set of controls from the view, and the
 * drawing helpers only follow those controls. They share one bundle of references and a running y,
 * which each section moves past itself, so the order of the calls in drawContent is the order on
 * screen. The scrolling content then goes into a list below an optional win or loss banner, which
 * can open the fight's rounds inside that content.
 */
#include "earlier/opponent_detail.hpp"

#include <functional>
#include <memory>

#include "earlier/list-rows.hpp"
#include "engine/runtime.hpp"
#include "engine/transition.hpp"
#include "kit/buttons.hpp"
#include "kit/dialogs.hpp"
#include "kit/fight-details.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/panels.hpp"
#include "kit/site-rows.hpp"
#include "kit/table-list.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/util.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using ::GamePages::OpponentControls;
using ::GamePages::OpponentView;
using nlohmann::json;
using Controls = OpponentControls;

constexpr double kButtonHeight = 30;
constexpr double kBannerLine = 18;

// What one build shows.
struct Shown {
    // This and the next three members refer to objects owned by ShowOpponentDetailPage, so a Shown
    // must not outlive that call. Tap handlers run later, and for that reason they capture copies
    // of ids and records, not the Shown itself.
    const json& params;
    const records::OpponentRecord& record;
    const OpponentView& view;
    const Controls& c;
    std::string name;
};

// The id as the actions take it; null for a hostile.
json idOf(const records::OpponentRecord& record) {
    return record.user_data.id ? json(*record.user_data.id) : json();
}

// The trinkle id of a row the kit draws from the record as sent.
json trinkleIdOf(const json& item) {
    records::Read<records::TrinkleRecord> trinkle = records::readTrinkle(item);
    return trinkle ? json(trinkle->id) : json();
}

// Takes the params by value and moves them into a new shared object, so each opened page has its
// own.
void open(const std::string& page, json params) {
    ::GamePages::ChangePage(page, std::make_shared<json>(std::move(params)));
}

struct Placed {
    std::string label;
    std::string color;
    double x;  // design x of the button's middle
    std::function<void()> action;
};

// The buttons of one row, their tops at y; y moves past the row when it has any.
void addRow(display::Group& content, double& y, const std::vector<Placed>& buttons,
            double width = 95) {
    // The x is scaled from the design width while y is used as it stands. At a scale of 1 a row
    // adds 30 + 8 = 38 to y.
    for (const Placed& entry : buttons) {
        auto button =
            ::GameUtils::GetButton(entry.label, width, kButtonHeight, {.color = entry.color});
        button->setAnchor(0.5, 0);
        button->setPosition(scale320(entry.x), y);
        button->addEventListener("tap", [action = entry.action](const display::TouchEvent&) {
            action();
            return true;
        });
        content.insert(button);
    }
    // An empty list takes no height, so callers can pass whatever they gathered without checking
    // it first.
    if (!buttons.empty()) {
        y += scale320(kButtonHeight) + 8;
    }
}

// The y is a copy on purpose: addRow moves it, but the control sits inside the header panel and
// must not push the content below.
void addNameControl(display::Group& content, double y, const Shown& s) {
    const json id = idOf(s.record);
    std::vector<Placed> control;
    // At most one control fits at this spot, and Attack comes before either trade control.
    if (s.c.nameAttack) {
        control.push_back({"Attack", "cool", 255, [r = s.record.sent.record] { user::fight(r); }});
    } else if (s.c.nameTrade == Controls::Trade::Cancel) {
        control.push_back({"Cancel Trade", "bad", 255, [id] { user::cancelTrade(id); }});
    } else if (s.c.nameTrade == Controls::Trade::Propose) {
        control.push_back({"Propose Trade", "good", 255, [r = s.record.sent.record] {
                               open("opponent_detail", {{"opponent", r}, {"mode", "trade"}});
                           }});
    }
    addRow(content, y, control);
}

// Hostiles get a taller panel, 110 instead of 70, for the skull and quote. Starting at y = 10, the
// next section begins at 10 + 110 + 8 = 128 for a hostile and at 88 otherwise.
void addHeader(display::Group& content, double& y, const Shown& s) {
    const double height = s.view.hostile ? 110 : 70;
    auto panel = ::GameUtils::GetBubbleBG(height);
    panel->setPosition(panel->x(), y);
    content.insert(panel);
    if (s.view.hostile) {
        auto skull = scaleWidthTo(display::newImage(&content, "images/skull_partial.png"), 90);
        // Anchored at its lower left corner, so the skull stands on the panel's bottom edge
        // whatever its scaled height.
        skull->setAnchor(0, 1);
        skull->setPosition(scale320(12), y + height);
        skull->setAlpha(0.5);
        auto quote = util::wrappedText(s.record.quote, 40, 11, {}, cl_passivetext, scale320(130));
        quote->setPosition(0, y + 22);
        content.insert(quote);
    }
    content.insert(centerText(s.name, 160, y + 14, 16, true, cl_white, 290));
    // The two sums come from the equipped items, not from a stored total.
    const auto sums = ::UserUtils::GetFightStats(s.record.user_items_equipped);
    content.insert(leftText("Attack: " + number_format(numberValue(sums.attack)), 25, y + 38, 14,
                            false, cl_infotext));
    content.insert(leftText("Defense: " + number_format(numberValue(sums.defense)), 25, y + 56, 14,
                            false, cl_infotext));
    addNameControl(content, y + 30, s);
    y += height + 8;
}

void showMessaging(const json& id) {
    ::GameUtils::ShowMessagingModal(
        id, {.onComplete = [] { ::GameUtils::ShowNotice("Message Sent"); }});
}

void addFirstRow(display::Group& content, double& y, const Shown& s) {
    // Fight or flight takes the whole row, and the early return leaves out the buttons below that
    // act on an id, which a hostile does not have.
    if (s.c.fightFlee) {
        addRow(content, y,
               {{"Fight!", "good", 70, [] { user::fightHostile(); }},
                {"Run away!", "", 250, [] {
                     open("home", json::object());
                     ::GameUtils::ShowNotice("You got away! whew.");
                 }}});
        return;
    }
    const json id = idOf(s.record);
    std::vector<Placed> buttons;
    // Attack and Propose Trade share the place at x = 60, so only one of them may be added.
    if (s.c.rowAttack) {
        buttons.push_back({"Attack", "cool", 60, [r = s.record.sent.record] { user::fight(r); }});
    } else if (s.c.rowPropose) {
        buttons.push_back({"Propose Trade", "", 60, [r = s.record.sent.record] {
                               open("opponent_detail", {{"opponent", r}, {"mode", "trade"}});
                           }});
    }
    if (s.c.message) {
        buttons.push_back({"Message", "", 160, [id] { showMessaging(id); }});
        // Both favorite buttons share one place, and the view's flag picks which is shown.
        buttons.push_back(
            s.view.favorite
                ? Placed{"Remove Favorite", "bad", 260, [id] { user::removeFavorite(id); }}
                : Placed{"Add Favorite", "", 260, [id] { user::addFavorite(id); }});
    }
    addRow(content, y, buttons);
}

void addTrophyCase(display::Group& content, double& y, const Shown& s) {
    auto panel = ::GameUtils::GetTrophySummary(s.record.sent.summary);
    panel->setPosition(0, y);
    content.insert(panel);
    // The summary sets its own height, so y goes on from the panel's measured lower edge instead
    // of a fixed step.
    y = panel->contentBounds().yMax + 8;
    addRow(content, y,
           {{"View Featured Trophy Trinkle", "", 160,
             [id = idOf(s.record)] {
                 open("trophies_featured", {{"id", id}});
             }}},
           220);
}

using Pick = std::function<void(::GameUtils::ItemRow&)>;

// A trinkle row whose own listener takes every tap: the right end opens the detail (when there is
// one), any other tap picks (when the row can be picked).
display::ObjectPtr listedRow(const json& item, const ::GameUtils::ItemRowOptions& options,
                             Pick pick, std::function<void()> detail) {
    // A null item stands for an empty slot: its row gets no listener here, so it neither picks nor
    // opens anything.
    if (item.is_null()) {
        return ::GameUtils::GetEmptyRow({.height = GameUtils::kListRowHeight});
    }
    auto row = ::GameUtils::GetItemRow(item, options);
    // The listener is stored on the row itself, so a shared pointer in it would form a cycle and
    // keep the row alive for good.
    std::weak_ptr<display::Group> weak = row;
    row->addEventListener("tap", [weak, pick, detail](const display::TouchEvent& event) {
        // The right end is kept for the detail even when there is none. Such a tap does nothing,
        // rather than picking the row by surprise.
        if (GameUtils::OnAttackEnd(event.x)) {
            if (detail) {
                detail();
            }
        } else if (auto self = std::dynamic_pointer_cast<::GameUtils::ItemRow>(weak.lock());
                   self && pick) {
            pick(*self);
        }
        // Reports the tap as handled in every case, including those where nothing happened.
        return true;
    });
    return row;
}

// The opponent's id is copied out of the params when the row is built, so a later change to them
// does not reach this row's detail page.
std::function<void()> detailOf(const json& item, const json& params) {
    return [item, id = field(params, "opponent_id")] {
        open("trinkle_detail", {{"item", item}, {"opponent_id", id}});
    };
}

// The frame is sized from the row count and added first, so the rows are drawn over it. Rows are
// placed by index from the same y, which moves once at the end: three rows add three row heights
// plus 10.
void addRows(display::Group& content, double& y, const std::vector<json>& rows,
             const std::function<display::ObjectPtr(const json&)>& makeRow) {
    GameUtils::AddListFrame(content, y, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GameUtils::AddListRow(content, makeRow(rows[i]), y, i);
    }
    y += GameUtils::kListRowHeight * static_cast<double>(rows.size()) + 10;
}

void addNoItems(display::Group& content, double& y, const std::string& name) {
    auto band = display::newRect(&content, 0, y, gameWidth(), 70);
    band->setFillColor({0, 0, 0, 180});
    content.insert(centerText("No items", 160, y + 24, 24, true, cl_white));
    content.insert(
        centerText(name + " has no items equipped", 160, y + 52, 11, false, cl_white, 290));
    // The band's height of 70 and a gap of 8.
    y += 78;
}

void addOpponentTrinkles(display::Group& content, double& y, const Shown& s) {
    const json& items = s.record.sent.user_items_equipped;
    // On a JSON value empty() is also true for null, so a record sent without equipped items gets
    // the notice too.
    if (items.empty()) {
        addNoItems(content, y, s.name);
        return;
    }
    const ::GameUtils::ItemRowOptions options{.hide_info = s.c.masked, .hide_button = true};
    addRows(content, y, ::GameUtils::TrinkleForShow(items), [&](const json& item) {
        // A hostile's rows get no detail action, so taps on their right end do nothing. The pick
        // is chosen from the controls and the trinkle's id, which is null when the item cannot be
        // read as a trinkle.
        return listedRow(item, options, ::GamePages::OpponentPick(s.c, trinkleIdOf(item)),
                         s.view.hostile ? nullptr : detailOf(item, s.params));
    });
}

// The side is "requested" or "offered", and it names the page variable: "requested" reads
// requested_gold. The same side is passed to the dialog that a tap opens.
void addGoldLine(display::Group& content, double& y, const std::string& side) {
    const std::string key = side + "_gold";
    auto line = display::newGroup();
    auto icon = scaleHeightTo(display::newImage(line.get(), "images/more_button.png"), 24);
    icon->setAnchor(0, 0.5);
    icon->setPosition(scale320(20), 14);
    line->insert(leftText(side == "requested" ? "Gold Requested: " : "Gold Offered: ", 50, 14, 14,
                          true, cl_infotext));
    auto amount =
        leftText(number_format(::GamePages::PageVariable(key)), 180, 14, 14, true, cl_gold, 120);
    line->insert(amount);
    // Registered under the variable's name, so that code which changes the amount can find this
    // text without rebuilding the page. A later build replaces the entry with its own text.
    globalRegistry.display_items[key] = amount;
    line->addEventListener("tap", [side](const display::TouchEvent&) {
        ::GamePages::ShowTradeGoldDialog(side);
        return true;
    });
    line->setPosition(0, y);
    content.insert(line);
    y += 36;
}

void addSecondRow(display::Group& content, double& y, const Shown& s) {
    const json id = idOf(s.record);
    std::vector<Placed> buttons;
    // The invite is added first because the Trophies button below looks at whether the row is
    // still empty.
    if (s.c.guildInvite) {
        buttons.push_back({"Invite to Guild", "good", 70, [id] { user::guildInvite(id); }});
    }
    const std::string type = textForm(field(s.params, "type"));
    switch (s.c.action) {
        case Controls::Action::Trade:
            buttons.push_back({"Trade", "", 160, [id] { user::proposeTrade(id); }});
            break;
        case Controls::Action::TakeOrTrash:
            // Both ways of taking pass false and a type, here the one from the page's params;
            // trashing passes true and needs no type.
            buttons.push_back({"Take", "", 70, [type] { user::fightResolve(false, type); }});
            buttons.push_back({"Trash it!", "", 250, [] { user::fightResolve(true); }});
            break;
        case Controls::Action::Take:
            buttons.push_back({"Take", "", 160, [] { user::fightResolve(false, "hostile"); }});
            break;
        case Controls::Action::TrophyButton:
            // Trophies stands in the middle at 160 when alone and moves to 240 beside the invite
            // at 70. With buttons 95 wide, that leaves 75 design units between them.
            buttons.push_back(
                {"Trophies", "", buttons.empty() ? 160.0 : 240.0, [r = s.record.sent.record] {
                     open("opponent_detail", {{"opponent", r}, {"mode", "leaderboard"}});
                 }});
            break;
        // Leaves just the invite, or an empty row that takes no height.
        case Controls::Action::None:
            break;
    }
    addRow(content, y, buttons);
}

// The same flag selects both the rows and the kind of pick, so the two always agree: several
// trinkles for a trade, or the single-pick handling otherwise.
void addOwnTrinkles(display::Group& content, double& y, const Shown& s) {
    const bool trading = s.c.pick == Controls::Pick::Several;
    addRows(content, y, ::GamePages::OwnTrinkleRows(trading), [&](const json& item) {
        return listedRow(item, {.hide_button = true},
                         ::GamePages::OwnPick(trading, trinkleIdOf(item)),
                         detailOf(item, s.params));
    });
}

// Stacks the sections from y = 10. In a trade, each gold line stands with the trinkles of its
// side: the requested gold below the opponent's, the offered gold above the player's own, with the
// action row in between.
std::shared_ptr<display::Group> drawContent(const Shown& s) {
    auto content = display::newGroup();
    double y = 10;
    addHeader(*content, y, s);
    addFirstRow(*content, y, s);
    if (s.c.trophyCase) {
        addTrophyCase(*content, y, s);
    }
    addOpponentTrinkles(*content, y, s);
    const bool trade = s.c.action == Controls::Action::Trade;
    if (trade) {
        addGoldLine(*content, y, "requested");
    }
    addSecondRow(*content, y, s);
    if (trade) {
        addGoldLine(*content, y, "offered");
    }
    if (s.c.ownTrinkles) {
        addOwnTrinkles(*content, y, s);
    }
    return content;
}

// The fight's rounds drawn in a box at the content's top, everything there before moving down
// under them.
void openDetails(display::Group& content, const records::FightRecord& fight) {
    auto details = display::newGroup();
    // The rounds are drawn first because the box behind them needs the height this returns.
    const double height = ::GameUtils::DrawFightDetails(fight, *details, 0);
    auto box = display::newRect(nullptr, scale320(10), 0, gameWidth() - scale320(20), height);
    box->setFillColor({0, 0, 0, 120});
    box->setStrokeWidth(1);
    box->setStrokeColor(cl_rowstroke.color());
    // Index 0 puts the box behind the rounds already in the group.
    details->insert(0, box);
    // The details join the content after this loop; added earlier, they would be pushed down with
    // everything else. With a height of 100, a child at y = 10 moves to 125, while the details end
    // at 105.
    for (std::size_t i = 0; i < content.numChildren(); ++i) {
        auto child = content.child(i);
        engine::transition::to(child, {.y = child->y() + height + 15, .time = 200});
    }
    details->setPosition(0, 5);
    content.insert(details);
}

std::shared_ptr<display::Group> banner(const std::vector<std::string>& lines, bool won,
                                       const std::optional<records::FightRecord>& fight,
                                       const std::shared_ptr<display::Group>& content) {
    auto band = display::newGroup();
    // Two lines give 18 * 2 + 10 = 46 and three give 64, with the text centred at 14, 32 and 50.
    const double height = kBannerLine * static_cast<double>(lines.size()) + 10;
    display::newRect(band.get(), 0, 0, gameWidth(), height)
        ->setFillColor((won ? cl_goodthings : cl_badthings).color(255));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        band->insert(centerText(lines[i], 160, 14 + kBannerLine * static_cast<double>(i),
                                i == 0 ? 16 : 13, true, cl_white, 300));
    }
    // Without a fight record the banner gets no listener.
    if (fight) {
        // Shared, so the flag lasts from one tap to the next even in copies of the listener. It
        // lets the details open once; a second opening would push the content down again.
        auto opened = std::make_shared<bool>(false);
        // The banner does not own the content. If the content is gone by the time of a tap, the
        // lock fails and nothing is opened.
        std::weak_ptr<display::Group> weak = content;
        band->addEventListener("tap", [opened, weak, fight = *fight](const display::TouchEvent&) {
            auto shown = weak.lock();
            if (!*opened && shown) {
                *opened = true;
                openDetails(*shown, fight);
            }
            return true;
        });
    }
    band->setPosition(0, num(field(gen_config, "scroll_offset")));
    return band;
}

// For a non-hostile opponent this is JSON null, not an object without keys.
json topBarOptions(const OpponentView& view) {
    if (!view.hostile) {
        return nullptr;
    }
    return {{"title", "Hostile Found!"}, {"color", "bad"}, {"hide_backtrack", true}};
}

PageGroup framePage(const Shown& s) {
    auto page = display::newGroup();
    // A non-empty outcome means a fight has just ended; that or a hostile darkens the background.
    const bool fought = !s.view.outcome.empty();
    page->insert(::GameUtils::GetBG(false, {{"dark", fought || s.view.hostile}}));
    auto content = drawContent(s);
    std::optional<records::FightRecord> fight;
    // A missing or unreadable history leaves fight empty, and with it go both the banner's third
    // line and its tap.
    if (records::Read<records::FightRecord> sent =
            records::readFight(field(s.params, "fight_history"))) {
        fight = *sent;
    }
    const auto lines = FightBannerLines(s.view, s.name, fight.has_value());
    auto list = tableList({{{"content", content}}}, {.padding = 0, .top = 0, .bottom = 120});
    // The list starts below the configured offset plus the banner, if there is one: an offset of
    // 50 and a two-line banner of 46 put it at 96.
    double top = num(field(gen_config, "scroll_offset"));
    std::shared_ptr<display::Group> band;
    if (!lines.empty()) {
        band = banner(lines, s.view.outcome == "win", fight, content);
        top += band->contentHeight();
    }
    list->setPosition(0, top);
    page->insert(list);
    content->setRef("scroll_table", list);
    if (band) {
        // Added after the list, so scrolled rows pass beneath the banner; the top bar follows and
        // lies over both.
        page->insert(band);
    }
    page->insert(::GameUtils::GetTopBar(topBarOptions(s.view)));
    return {.group = page, .scroll_group = content, .fade_home = s.c.fadeHome};
}

}  // namespace

// Returns no lines for an outcome other than "win" or "loss", even with details, and framePage
// then draws no banner. The first line is the headline, which the banner sets larger. A win with
// details gives three lines, a loss without them two.
std::vector<std::string> FightBannerLines(const OpponentView& view, const std::string& name,
                                          bool details) {
    std::vector<std::string> lines;
    if (view.outcome == "win") {
        lines = {"You beat " + name + "!", "you can either steal or trash one of their items."};
    } else if (view.outcome == "loss") {
        lines = {"You lose.", view.hostile ? "better luck next time!" : "try again later!"};
    } else {
        return lines;
    }
    if (details) {
        lines.emplace_back("tap here to see fight details.");
    }
    return lines;
}

// The steps build on each other: the mode must be settled before the selections are entered, and
// the record must be found before the view and controls can be derived from it.
PageGroup ShowOpponentDetailPage(const PageParams& params) {
    // A reference into the shared params, so the default mode written below is seen by everything
    // that reads them afterwards.
    json& given = *params;
    if (field(given, "mode").is_null()) {
        given["mode"] = "scouting";
    }
    ::GamePages::EnterOpponentSelections(given["mode"]);
    const std::optional<records::OpponentRecord> shown =
        ::GamePages::OpponentRecordFor(given, user::info);
    // Without a record there is nothing to draw, and the shared fallback decides which page to
    // return.
    if (!shown) {
        return ::GamePages::ShowWithoutOpponent(given);
    }
    const OpponentView view =
        ::GamePages::OpponentViewFor(given, *shown, engine::runtime().clock().osTime());
    const Controls controls = ::GamePages::OpponentControlsFor(view, false);
    // The locals bound here stay alive until framePage returns, which is as long as the references
    // in Shown are used. The name is passed as a value.
    return framePage(
        {given, *shown, view, controls, ::GamePages::OpponentName(*shown, view.hostile)});
}

}  // namespace earlier::GamePages
