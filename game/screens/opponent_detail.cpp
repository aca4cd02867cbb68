/*
 * Builds one page that serves scouting, trading, fight results and hostile encounters. Control
 * runs one way: opponent_detail resets the selections, finds the opponent's record, sums up the
 * situation as an OpponentView, turns that into OpponentControls and hands both to the drawing
 * helpers, which move a shared y down the page. The picks and the gold amounts live in page
 * variables and page objects, not in the page itself, so the reset has to come before the gold
 * lines are drawn from them. Without a record the page goes elsewhere or starts a fetch that
 * reopens it.
 */
#include "screens/opponent_detail.hpp"

#include <algorithm>
#include <utility>

#include "engine/runtime.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/fight-details.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/panels.hpp"
#include "kit/site-rows.hpp"
#include "models/model-user/fights.hpp"
#include "models/model-user/guild.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/social.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/records/trinkle.hpp"
#include "runtime/util.hpp"
#include "screens/home.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;
using Controls = OpponentControls;

constexpr double kBannerHeight = 55;
constexpr double kBannerShift = 40;  // the list starts this much lower under the banner
constexpr double kButtonHeight = 30;
constexpr double kRowWidth = 290;  // design units
// These page objects hold the lit row of each list, while the page variables kSelectedOpponent and
// kSelectedEquipped hold its trinkle id. chooseOne changes the two together, and they must stay in
// step.
constexpr const char* kActiveOpponent = "active_opponent_item";
constexpr const char* kActiveEquipped = "active_equipped_item";

const std::vector<std::string> kTaunts = {"Best not to bring a knife to a chainsaw fight",
                                          "That's all you got??",
                                          "There's the beef.",
                                          "He must have turned his hat around.",
                                          "Sometimes life is just unfair.",
                                          "Weakkkk",
                                          "Go cry home to mama",
                                          "You couldn't win that one?!?!",
                                          "Too scared to try again now I bet",
                                          "It was worth a shot... But I guess one wasn't enough",
                                          "Dangit. That sucked."};

using records::OpponentRecord;

// The id as the actions take it; null for a hostile.
json idOf(const OpponentRecord& opponent) {
    return opponent.user_data.id ? json(*opponent.user_data.id) : json();
}

// The trinkle id of a row the kit draws from the record as sent.
json trinkleIdOf(const json& item) {
    // An item that does not read as a trinkle gives a null id, and its row is still drawn.
    records::Read<records::TrinkleRecord> trinkle = records::readTrinkle(item);
    return trinkle ? json(trinkle->id) : json();
}

void showPage(const std::string& page, json params) {
    ChangePage(page, std::make_shared<json>(std::move(params)));
}

// Passes on only the record as it was sent and the mode. The type and the fight outcome are
// dropped, so the reopened page shows neither a banner nor the hostile controls.
void openMode(const OpponentRecord& opponent, const char* mode) {
    showPage("opponent_detail", {{"opponent", opponent.sent.record}, {"mode", mode}});
}

void openDetail(const json& item) {
    showPage("trinkle_detail", {{"item", item}});
}

struct RowButton {
    std::string label;
    std::string color;
    std::function<void()> action;
};

// A labelled button of the design width, its top middle at design x and y.
void addButton(display::Group& content, const RowButton& entry, double middle, double y,
               double width) {
    auto button = GameUtils::GetButton(entry.label, width, kButtonHeight, {.color = entry.color});
    button->setAnchor(0.5, 0);
    button->setPosition(scale320(middle), y);
    // The action is copied into the listener because the entry is often a temporary, gone long
    // before a tap comes.
    button->addEventListener("tap", [action = entry.action](const display::TouchEvent&) {
        action();
        return true;
    });
    content.insert(button);
}

// Labelled buttons side by side, centred on design x, each at most widest; y moves past them.
void addButtons(display::Group& content, double& y, const std::vector<RowButton>& buttons,
                double centre = 160, double widest = 140) {
    // Leaves y alone, so a row without buttons takes no space.
    if (buttons.empty()) {
        return;
    }
    constexpr double kGap = 6;
    const auto n = static_cast<double>(buttons.size());
    // Two buttons could be (290 - 6) / 2 = 142 wide but are held to 140; together they take 286,
    // which puts their middles at 87 and 233 around centre 160. Three get (290 - 12) / 3, about
    // 92.7, and fill the whole 290.
    const double width = std::min(widest, (kRowWidth - kGap * (n - 1)) / n);
    double middle = centre - (width * n + kGap * (n - 1)) / 2 + width / 2;
    for (const RowButton& entry : buttons) {
        addButton(content, entry, middle, y, width);
        middle += width + kGap;
    }
    y += scale320(kButtonHeight) + 8;
}

// The control beside the name, at the right of the strength lines.
void addNameControl(display::Group& content, double y, const OpponentRecord& opponent,
                    const Controls& c) {
    // At most one control stands here. OpponentControlsFor sets nameAttack only when scouting and
    // nameTrade only in the mingling and leaderboard modes, so the order of these tests decides
    // nothing. y comes by value, as addHeader makes the room.
    if (c.nameAttack) {
        content.insert(rightText("Attack", 226, y + 18, 14, true, cl_infotext));
        AddImageButton(
            content, "hostile_fight", 70, 300, y,
            [sent = opponent.sent.record](const display::TouchEvent&) { user::fight(sent); }, 1);
    } else if (c.nameTrade == Controls::Trade::Cancel) {
        addButton(content,
                  {"Cancel Trade", "bad", [id = idOf(opponent)] { user::cancelTrade(id); }}, 245,
                  y + 3, 110);
    } else if (c.nameTrade == Controls::Trade::Propose) {
        addButton(content, {"Propose Trade", "good", [opponent] { openMode(opponent, "trade"); }},
                  245, y + 3, 110);
    }
}

// The hostile's quote on a dark plate: its grey reads poorly over the skull and the panel. y moves
// past it.
void addQuote(display::Group& content, double& y, const std::string& text) {
    auto quote = util::wrappedText(text, 40, 11, {}, cl_passivetext, gameWidth() / 2, "",
                                   std::nullopt, "center");
    quote->setPosition(0, y - 8);
    content.insert(quote);
    // An empty quote gets no plate, since there would be no text for it to back; y still moves by
    // the height of the text object.
    if (!text.empty()) {
        GameUtils::PlateBehind(quote, GameUtils::Plate::dark);
    }
    y += quote->contentHeight();
}

void addHeader(display::Group& content, double& y, const OpponentRecord& opponent,
               const OpponentView& view, const Controls& c) {
    if (view.hostile) {
        // Goes in first so that the name, the quote and the strength lines are drawn over it. It
        // leaves y alone and so takes no room of its own.
        auto skull =
            scaleWidthTo(display::newImage(&content, "images/skull_partial.png"), scale320(150));
        skull->setAnchor(0.5, 0);
        skull->setPosition(gameWidth() / 2, y - 6);
        skull->setAlpha(0.6);
    }
    auto name =
        centerText(OpponentName(opponent, view.hostile), 160, y + 12, 16, true, cl_white, 290);
    y += 26;
    if (view.hostile) {
        addQuote(content, y, opponent.quote);
    }
    // In front of the quote's plate, which reaches up to the name's lower edge.
    content.insert(name);
    const auto sums = UserUtils::GetFightStats(opponent.user_items_equipped);
    content.insert(leftText("Attack: " + number_format(numberValue(sums.attack)), 25, y + 9, 14,
                            false, cl_infotext));
    content.insert(leftText("Defense: " + number_format(numberValue(sums.defense)), 25, y + 27, 14,
                            false, cl_infotext));
    // Gets the y of the top of the strength lines, before the step of 44 that covers both them and
    // the control.
    addNameControl(content, y, opponent, c);
    y += 44;
}

void showMessaging(const json& id) {
    GameUtils::ShowMessagingModal(id,
                                  {.onComplete = [] { GameUtils::ShowNotice("Message Sent"); }});
}

void addControlRow(display::Group& content, double& y, const OpponentRecord& opponent,
                   const OpponentView& view, const Controls& c) {
    // An undecided hostile encounter shows these two images and nothing else. The return keeps out
    // the player buttons, whose actions need an id that a hostile does not have.
    if (c.fightFlee) {
        AddImageButton(content, "hostile_fight", 120, 90, y,
                       [](const display::TouchEvent&) { user::fightHostile(); });
        // Fleeing is only a page change and a notice; unlike the fight button it makes no user::
        // call.
        AddImageButton(content, "hostile_flee", 120, 230, y, [](const display::TouchEvent&) {
            ChangePage("home");
            GameUtils::ShowNotice("You got away! whew.");
        });
        y += scale320(60) + 8;
        return;
    }
    const json id = idOf(opponent);
    std::vector<RowButton> buttons;
    if (c.rowAttack) {
        buttons.push_back({"Attack", "cool", [sent = opponent.sent.record] { user::fight(sent); }});
    }
    if (c.rowPropose) {
        buttons.push_back({"Propose Trade", "", [opponent] { openMode(opponent, "trade"); }});
    }
    if (c.message) {
        buttons.push_back({"Message", "", [id] { showMessaging(id); }});
        buttons.push_back(
            view.favorite ? RowButton{"Remove Favorite", "bad", [id] { user::removeFavorite(id); }}
                          : RowButton{"Add Favorite", "", [id] { user::addFavorite(id); }});
    }
    // On the player's own page the list is empty, and addButtons then leaves no gap.
    addButtons(content, y, buttons);
}

void addTrophyCase(display::Group& content, double& y, const OpponentRecord& opponent) {
    auto panel = GameUtils::GetTrophySummary(opponent.sent.summary);
    panel->setPosition(0, y);
    content.insert(panel);
    // The panel's height is not known in advance, so the next y comes from its measured lower
    // edge. It has to be positioned first, or the edge would be measured from the wrong place.
    y = panel->contentBounds().yMax + 8;
    addButtons(content, y,
               {{"View Featured Trophy Trinkle", "",
                 [id = idOf(opponent)] {
                     showPage("trophies_featured", {{"id", id}});
                 }}},
               160, 240);
}

// A trinkle row whose tap left of its detail button acts on the row.
std::shared_ptr<display::Group> pickableRow(const json& item, GameUtils::ItemRowOptions options,
                                            std::function<void(GameUtils::ItemRow&)> pick) {
    // The tap needs the row, but the row exists only once GetItemRow has been given the options
    // with that tap. The listener therefore shares this box, which is filled afterwards. The
    // pointer in it is weak because a shared one would make the row, through its own listener,
    // keep itself alive.
    auto holder = std::make_shared<std::weak_ptr<display::Group>>();
    if (pick) {
        options.row_tap = [holder, pick](const display::TouchEvent&) {
            if (auto row = std::dynamic_pointer_cast<GameUtils::ItemRow>(holder->lock())) {
                pick(*row);
            }
            return true;
        };
    }
    auto row = GameUtils::GetItemRow(item, options);
    *holder = row;
    return row;
}

// Toggles the trinkle in the selection list, lit while it is in.
std::function<void(GameUtils::ItemRow&)> toggleIn(std::string_view list, const json& id) {
    // The light follows what ToggleSelection returns, not the row's earlier look, so row and list
    // agree. The list name is held as a view and not copied: pass a name that outlives the row,
    // such as a constant.
    return [list, id](GameUtils::ItemRow& row) {
        ToggleSelection(list, id) ? row.activate() : row.deactivate();
    };
}

// Makes the trinkle the one choice of the variable; again on the chosen one clears it when
// clearable, else keeps it.
std::function<void(GameUtils::ItemRow&)> chooseOne(std::string_view variable, const char* active,
                                                   const json& id, bool clearable) {
    // Tapping row A lights it and stores its id; tapping B then darkens A and takes its place. A
    // second tap on B stores 0 and forgets the row when clearable, and otherwise changes nothing.
    // Rows are compared as objects, not by id, and the variable's name must outlive the row, as it
    // is held as a view.
    return [variable, active, id, clearable](GameUtils::ItemRow& row) {
        auto chosen = std::dynamic_pointer_cast<GameUtils::ItemRow>(PageObject(active));
        if (chosen.get() == &row) {
            if (clearable) {
                row.deactivate();
                // 0 stands for no choice, the same value EnterOpponentSelections starts a fight
                // result with.
                SetPageVariable(variable, 0);
                SetPageObject(active, nullptr);
            }
            return;
        }
        if (chosen) {
            chosen->deactivate();
        }
        row.activate();
        SetPageVariable(variable, id);
        SetPageObject(active, row.shared_from_this());
    };
}

// An outlined box under the item list header, room for that many rows; returns the first row's y.
double addListBox(display::Group& content, double y, std::size_t rows) {
    // The height is 26 for the header, the rows, and 6 below the last one. Callers step 14 past
    // the last row, which leaves 8 between the box and whatever follows. The box goes in before
    // the rows so that they are drawn over it.
    auto box = GameUtils::GetBubbleBG(26 + RowHeight() * static_cast<double>(rows) + 6);
    box->setPosition(box->x(), y);
    content.insert(box);
    content.insert(GameUtils::GetItemHeaderRow(y + 4));
    return y + 26;
}

void addNoItems(display::Group& content, double& y, const std::string& name) {
    // The veil is 80 high and y moves by 88, the same gap of 8 that a filled list leaves.
    auto veil = display::newRect(&content, scale320(10), y, gameWidth() - scale320(20), 80);
    veil->setFillColor({0, 0, 0, 180});
    content.insert(centerText("No items", 160, y + 28, 24, true, cl_white));
    content.insert(
        centerText(name + " has no items equipped", 160, y + 58, 11, false, cl_white, 290));
    y += 88;
}

}  // namespace

std::function<void(GameUtils::ItemRow&)> OpponentPick(const Controls& c, const json& id) {
    // For None the result is an empty function, which pickableRow takes to mean that the row gets
    // no picking tap. One is not clearable: after a win the choice can move to another trinkle but
    // cannot be undone.
    switch (c.pick) {
        case Controls::Pick::Several:
            return toggleIn(kSelectedOpponent, id);
        case Controls::Pick::One:
            return chooseOne(kSelectedOpponent, kActiveOpponent, id, false);
        case Controls::Pick::None:
            break;
    }
    return {};
}

std::function<void(GameUtils::ItemRow&)> OwnPick(bool trading, const json& id) {
    // Outside a trade the player's own choice can be taken back by a second tap, unlike the choice
    // among the opponent's trinkles.
    return trading ? toggleIn(kSelectedEquipped, id)
                   : chooseOne(kSelectedEquipped, kActiveEquipped, id, true);
}

std::vector<json> OwnTrinkleRows(bool trading) {
    json items = json::object();
    const json& equipped = records::equippedMap(user::info);
    const json& stashed = records::stashedMap(user::info);
    // The equipped trinkles always count, the stashed ones only in a trade. update throws when
    // given anything but an object, so a map that is absent is skipped. Stashed entries are merged
    // last: under a key found in both maps, the stashed one is shown, once.
    for (const json* part : {&equipped, &stashed}) {
        if (part->is_object() && (trading || part == &equipped)) {
            items.update(*part);
        }
    }
    return HomeRows(items, user::face().stats.numslots);
}

void ShowTradeGoldDialog(const std::string& side) {
    const bool requested = side == "requested";
    // The key, such as "requested_gold", names three things at once: the page variable with the
    // amount, the text box, and the display item addGoldLine registers. Changing it in one place
    // breaks the link between them.
    const std::string key = side + "_gold";
    GameUtils::ShowTextboxModal({.title = requested ? "Request Gold" : "Gold Offered",
                                 .default_text = shownText(PageVariable(key)),
                                 .textbox_label = key,
                                 .textbox_title = "Amount: ",
                                 .textbox_width = 60,
                                 .submit_label = "Set",
                                 .submit_callback = [side] { GameUtils::SetTradeGold(side); }});
}

void EnterOpponentSelections(const json& mode) {
    // A trade can pick several trinkles on each side, so its selections start as new lists; a
    // fight result picks at most one of each, so they start as the plain value 0. Any other mode
    // leaves the variables as they were.
    if (mode == "trade") {
        NewSelections({kSelectedOpponent, kSelectedEquipped});
        SetPageVariable("requested_gold", 0);
        SetPageVariable("offered_gold", 0);
    } else if (mode == "fight_result") {
        SetPageVariable(kSelectedOpponent, 0);
        SetPageVariable(kSelectedEquipped, 0);
    }
}

PageGroup ShowWithoutOpponent(const json& params) {
    const json& id = field(params, "opponent_id");
    // With no id there is nothing to fetch, so the visit ends on another page.
    if (id.is_null()) {
        // The town the trade-mode case names has no screen: the arena is where players are found.
        ShowElsewhere("arena", field(params, "mode") == "trade" ? "Trinkler not found"
                                                                : "Opponent not found");
        // The caller still has to return a page, so it gets an empty one.
        return {.group = display::newGroup()};
    }
    // The fetch reopens the page with the record it got in `opponent`, which marks that reopen.
    HoldsFetched(FetchFirstVisit(params, "opponent", false), [id] { user::getOpponent(id, true); });
    // Stands in until the fetch reopens the page.
    return BackgroundPage();
}

namespace {

void addOpponentTrinkles(display::Group& content, double& y, const OpponentRecord& opponent,
                         const OpponentView& view, const Controls& c) {
    const json& items = opponent.sent.user_items_equipped;
    // For JSON, empty() is true for null as well as for an object or array without entries, so a
    // record without the field also ends here.
    if (items.empty()) {
        addNoItems(content, y, OpponentName(opponent, view.hostile));
        return;
    }
    if (view.hostile && view.outcome == "win") {
        y += 30;
    }
    const auto rows = GameUtils::TrinkleForShow(items);
    double rowY = addListBox(content, y, rows.size());
    for (const json& item : rows) {
        GameUtils::ItemRowOptions options{.hide_info = c.masked};
        // A hostile's rows get no detail tap, so they react only to picking, and that only after a
        // win.
        if (!view.hostile) {
            options.tap = [item](const display::TouchEvent&) { openDetail(item); };
        }
        auto row = pickableRow(item, options, OpponentPick(c, trinkleIdOf(item)));
        row->setPosition(0, rowY);
        content.insert(row);
        rowY += RowHeight();
    }
    y = rowY + 14;
}

// One of the trade's gold lines; a tap opens its amount dialog.
void addGoldLine(display::Group& content, double& y, const std::string& side) {
    const bool requested = side == "requested";
    const std::string key = side + "_gold";
    auto line = display::newGroup();
    auto back = display::newRoundedRect(line.get(), scale320(15), 0, scale320(kRowWidth), 28, 6);
    back->setFillColor({20, 16, 12, 200});
    line->insert(
        leftText(requested ? "Gold Requested: " : "Gold Offered: ", 25, 14, 14, true, cl_infotext));
    auto value = leftText(number_format(PageVariable(key)), 160, 14, 14, true, cl_gold, 130);
    line->insert(value);
    // Registered under the variable's name, so the amount on screen can be found by that key while
    // the page stands.
    globalRegistry.display_items[key] = value;
    // Opened by the tap itself, not at the end of the touch, so this tap cannot reach the dialog's
    // overlay and close it again.
    line->addEventListener("tap", [side](const display::TouchEvent&) {
        ShowTradeGoldDialog(side);
        return true;
    });
    // The line is built around its own y of 0 and moved as a whole, so the tap area and the texts
    // stay together.
    line->setPosition(0, y);
    content.insert(line);
    y += 36;
}

void addActionRow(display::Group& content, double& y, const OpponentRecord& opponent,
                  const Controls& c) {
    const json id = idOf(opponent);
    std::vector<RowButton> buttons;
    if (c.guildInvite) {
        buttons.push_back({"Invite to Guild", "good", [id] { user::guildInvite(id); }});
    }
    if (c.action == Controls::Action::Trade) {
        buttons.push_back({"Trade", "good", [id] { user::proposeTrade(id); }});
    } else if (c.action == Controls::Action::TakeOrTrash) {
        buttons.push_back({"Take", "good", [] { user::fightResolve(); }});
        buttons.push_back({"Trash it!", "bad", [] { user::fightResolve(true); }});
    } else if (c.action == Controls::Action::Take) {
        buttons.push_back({"Take", "good", [] { user::fightResolve(false, "hostile"); }});
    }
    // Every action but the trophy button is an ordinary labelled button and shares one row with
    // the guild invitation.
    if (c.action != Controls::Action::TrophyButton) {
        addButtons(content, y, buttons);
        return;
    }
    // The trophy-case button takes the right half beside an invitation.
    const bool beside = !buttons.empty();
    // addButtons moves this copy, so the image below can use the unchanged y and stand on the same
    // line. An invitation centred on 85 is 140 wide and covers 15 to 155; the image, 110 wide
    // around 235, covers 180 to 290. Without one the image is centred on 160.
    double top = y;
    addButtons(content, top, buttons, 85);
    AddImageButton(content, "trinkledetails_addtrophy", 110, beside ? 235 : 160, y,
                   [opponent](const display::TouchEvent&) { openMode(opponent, "leaderboard"); });
    y += scale320(32) + 8;
}

// One of the player's rows: a tap on the rightmost 45 units of the screen opens the trinkle, any
// other picks it.
std::shared_ptr<display::Group> ownRow(const json& item, bool trading) {
    auto pick = OwnPick(trading, trinkleIdOf(item));
    auto row = GameUtils::GetItemRow(
        item, {.tap = [item](const display::TouchEvent&) { openDetail(item); }});
    // The listener belongs to the row, so it holds the row weakly; a shared pointer would keep the
    // row alive through itself. No box is needed as in pickableRow, because this listener is added
    // after the row exists.
    std::weak_ptr<display::Group> weak = row;
    row->addEventListener("tap", [weak, item, pick](const display::TouchEvent& event) {
        if (event.x > gameWidth() - 45) {
            openDetail(item);
        } else if (auto self = std::dynamic_pointer_cast<GameUtils::ItemRow>(weak.lock())) {
            pick(*self);
        }
        return true;
    });
    return row;
}

// The player's trinkles to choose from, striped, with empty rows up to the slots: a trade's
// equipped and bag trinkles, or after a win the equipped ones.
void addOwnTrinkles(display::Group& content, double& y, const Controls& c) {
    // Several is set only for a trade, so the pick tells which of the two lists to show.
    const bool trading = c.pick == Controls::Pick::Several;
    const auto rows = OwnTrinkleRows(trading);
    double rowY = addListBox(content, y, rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& item = rows[i];
        // Shades the second, fourth and later even rows. The stripe goes in before its row so that
        // it lies behind the text.
        if (i % 2 == 1) {
            display::newRect(&content, scale320(12), rowY - 2, gameWidth() - scale320(24),
                             RowHeight())
                ->setFillColor({255, 255, 255, 22});
        }
        // A null item is an empty slot: it is drawn, but gets neither a pick nor a detail tap.
        auto row = item.is_null() ? GameUtils::GetItemRow(item) : ownRow(item, trading);
        row->setPosition(0, rowY);
        content.insert(row);
        rowY += RowHeight();
    }
    y = rowY + 14;
}

std::shared_ptr<display::Group> drawOpponent(const OpponentRecord& opponent,
                                             const OpponentView& view, const Controls& c) {
    auto content = display::newGroup();
    double y = 10;
    addHeader(*content, y, opponent, view, c);
    addControlRow(*content, y, opponent, view, c);
    if (c.trophyCase) {
        addTrophyCase(*content, y, opponent);
    }
    addOpponentTrinkles(*content, y, opponent, view, c);
    // The requested gold goes right under the opponent's trinkles and the offered gold right above
    // the player's own, with the Trade button between them. The order of the calls makes this
    // layout, since each one starts at the y the last one left.
    const bool trade = c.action == Controls::Action::Trade;
    if (trade) {
        addGoldLine(*content, y, "requested");
    }
    addActionRow(*content, y, opponent, c);
    if (trade) {
        addGoldLine(*content, y, "offered");
    }
    if (c.ownTrinkles) {
        addOwnTrinkles(*content, y, c);
    }
    return content;
}

// The outcome band under the top bar, with the fight details button after a player fight.
std::shared_ptr<display::Group> banner(const OpponentBanner& text, const OpponentView& view,
                                       const json& params, const OpponentRecord& opponent) {
    auto band = display::newGroup();
    auto fill = display::newRect(band.get(), 0, 0, gameWidth(), kBannerHeight);
    const ColorGradient& colours =
        view.outcome == "win" ? cl_goodbuttonbg_gradient : cl_badbuttonbg_gradient;
    fill->setFillGradient(colours.top.color(), colours.bottom.color());
    band->insert(centerText(text.title, 160, 17, 18, true, cl_white));
    auto line = centerText(text.line, 150, 40, 14, true, cl_white, 260);
    band->insert(line);
    // A long taunt set smaller no longer reads in white on the band's red without a plate.
    if (line->size() < 14) {
        GameUtils::PlateBehind(line, GameUtils::Plate::dark, 1);
    }
    // A hostile fight gets no details button. For a player fight the parsed fight and the sent
    // record are copied into the listener, since the arguments are gone by the time of a tap.
    if (!view.hostile) {
        AddImageButton(
            *band, "object_detail", 25, 314, 15,
            [fight = records::readFight(field(params, "fight_history")).valueOr(),
             sent = opponent.sent.record](const display::TouchEvent&) {
                DeferTap("fightdetailsTap",
                         [fight, sent] { GameUtils::ShowFightDetails(fight, sent); });
            },
            1);
    }
    // The band's lower edge lies kBannerShift under scroll_offset, the distance opponent_detail
    // moves the list down by. With an offset of 50 it runs from 50 + 40 - 55 = 35 to 90. Change
    // the shift only through the constant, or band and list come apart.
    band->setPosition(0, num(field(gen_config, "scroll_offset")) + kBannerShift - kBannerHeight);
    return band;
}

std::shared_ptr<display::Rect> blackVeil() {
    // Made without a parent: it reaches the page through the veil option of the list frame.
    auto veil = display::newRect(nullptr, 0, 0, gameWidth(), gameHeight());
    veil->setFillColor({0, 0, 0, 180});
    return veil;
}

}  // namespace

std::optional<OpponentRecord> OpponentRecordFor(const json& params, const json& record) {
    // A hostile is read from the player record alone; an opponent in the params is not looked at.
    if (field(params, "type") == "hostile") {
        std::optional<records::HostileEncounterRecord> hostile = records::readHostileOf(record);
        return hostile ? std::optional(records::HostileAsOpponent(*hostile)) : std::nullopt;
    }
    std::optional<OpponentRecord> shown;
    // The record in the params is the fallback. An arena entry with the wanted opponent_id
    // replaces it, and if several match, the last one stays. Without a match the given record
    // stands, and with neither the result is empty, which sends opponent_detail to
    // ShowWithoutOpponent.
    if (records::Read<OpponentRecord> given = records::readOpponent(field(params, "opponent"))) {
        shown = *given;
    }
    const std::optional<records::Id> id = records::readId(field(params, "opponent_id"));
    if (id) {
        for (const OpponentRecord& entry :
             records::readArenaOpponents(record).value_or(std::vector<OpponentRecord>{})) {
            if (entry.user_data.id == id) {
                shown = entry;
            }
        }
    }
    return shown;
}

std::string OpponentName(const OpponentRecord& opponent, bool hostile) {
    if (hostile) {
        return opponent.name;
    }
    std::string text = opponent.user_data.user_name.value_or("????");
    return opponent.guild_shortname ? "[" + *opponent.guild_shortname + "] " + text : text;
}

bool OpponentProtected(const OpponentRecord& opponent, std::int64_t now) {
    // The comparison is strict: a timeout of 100 protects at 99 but no longer at 100. Both values
    // must be in the same time unit.
    return opponent.user_data.protect_timeout > static_cast<double>(now);
}

bool OpponentProtected(const json& opponent, std::int64_t now) {
    return OpponentProtected(records::readOpponent(opponent).valueOr(), now);
}

bool IsFavorite(std::optional<records::Id> id, const std::vector<records::Id>& favs) {
    // An opponent without an id is never a favourite, whatever the list holds.
    return id && std::find(favs.begin(), favs.end(), *id) != favs.end();
}

bool IsFavorite(const json& id, const json& favs) {
    return IsFavorite(records::readId(id), records::readFavs(favs));
}

OpponentView OpponentViewFor(const json& params, const OpponentRecord& opponent, std::int64_t now) {
    OpponentView view;
    const json& mode = field(params, "mode");
    // A mode that is not text leaves the view's mode at its default instead of throwing in get.
    if (mode.is_string()) {
        view.mode = mode.get<std::string>();
    }
    view.hostile = field(params, "type") == "hostile";
    const json& outcome = field(params, "fight_outcome");
    // Only these two words count as an outcome. Anything else leaves it as it was, and the page is
    // then laid out by mode as if no fight had taken place.
    if (outcome == "win" || outcome == "loss") {
        view.outcome = outcome.get<std::string>();
    }
    const std::optional<records::Id> id = opponent.user_data.id;
    const records::PlayerFace player = user::face();
    // An opponent without an id counts as someone else, even if the player record has no id
    // either.
    view.own = !view.hostile && id && id == player.stats.id;
    view.fullMode = user::isFullMode();
    view.isProtected = OpponentProtected(opponent, now);
    view.trading = !view.hostile && id && user::isTradingWith(*id);
    view.favorite = IsFavorite(id, player.stats.favs);
    view.guildOfficer = player.account.is_guild_master || player.account.is_guild_officer;
    view.summary = opponent.summary.has_value();
    return view;
}

// Sorts the situation into three cases, tested in this order: a hostile, a finished fight with a
// player, and otherwise the mode. The first two return early, so the mode has no say in them. The
// result depends on the arguments alone, which keeps the rules for what is offered apart from the
// drawing.
OpponentControls OpponentControlsFor(const OpponentView& view, bool fullModeOnly) {
    Controls c;
    const bool won = view.outcome == "win";
    if (view.hostile) {
        // Before the fight a hostile shows Fight and Flee over masked items. A win unmasks them
        // and allows one to be taken, with the player's own trinkles listed below. A loss keeps
        // them masked and sets fadeHome.
        c.fightFlee = view.outcome.empty();
        c.masked = !won;
        c.pick = won ? Controls::Pick::One : Controls::Pick::None;
        c.action = won ? Controls::Action::Take : Controls::Action::None;
        c.ownTrinkles = won;
        c.fadeHome = view.outcome == "loss";
        return c;
    }
    const bool other = !view.own;
    if (!view.outcome.empty()) {
        c.message = other && !won;
        c.pick = won ? Controls::Pick::One : Controls::Pick::None;
        // A win offers Take and Trash. A loss offers the trophy-case button if the record has a
        // summary, and otherwise nothing.
        c.action = won            ? Controls::Action::TakeOrTrash
                   : view.summary ? Controls::Action::TrophyButton
                                  : Controls::Action::None;
        c.ownTrinkles = won;
        return c;
    }
    const std::string& mode = view.mode;
    const bool scouting = mode == "scouting";
    const bool trade = mode == "trade";
    const bool shown = mode == "mingling" || mode == "leaderboard";
    if (other) {
        // With fullModeOnly false this holds in every mode of play. It limits attacking and
        // trading only: messages and guild invitations do not depend on it.
        const bool offered = view.fullMode || !fullModeOnly;
        c.nameAttack = scouting && offered && !view.isProtected;
        if (shown && offered) {
            c.nameTrade = view.trading ? Controls::Trade::Cancel : Controls::Trade::Propose;
        }
        // The row offers what the place beside the name does not. When scouting, Attack is by the
        // name and Propose Trade in the row; in the mingling and leaderboard modes the trade
        // control is by the name and Attack in the row.
        c.rowAttack = offered && (shown || trade);
        c.rowPropose = offered && scouting;
        c.message = true;
        c.guildInvite = view.guildOfficer && !trade;
    }
    // The trophy case itself is drawn only in leaderboard mode. Elsewhere a record with a summary
    // gets the button that opens that mode, except in a trade, where the Trade button takes the
    // action's place.
    c.trophyCase = mode == "leaderboard" && view.summary;
    if (trade) {
        c.action = Controls::Action::Trade;
        c.pick = Controls::Pick::Several;
        c.ownTrinkles = true;
    } else if (view.summary && mode != "leaderboard") {
        c.action = Controls::Action::TrophyButton;
    }
    return c;
}

const std::vector<std::string>& OpponentTaunts() {
    return kTaunts;
}

std::optional<OpponentBanner> OpponentBannerFor(const OpponentView& view, std::size_t taunt) {
    if (view.outcome.empty()) {
        return std::nullopt;
    }
    if (view.outcome == "win") {
        return OpponentBanner{"You Win!", view.hostile
                                              ? "You can take one of their items"
                                              : "You can either take or trash one of their items"};
    }
    // The remainder keeps any number inside the list: with 11 taunts, 13 gives index 2, "There's
    // the beef."
    return OpponentBanner{"You Lose", kTaunts[taunt % kTaunts.size()]};
}

}  // namespace GamePages

namespace GamePages {

PageGroup opponent_detail(const PageParams& params) {
    json& given = *params;
    // The default is written into the shared params, so the selections, the view and the path
    // without an opponent all read the same mode.
    if (field(given, "mode").is_null()) {
        given["mode"] = "scouting";
    }
    // Runs before the record is looked up, so it also runs on a visit that only starts a fetch,
    // and again when that fetch reopens the page. In a trade, picks and gold amounts therefore
    // start afresh with each build of the page.
    EnterOpponentSelections(given["mode"]);
    globalRegistry.last_table_position.reset();
    const std::optional<OpponentRecord> shown = OpponentRecordFor(given, user::info);
    if (!shown) {
        return ShowWithoutOpponent(given);
    }
    auto page = display::newGroup();
    // Refers into the local optional, which is gone once the page is returned. Any listener set up
    // while drawing has to copy what it needs from it.
    const OpponentRecord& opponent = *shown;
    const OpponentView view = OpponentViewFor(given, opponent, engine::runtime().clock().osTime());
    const Controls controls = OpponentControlsFor(view);
    auto content = drawOpponent(opponent, view, controls);
    ListFrameOptions frame;
    // The dark veil goes with hostile encounters and finished fights; scouting, trading and the
    // other modes keep the plain background.
    if (view.hostile || !view.outcome.empty()) {
        frame.veil = blackVeil();
    }
    // A number is drawn on every build, though only a loss uses it. The randomness stays out of
    // OpponentBannerFor, which gives the same banner for the same arguments.
    const auto text = OpponentBannerFor(view, RandomPick(OpponentTaunts().size()));
    if (text) {
        // The band lies where a sub-navigation strip would: above the list, under the bars.
        frame.subnav = banner(*text, view, given, opponent);
    }
    auto list = FrameListPage(*page, content, frame);
    if (text) {
        // The list can be moved only after FrameListPage has placed it, and the shift is added to
        // that place. Without a banner it stays where it was put.
        list->setPosition(list->x(), list->y() + kBannerShift);
    }
    return {.group = page, .scroll_group = content, .fade_home = controls.fadeHome};
}

}  // namespace GamePages
