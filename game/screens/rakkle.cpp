/*
 * Carries out one build of the rakkle page: it reads what the player record holds, settles on a
 * step from that and the params, then either starts a fetch behind a bare background or draws a
 * view. The decisions work from their arguments, while the drawing helpers also reach into user::
 * for the player's slots, trinkles and site. Drawing hands one `y` by reference from helper to
 * helper, each moving it past what it drew. Finds come from the player record but an error or the
 * site list from the params, so a reopened page depends on both.
 */
#include "screens/rakkle.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/menubar.hpp"
#include "kit/panels.hpp"
#include "kit/rarity.hpp"
#include "kit/site-rows.hpp"
#include "models/model-trinkleset.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/record.hpp"
#include "runtime/records/catalogue.hpp"
#include "runtime/records/rakkle.hpp"
#include "runtime/records/trinkle.hpp"
#include "runtime/text-pieces.hpp"
#include "runtime/util.hpp"
#include "screens/home.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kPanelWidth = 290;  // design units
// addRows spends this as 26 for the title and 22 for the column header, and foundPanelHeight
// reserves the same sum, so the two have to change together.
constexpr double kPanelHead = 48;    // the title and the column header over a panel
// The 10 that addRows leaves under a panel plus the 26 of the swap control placed in addFound.
constexpr double kSwapRoom = 36;     // the gap under the found panel and the swap control
constexpr double kSwapMargin = 6;
constexpr const char* kNoEnergyText =
    "Come back later when you catch your breath. You can also grab an energy drink from the "
    "store to get back in the hunt.";

// RakkleFoundHeadings copies these twelve texts and extends the copy, so the list itself stays as
// it is.
const std::vector<std::string> kFoundHeadings = {"Oh nice!",
                                                 "It's beeaautiful!",
                                                 "What the....?",
                                                 "Where'd I leave my heirloom?",
                                                 "I think there's a hair in mine",
                                                 "Not sure how that got in there..?",
                                                 "What kind of person would throw this away?",
                                                 "One man's trash is another man's garbage",
                                                 "Finders keepers, mammajamma!",
                                                 "Slim 'pickins.",
                                                 "It's mine, all mine.",
                                                 "I can haz?"};

std::string lowerCase(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a plain char outside ASCII
    // can be negative, so the lambda takes the byte as unsigned.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void openRakkle(const json& params) {
    // The params are copied into a shared object because the json built inside a tap handler is
    // gone once that handler returns.
    ChangePage("rakkle", std::make_shared<json>(params));
}

// The heading line, one of the texts at random; nothing when there is none to pick.
void addHeading(display::Group& content, double& y, const std::vector<std::string>& texts,
                bool bracket) {
    // An empty list, as RakkleSiteHeadings gives when the player's site is not listed, skips both
    // the draw and the 22 the line would take, so the bracket moves up. A draw needs at least one
    // choice.
    if (!texts.empty()) {
        content.insert(
            centerText(texts[RandomPick(texts.size())], 160, y + 10, 17, true, cl_infotext, 280));
        y += 22;
    }
    if (bracket) {
        auto top =
            scaleWidthTo(display::newImage(&content, "images/menu_pages/assemble_bracket_top.png"),
                         scale320(278));
        // Anchored at the middle of its top edge, so y is where the art begins and adding its full
        // height lands just below it.
        top->setAnchor(0.5, 0);
        top->setPosition(gameWidth() / 2, y);
        y += top->contentHeight() + 6;
    }
}

void addSites(display::Group& content, double& y,
              const std::vector<records::RakkleSiteRow>& sites) {
    for (const records::RakkleSiteRow& site : sites) {
        auto row = GameUtils::GetSiteNug(site);
        row->setPosition((gameWidth() - row->contentWidth()) / 2, y);
        content.insert(row);
        y += row->contentHeight() + 6;
    }
}

void addNoEnergy(display::Group& content, double& y) {
    content.insert(centerText("Not Enough Energy", 160, y + 14, 24, true, cl_infotext));
    y += 34;
    auto text = util::wrappedText(kNoEnergyText, 45, 12, {}, cl_infotext, gameWidth() / 2, "",
                                  std::nullopt, "center");
    text->setPosition(0, y);
    content.insert(text);
    // The height of wrapped text depends on how many lines it breaks into, so the store button is
    // placed from the measured height, not a fixed step.
    y += text->contentHeight() + 10;
    AddImageButton(content, "store_button", 110, 160, y,
                   [](const display::TouchEvent&) { ChangePage("store"); });
    y += scale320(32) + 10;
}

void addMark(display::Group& row, FindMark mark) {
    if (mark == FindMark::None) {
        return;
    }
    const char* path =
        mark == FindMark::Workbench ? "images/icons/workbench.png" : "images/icons/trophy.png";
    auto icon = scaleHeightTo(display::newImage(&row, path), RowHeight() / 2);
    // The icon is a child of the row, so its position counts from the row and it moves with it. At
    // 292 design units it sits near the right end of a panel that starts at 15 and is 290 wide.
    icon->setPosition(scale320(kPanelWidth + 2), RowHeight() / 2 - 4);
    if (mark == FindMark::Workbench) {
        GameUtils::PulseAlpha(icon, 0.3);
    }
}

// What sets the two panels of the found view apart. `solid` goes with dark title text on a light
// plate and an extra 7.5 above the first row; `innerHeight` leaves out the panel's own art.
struct Panel {
    std::string title;
    double titleSize;
    bool solid;
    double innerHeight;
};

// A titled panel of swappable rows without detail buttons; y moves past it.
void addRows(display::Group& content, double& y, const Panel& panel, const std::vector<json>& rows,
             const std::function<FindMark(const records::TrinkleRecord&)>& markOf) {
    auto heading = leftText(panel.title, 25, y + 12, panel.titleSize, true,
                            panel.solid ? cl_infotextdark : cl_infotext, 260);
    content.insert(heading);
    if (panel.solid) {
        GameUtils::PlateBehind(heading, GameUtils::Plate::light);
    }
    y += kPanelHead - 22;
    content.insert(GameUtils::GetItemHeaderRow(y));
    y += 22;
    auto inner = GameUtils::GetItemsSubBG(panel.innerHeight, scale320(kPanelWidth), panel.solid);
    inner->setPosition(scale320(15), y);
    content.insert(inner);
    // The rows are inserted into the content after the panel, not into it, and so are drawn over
    // it.
    double rowY = y + scale320(10) + (panel.solid ? 7.5 : 0);
    for (const json& item : rows) {
        auto row = GameUtils::GetItemRow(item, {.mode = "swappable"});
        if (markOf) {
            // The row is built from the raw json first, so a find that does not read as a trinkle
            // still has its row and just goes without a mark.
            if (records::Read<records::TrinkleRecord> find = records::readTrinkle(item)) {
                addMark(*row, markOf(*find));
            }
        }
        row->setPosition(0, rowY);
        content.insert(row);
        rowY += RowHeight();
    }
    // Whichever reaches lower counts: the panel's bottom edge when the rows fit, the last row when
    // they run past it. What follows then overlaps neither.
    y = std::max(inner->contentBounds().yMax, rowY) + 10;
}

// Outside beginner mode the returned function is empty, which addRows takes as "no marks". The
// missing components are worked out once per build instead of once per row, and the closure keeps
// both lists by value, so it does not depend on `held` staying alive.
std::function<FindMark(const records::TrinkleRecord&)> beginnerMarks(
    const records::RakkleHeld& held) {
    if (!user::isBeginnerMode()) {
        return {};
    }
    auto missing = MissingComponents(user::equipped(), user::stashed(), GameTrinkleset::AllHash());
    return [missing = std::move(missing), owned = held.has_trinkletypeids](
               const records::TrinkleRecord& find) { return RakkleFindMark(find, missing, owned); };
}

// Six rows high where the screen has room for it and the swap control under it above the menu
// bar; on a shorter screen as high as that room leaves, never shorter than its finds.
double foundPanelHeight(double y, std::size_t finds) {
    // The panel's top and bottom art come on top of its inner height.
    auto probe = GameUtils::GetItemsSubBG(0, scale320(kPanelWidth), true);
    // With an inner height of 0 the probe measures the art alone; it is removed at once so that it
    // does not stay on the display.
    const double art = probe->contentHeight();
    probe->removeSelf();
    const double below = kPanelHead + art + kSwapRoom + kSwapMargin;
    const double room = GameUtils::ButtonBarTop() - ListTop() - y - below;
    const double fewest = 15 + RowHeight() * static_cast<double>(std::max<std::size_t>(finds, 1));
    // Were RowHeight() 40, six rows would take 255. With room for 200, two finds (95) get a panel
    // of 200, but five finds (215) get 215, because the outer max puts the finds before the room.
    // Seven finds give 295, more than the six-row height.
    return std::max(fewest, std::min(15 + 6 * RowHeight(), room));
}

void addFound(display::Group& content, double& y, const records::RakkleHeld& held) {
    // The kit's rows take the finds as the server sent them.
    const json& rakkled = records::rakkledRows(user::info);
    const std::vector<json> finds(rakkled.begin(), rakkled.end());
    // The panel height is worked out from y before addRows moves it, so it measures from where the
    // title starts.
    addRows(content, y, {"Found Trinkle", 19, true, foundPanelHeight(y, finds.size())}, finds,
            beginnerMarks(held));
    auto swap = GetSwapGroup([](const display::TouchEvent&) { user::swapRakkled(); });
    swap->setPosition(gameWidth() / 2, y + scale320(13));
    content.insert(swap);
    y += scale320(26) + 10;
    // The panel is as high as the player's slots, whatever is equipped; a server's wild slot
    // count is held to what HomeRows fills.
    const std::int64_t slots = user::face().stats.numslots;
    auto equipped = HomeRows(records::equippedMap(user::info), slots);
    const double inner =
        RowHeight() * static_cast<double>(std::clamp<std::int64_t>(slots, 0, kMostSlots)) + 10;
    addRows(content, y, {"Currently Equipped", 17, false, inner}, equipped, {});
}

// The step of a visit: the fetch's own step, Leave, or the view it shows.
RakkleStep stepOf(FetchVisit visit, RakkleStep fetch, RakkleStep view) {
    // Searching and fetching the sites share this translation; they differ in the step that starts
    // the fetch and the view that follows it.
    switch (visit) {
        case FetchVisit::fetch:
            return fetch;
        case FetchVisit::leave:
            return RakkleStep::Leave;
        case FetchVisit::show:
            break;
    }
    return view;
}

// The background meanwhile, where no tutorial may start over the page to come.
PageGroup searching() {
    PageGroup background = BackgroundPage();
    background._tutorial_not_allowed = true;
    return background;
}

void drawView(display::Group& content, RakkleStep step, const json& params,
              const records::RakkleHeld& held) {
    double y = 10;
    AddImageButton(content, "rakkle_large", 145, 160, y, [](const display::TouchEvent&) {
        // The new params replace the present ones, so an `error` or `sites` of the view on screen
        // is not carried along, and RakkleStepFor takes its search branch.
        openRakkle({{"no_rakkle", false}});
    });
    if (step == RakkleStep::Found) {
        AddImageButton(
            content, "travel", 50, 305, y,
            [](const display::TouchEvent&) {
                openRakkle({{"no_rakkle", true}});
            },
            1);
    }
    y += scale320(45) + 8;
    if (step == RakkleStep::Sites) {
        const records::RakkleSites sites = records::readRakkleSites(params).valueOr();
        addHeading(content, y, RakkleSiteHeadings(sites.sites, user::face().stats.siteid), true);
        addSites(content, y, sites.sites);
    } else if (step == RakkleStep::NoEnergy) {
        addHeading(content, y, RakkleNoEnergyHeadings(), true);
        addNoEnergy(content, y);
    } else {
        addHeading(content, y, RakkleFoundHeadings(held.rakkled, RandomPick), false);
        addFound(content, y, held);
    }
}

}  // namespace

FetchVisit RakkleSitesVisit(const json& params) {
    // Params that do not read as sites count as not ready, and the test of the read comes first
    // because `has_sites` exists only on a successful one.
    const records::Read<records::RakkleSites> sites = records::readRakkleSites(params);
    return FetchFirstVisit(params, "sites", sites && sites->has_sites);
}

RakkleStep RakkleStepFor(const json& params, const records::RakkleHeld& held, bool readyView) {
    // This compares json with json, so just the boolean true asks for the sites; an absent value,
    // false, 1 or the text "true" goes on to the search.
    if (field(params, "no_rakkle") == true) {
        if (readyView) {
            return RakkleStep::Ready;
        }
        return stepOf(RakkleSitesVisit(params), RakkleStep::FetchSites, RakkleStep::Sites);
    }
    // The view is chosen ahead of time and dropped by stepOf when the visit fetches or leaves.
    // Whatever non-null value `error` has, it leads to the out-of-energy view.
    const RakkleStep view =
        field(params, "error").is_null() ? RakkleStep::Found : RakkleStep::NoEnergy;
    // A hostile counts as a result as much as finds do, so a search that met one without finding
    // anything has not come back empty-handed.
    return stepOf(FetchFirstVisit(params, held.has_rakkled || held.has_hostile), RakkleStep::Search,
                  view);
}

std::vector<std::string> RakkleSiteHeadings(const std::vector<records::RakkleSiteRow>& sites,
                                            std::optional<records::Id> siteId) {
    for (const records::RakkleSiteRow& site : sites) {
        if (siteId == site.id) {
            return {"Rummage through the " + site.name + ":"};
        }
    }
    return {};
}

const std::vector<std::string>& RakkleNoEnergyHeadings() {
    static const std::vector<std::string> texts = {"Crap.",
                                                   "Noooooooo!",
                                                   "Darn, I was on a roll.",
                                                   "Must....get....more....",
                                                   "Shucks.",
                                                   "Oh @#%*!",
                                                   "Can I have an energy drink?",
                                                   "Visit the store, perhaps?",
                                                   "I'll never finish my Demon Sword."};
    return texts;
}

std::vector<std::string> RakkleFoundHeadings(const std::vector<records::TrinkleRecord>& rakkled,
                                             const Pick& pick) {
    std::vector<std::string> texts = kFoundHeadings;
    if (rakkled.empty()) {
        return texts;
    }
    // Each call picks afresh, so the four texts may name different finds. `pick` runs four times,
    // or not at all without finds, since it needs n above 0. Of the sixteen texts then on offer,
    // four name a find.
    auto name = [&] { return lowerCase(rakkled[pick(rakkled.size())].name); };
    texts.push_back("Great. Another " + name());
    texts.push_back("Who invented the " + name() + ", anyway?");
    texts.push_back("Like I need a " + name());
    texts.push_back(name() + "!  YYYEESSSS!");
    return texts;
}

std::set<std::string> MissingComponents(const std::vector<records::TrinkleRecord>& equipped,
                                        const std::vector<records::TrinkleRecord>& stashed,
                                        const json& sets) {
    std::set<std::string> owned;
    for (const auto* items : {&equipped, &stashed}) {
        for (const records::TrinkleRecord& item : *items) {
            // Ids are compared as text on both sides, through idKey; an item without a type id is
            // entered under the key of id 0.
            owned.insert(records::idKey(item.trinkletypeid.value_or(0)));
        }
    }
    std::set<std::string> missing;
    // A range-for over a json text or number would visit that value itself, so anything but an
    // array or object ends here. For an object the loop below visits the values, not the keys.
    if (!sets.is_structured()) {
        return missing;
    }
    for (const json& set : sets) {
        std::vector<std::string> ids;
        for (records::Id id : records::setComponents(set)) {
            ids.push_back(records::idKey(id));
        }
        auto isOwned = [&](const std::string& id) { return owned.contains(id); };
        // With components 3, 5 and 8 and only 5 owned, 3 and 8 are added. With none owned the set
        // is not started and adds nothing, and with all owned nothing is left to add. A component
        // missing from two sets is kept once.
        if (std::any_of(ids.begin(), ids.end(), isOwned)) {
            for (const std::string& id : ids) {
                if (!isOwned(id)) {
                    missing.insert(id);
                }
            }
        }
    }
    return missing;
}

FindMark RakkleFindMark(const records::TrinkleRecord& find, const std::set<std::string>& missing,
                        const std::vector<records::Id>& hasTypeIds) {
    if (!find.trinkletypeid) {
        return FindMark::None;
    }
    // Tested before the trophy list, so a find that is on both gets the workbench mark.
    if (missing.contains(records::idKey(*find.trinkletypeid))) {
        return FindMark::Workbench;
    }
    const bool trophied =
        std::find(hasTypeIds.begin(), hasTypeIds.end(), *find.trinkletypeid) != hasTypeIds.end();
    return trophied ? FindMark::Trophy : FindMark::None;
}

PageGroup rakkle(const PageParams& params) {
    // Runs on every build, including those that go on to fetch or leave.
    NewSelections({kSelectedRakkled, kSelectedEquipped});
    const records::RakkleHeld held = records::readRakkleHeld(user::info);
    const RakkleStep step = RakkleStepFor(*params, held);
    switch (step) {
        case RakkleStep::Search:
            // A failed search reopens this page on its out-of-energy view: a fetch pass would
            // send the player to home first. A reopen while the search is under way waits for it.
            if (user::rakkleTrinkle()) {
                PlayArrivalSound("sounds/Rakkle_RakkleClick.mp3", *params);
            }
            return searching();
        case RakkleStep::FetchSites:
            HoldsFetched(FetchVisit::fetch, [] { user::getRakkleSites(); });
            return searching();
        case RakkleStep::Leave:
            // Leaving still has to return a page, so the bare background is handed back here too.
            LeaveUnfetched();
            return searching();
        // Sites, NoEnergy and Found go on to be drawn. Ready does not come up, because
        // RakkleStepFor is called with `readyView` left false.
        default:
            break;
    }
    auto page = display::newGroup();
    auto content = display::newGroup();
    drawView(*content, step, *params, held);
    FrameListPage(*page, content);
    // The scroll group is the same content that was framed, so the caller gets the scrolling part
    // as well as the whole page.
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
