/*
 * Builds the rakkle page and the travel page from the player's record and the page's params.
 * RakkleStepFor turns the params and the held rakkle data into a step: a search or a leave starts
 * its work and returns a bare background, a find gives two lists with a swap button between them,
 * and the other steps give a veiled notice. The travel page likewise stays a bare background until
 * the sites are in hand, then stacks one block per site.
 */
#include "earlier/rakkle.hpp"

#include <algorithm>
#include <optional>

#include "earlier/frame.hpp"
#include "earlier/list-rows.hpp"
#include "earlier/nav-bar.hpp"
#include "earlier/user-utils.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/panels.hpp"
#include "kit/ranked-rows.hpp"
#include "kit/site-rows.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/record.hpp"
#include "runtime/records/rakkle.hpp"
#include "runtime/records/trinkle.hpp"
#include "runtime/util.hpp"
#include "screens/home.hpp"
#include "screens/rakkle.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

// The finds' frame is sized for this many rows whatever the number of finds; the swap button goes
// by the real count.
constexpr double kFoundRows = 6;
// Each part of a site's block is placed from the block's top, so the offsets in addSite and
// addSiteControl must stay under this height.
constexpr double kSiteHeight = 90;
constexpr double kNoteGap = 6;

struct Overlay {
    const char* title;
    const char* text;
    const char* note;  // null: none
};

constexpr Overlay kReady = {
    "Ready to Rakkle?",
    "Go ahead and hit the Rakkle button.  Or maybe hit Travel to go visit a different rakkle area.",
    "Note: hitting the Rakkle tab down below again will perform a rakkle"};
constexpr Overlay kNoEnergy = {
    "Not Enough Energy",
    "Come back later when you catch your breath. You can also grab an energy drink from the store "
    "to get back in the hunt.",
    nullptr};

// Hands the inserted lines back so that a caller can measure and move them, as overlay does with
// its note.
std::shared_ptr<display::Group> addWrapped(display::Group& group, const char* text, double y) {
    auto lines = util::wrappedText(text, 45, 12, {}, cl_infotext, gameWidth() / 2, "", std::nullopt,
                                   "center");
    lines->setPosition(0, y);
    group.insert(lines);
    return lines;
}

// The note is lifted, when it must be, to stand on the strip, whose top moves with the mode.
std::shared_ptr<display::Group> overlay(const Overlay& view, double stripTop) {
    auto group = display::newGroup();
    auto veil =
        display::newRect(group.get(), 0, 0, gameWidth(), gameHeight() - GameUtils::kNavBarHeight);
    veil->setFillColor({0, 0, 0, 180});
    group->insert(centerText(view.title, 160, gameHeight() / 2 - 30, 24, true, cl_infotext));
    addWrapped(*group, view.text, gameHeight() / 2);
    if (view.note != nullptr) {
        auto note = addWrapped(*group, view.note, gameHeight() - 120);
        // With the note's bottom at 400 and the strip's top at 390, overlap is 400 + 6 - 390 = 16
        // and the note moves up by 16. With the strip at 420 it is -14, which the max turns into
        // 0, so a note that already clears the strip is not pushed down.
        const double overlap = note->contentBounds().yMax + kNoteGap - stripTop;
        note->setY(note->y() - std::max(overlap, 0.0));
    }
    return group;
}

void addTrinkleRows(display::Group& content, double top, const std::vector<json>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A null entry is an empty slot, which still needs a row so that the rows after it keep
        // their places.
        auto row = items[i].is_null()
                       ? ::GameUtils::GetEmptyRow({.height = GameUtils::kListRowHeight})
                       : ::GameUtils::GetItemRow(items[i], {.mode = "swappable"});
        GameUtils::AddListRow(content, row, top, i);
    }
}

void addSwapButton(display::Group& content, double y) {
    auto swap = ::GameUtils::GetButton("^-- Swap --v", 120, 30);
    swap->addEventListener("tap", [](const display::TouchEvent&) {
        user::swapRakkled();
        return true;
    });
    swap->setAnchor(0.5, 0);
    swap->setPosition(gameWidth() / 2, y);
    content.insert(swap);
}

void addFound(display::Group& content) {
    // The kit's rows take the finds as the server sent them.
    const std::vector<json> finds = ::GamePages::ListEntries(records::rakkledRows(user::info));
    double top = GameUtils::AddListHeader(content, "Found Trinkle:");
    GameUtils::AddListFrame(content, top, kFoundRows);
    addTrinkleRows(content, top, finds);
    // With three finds the button stands 10 below the third row; with none, 10 below the list's
    // top.
    const double swapTop = top + GameUtils::kListRowHeight * static_cast<double>(finds.size()) + 10;
    addSwapButton(content, swapTop);
    // 30 is the swap button's height and 15 the gap under it, so a change to the button's height
    // must be made here too.
    top = GameUtils::AddListHeader(content, "Equipped:", swapTop + 30 + 15);
    const std::int64_t slots = user::face().stats.numslots;
    const std::vector<json> equipped = EquippedRows(records::equippedMap(user::info), slots);
    // The frame's row count is kept between 0 and kMostSlots, so an odd slot number in the
    // player's record cannot stretch it without end.
    GameUtils::AddListFrame(content, top,
                            wholeWithin(static_cast<double>(slots), 0, ::GamePages::kMostSlots));
    addTrinkleRows(content, top, equipped);
}

// Holds the sites by reference, so it must not outlive the record that addSites was given.
struct SiteLists {
    const records::RakkleSites& sites;
    std::optional<records::Id> current;
};

void addSiteControl(display::Group& content, const records::RakkleSiteRow& site, double top,
                    const SiteLists& lists) {
    switch (::GameUtils::GetSiteState(site, lists.current, &lists.sites.unlocked)) {
        case ::GameUtils::SiteState::Here:
            content.insert(centerText("You are currently here", 160, top + kSiteHeight - 20, 12,
                                      false, cl_green));
            return;
        case ::GameUtils::SiteState::Open: {
            auto travel = ::GameUtils::GetButton("Travel", 80, 25, {.color = "cool"});
            // The id is copied into the handler, which outlives the site reference it came from.
            travel->addEventListener("tap", [id = site.id](const display::TouchEvent&) {
                user::rakkleFly(json(id));
                return true;
            });
            travel->setAnchor(0.5, 0.5);
            travel->setPosition(gameWidth() / 2, top + 48);
            content.insert(travel);
            return;
        }
        case ::GameUtils::SiteState::Locked: {
            auto lines =
                util::wrappedText(SiteRequirement(site.trinkles, lists.sites.trinkletypehash), 50,
                                  12, {}, cl_infotext, scale320(20));
            lines->setPosition(0, top + 30);
            content.insert(lines);
            return;
        }
    }
}

void addSite(display::Group& content, const records::RakkleSiteRow& site, double top,
             const SiteLists& lists) {
    content.insert(leftText(site.name, 20, top + 10, 16, true, {}, 200));
    content.insert(leftText(site.description, 20, top + 24, 12, true, cl_infotext, 280));
    content.insert(rightText("For level " + ::GameUtils::SiteLevelText(site) + "+", 300, top + 10,
                             12, true, cl_infotext));
    addSiteControl(content, site, top, lists);
}

void addSites(display::Group& content, const records::RakkleSites& read) {
    const std::vector<records::RakkleSiteRow>& sites = read.sites;
    content.insert(
        centerText("Jump to another area to rakkle new trinkle:", 160, 12, 13, true, {}, 290));
    const double top = 12 + 25;
    // Three sites give a frame from 37 to 307 with dividers at 127 and 217; the last site gets
    // none, as the frame's lower edge closes it.
    auto frame = display::newRect(&content, scale320(10), top, gameWidth() - scale320(20),
                                  kSiteHeight * static_cast<double>(sites.size()));
    frame->setFillColor({0, 0, 0, 0});
    frame->setStrokeWidth(2);
    frame->setStrokeColor(cl_rowstroke.color());
    const SiteLists lists{read, user::face().stats.siteid};
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const double blockTop = top + kSiteHeight * static_cast<double>(i);
        addSite(content, sites[i], blockTop, lists);
        if (i + 1 < sites.size()) {
            content.insert(::GameUtils::GetBreak(scale320(10), blockTop + kSiteHeight,
                                                 gameWidth() - scale320(20)));
        }
    }
}

}  // namespace

// A type id that the map lacks is skipped. The comma depends on whether a name is already written,
// not on the index: for ids 4, 9, 7 where the map names just 9 "Hat" and 7 "Cup", the result is
// "Requires: Hat, Cup in your Trophy Case", with no leading comma.
std::string SiteRequirement(const std::vector<records::Id>& trinkles,
                            const std::map<records::Id, std::string>& typeHash) {
    std::string names;
    for (records::Id typeId : trinkles) {
        auto type = typeHash.find(typeId);
        if (type == typeHash.end()) {
            continue;
        }
        names += (names.empty() ? "" : ", ") + type->second;
    }
    return names.empty() ? "Requires: --- nothing ---"
                         : "Requires: " + names + " in your Trophy Case";
}

PageGroup ShowRakkleTravelPage(const PageParams& params) {
    // The fetch goes in as a callback carrying this page's name. A false result ends the build
    // with a bare background, so no list is laid out before the sites are there.
    if (!::GamePages::HoldsFetched(::GamePages::RakkleSitesVisit(*params),
                                   [] { user::getRakkleSites("rakkle_travel"); })) {
        return GameUtils::BackgroundPage();
    }
    auto page = display::newGroup();
    auto content = display::newGroup();
    addSites(*content, records::readRakkleSites(*params).valueOr());
    GameUtils::ListScreen screen = GameUtils::UnderStrip(130);
    screen.strips = {UserUtils::GetRakkleSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

// Filters first and pads after, so a trinkle kept elsewhere takes up no slot. With numslots 4 and
// two worn trinkles the result is two items and two nulls. A null or plain value in place of the
// map leaves nothing worn, and the rows are then all empty slots.
std::vector<json> EquippedRows(const json& equipped, const json& numslots) {
    json worn = json::object();
    if (equipped.is_structured()) {
        for (const auto& [key, item] : equipped.items()) {
            if (records::readTrinkle(item).valueOr().location == "equipped") {
                worn[key] = item;
            }
        }
    }
    return ::GamePages::HomeRows(worn, numslots);
}

// Each build starts new selections for the swap before it chooses the step, so picks from an
// earlier list are not carried into a later one.
PageGroup ShowRakklePage(const PageParams& params) {
    ::GamePages::NewSelections({::GamePages::kSelectedRakkled, ::GamePages::kSelectedEquipped});
    const auto step =
        ::GamePages::RakkleStepFor(*params, records::readRakkleHeld(user::info), true);
    if (step == ::GamePages::RakkleStep::Search || step == ::GamePages::RakkleStep::Leave) {
        // As on the live page, a failed search reopens this page itself: no fetch pass.
        if (step == ::GamePages::RakkleStep::Search) {
            ::GamePages::PlayArrivalSound("sounds/rakkle.mp3", *params);
            user::rakkleTrinkle();
        } else {
            ::GamePages::LeaveUnfetched();
        }
        // This background only stands in until the next page comes, so the tutorial is kept off
        // it.
        PageGroup background = GameUtils::BackgroundPage();
        background._tutorial_not_allowed = true;
        return background;
    }
    auto page = display::newGroup();
    if (step != ::GamePages::RakkleStep::Found) {
        // The strip is built before the overlay, which needs its top edge, but goes into the page
        // last so that the veil does not cover it. The top bar is put above the veil in the same
        // way.
        auto strip = UserUtils::GetRakkleSubnav();
        page->insert(::GameUtils::GetBG());
        page->insert(overlay(step == ::GamePages::RakkleStep::Ready ? kReady : kNoEnergy,
                             strip->contentBounds().yMin));
        page->insert(::GameUtils::GetTopBar());
        page->insert(strip);
        return {.group = page};
    }
    auto content = display::newGroup();
    addFound(*content);
    GameUtils::ListScreen screen = GameUtils::UnderStrip(130);
    screen.strips = {UserUtils::GetRakkleSubnav()};
    GameUtils::FrameListScreen(*page, content, screen);
    return {.group = page, .scroll_group = content};
}

}  // namespace earlier::GamePages
