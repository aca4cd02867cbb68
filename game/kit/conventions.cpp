/*
 * Gives screens their shared parts: rows, headings and buttons for a content group, the frame
 * around a list, and the choice between fetching, showing and leaving. A page that needs server
 * data asks HoldsFetched first, which starts the fetch or changes the page itself; only a true
 * result lets the page draw its data. FrameListPage puts a panel behind content that is not empty
 * and keeps it as a ref on that content, so RefitListPanel can replace it once rows are added. The
 * two menu row helpers take y by reference and move it on, so successive calls stack downwards.
 */
#include "kit/conventions.hpp"

#include <algorithm>

#include "engine/timer.hpp"
#include "kit/buttons.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "kit/menu-rows.hpp"
#include "kit/menubar.hpp"
#include "kit/table-list.hpp"
#include "lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/trinkle.hpp"
#include "runtime/server/trinkle-gen-utils.hpp"

#include <random>

namespace GamePages {
namespace {

namespace display = engine::display;

// One arrow and its lit twin, turned to point up (left) or down (right).
void addArrow(display::Group& control, const std::string& side, double x) {
    const std::string stem = "images/menu_pages/swap_arrow_" + side;
    auto arrow = scaleHeightTo(display::newImage(&control, stem + ".png"), scale320(16));
    auto lit = scaleHeightTo(display::newImage(&control, stem + "_on.png"), scale320(16));
    // The twins share rotation and place, so the lit one, drawn second, covers the plain one when
    // its alpha is raised through the ref.
    for (const auto& image : {arrow, lit}) {
        image->setRotation(90);
        image->setPosition(x, 0);
    }
    lit->setAlpha(0);
    control.setRef(side + "_highlight", lit);
}

}  // namespace

void DeferTap(const std::string& name, std::function<void()> work) {
    // The timer's lambda owns the work, so whatever the work captured by value outlives the tap
    // handler that called this.
    globalRegistry.page_timers.set(
        name, engine::timer::performWithDelay(
                  1, [work = std::move(work)](const engine::timer::TimerEvent&) { work(); }));
}

// The group's origin is the middle of the panel, so placing the control places its centre. In
// design units the arrows sit at -40 + 12 = -28 and 40 - 12 = 28, with the label at 0 between
// them.
std::shared_ptr<display::Group> GetSwapGroup(TapAction onSwap) {
    auto control = newPressable();
    double width = scale320(80), height = scale320(26);
    auto panel =
        display::newRoundedRect(control.get(), -width / 2, -height / 2, width, height, scale320(6));
    panel->setFillColor({20, 16, 12, 220});
    control->setRef("main_image", panel);
    // The pressed panel goes in before the arrows and the label, so they stay visible on top of it
    // while it shows.
    auto pressed =
        display::newRoundedRect(control.get(), -width / 2, -height / 2, width, height, scale320(6));
    pressed->setFillColor({60, 50, 35, 220});
    pressed->setAlpha(0);
    control->setRef("active_mask", pressed);
    addArrow(*control, "left", -width / 2 + scale320(12));
    addArrow(*control, "right", width / 2 - scale320(12));
    control->insert(centerText("Swap", 0, 0, 13, true, cl_infotext));
    buttonize(control, std::move(onSwap));
    SetSwapGroup(control);
    return control;
}

std::shared_ptr<Pressable> AddImageButton(display::Group& content, const std::string& image,
                                          double width, double x, double y, TapAction tap,
                                          double anchorX) {
    auto button = GameUtils::GetButtonizedButton(image, std::move(tap), {.width = width});
    // The button is anchored at its top left, so the anchor is worked out by hand: 100 wide at a
    // scaled x of 160 with anchorX 0.5, it spans 110 to 210. Only x is scaled; y is already in
    // content units.
    button->setPosition(scale320(x) - button->contentWidth() * anchorX, y);
    content.insert(button);
    return button;
}

std::shared_ptr<display::Image> AddWideImage(display::Group& content, const std::string& path,
                                             double width, double y) {
    auto image = scaleWidthTo(display::newImage(&content, path), scale320(width));
    image->setAnchor(0.5, 0);
    image->setPosition(gameWidth() / 2, y);
    return image;
}

double RowHeight() {
    return num(field(game_config, "nug_height_small"));
}

std::size_t RandomPick(std::size_t n) {
    // The generator is seeded once and shared by later calls. With n of 3 the results are 0 to 2;
    // n of 0 would wrap n - 1 round to the largest size and give a useless index.
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
}

namespace {

// A first visit fetches even when data is already held. On a reopen, held data wins over
// backtracking, and a reopen that lacks data without backtracking leaves, which stops a bad reply
// from causing an endless round of fetch and reopen.
FetchVisit visitFor(bool reopened, const nlohmann::json& params, bool holdsData) {
    if (!reopened) {
        return FetchVisit::fetch;
    }
    if (holdsData) {
        return FetchVisit::show;
    }
    return isSet(field(params, "backtracking")) ? FetchVisit::fetch : FetchVisit::leave;
}

}  // namespace

FetchVisit FetchFirstVisit(const nlohmann::json& params, bool holdsData) {
    return visitFor(isSet(field(params, "api_call")), params, holdsData);
}

FetchVisit FetchFirstVisit(const nlohmann::json& params, std::string_view mark, bool holdsData) {
    // Only null counts as absent here, so a mark holding an empty list still reads as a reopen; a
    // reply with no entries does not start another fetch.
    return visitFor(!field(params, mark).is_null(), params, holdsData);
}

void LeaveUnfetched(const std::string& parent) {
    ShowElsewhere(parent, field(invalid_response(), "error"));
}

bool HoldsFetched(const nlohmann::json& params, bool holdsData, const std::function<void()>& fetch,
                  const std::string& parent) {
    return HoldsFetched(FetchFirstVisit(params, holdsData), fetch, parent);
}

bool HoldsFetched(FetchVisit visit, const std::function<void()>& fetch, const std::string& parent) {
    switch (visit) {
        case FetchVisit::fetch:
            // The parent is marked before the fetch starts, so it is already known if the fetch
            // fails at once.
            MarkFetchPass(parent);
            fetch();
            return false;
        case FetchVisit::leave:
            LeaveUnfetched(parent);
            return false;
        case FetchVisit::show:
            break;
    }
    return true;
}

void PlayArrivalSound(const std::string& sound, const nlohmann::json& params) {
    if (!isSet(field(params, "backtracking"))) {
        playSound(sound);
    }
}

namespace {

constexpr const char* kListPanel = "list_panel";

// How far the content reaches below its top.
double contentReach(const display::Group& content) {
    // Subtracting the content's own origin makes the result independent of where the list stands:
    // an origin at 50 and a lowest edge at 450 give 400.
    return content.contentBounds().yMax - content.localToContent(0, 0)[1];
}

// The framed panel at the back of the content, height high below its top.
void putListPanel(display::Group& content, double height) {
    auto panel = GameUtils::GetItemsBG(height);
    // Index 0 puts the panel behind rows that are already there.
    content.insert(0, panel);
    panel->setPosition(5, 0);
    content.setRef(kListPanel, panel);
}

}  // namespace

void RefitListPanel(display::Group& content) {
    auto panel = content.ref(kListPanel);
    // Content that was empty when framed has no panel either, so it also returns here.
    if (!panel) {
        return;
    }
    // The old panel has to go before measuring, or its own height would count and the new one
    // could never be shorter. The new height is always measured, even where framing used a fixed
    // panel_height.
    panel->removeSelf();
    putListPanel(content, contentReach(content));
}

double ListTop() {
    return num(field(gen_config, "scroll_offset"));
}

std::shared_ptr<display::Group> FrameListPage(display::Group& page,
                                              const std::shared_ptr<display::Group>& content,
                                              const ListFrameOptions& options) {
    // The order of the inserts is the drawing order: the bars come after the list so that rows
    // scrolling past its ends pass beneath them.
    page.insert(GameUtils::GetBG());
    if (options.veil) {
        page.insert(options.veil);
    }
    // A panel around nothing would float over the empty-state veil.
    if (content->numChildren() > 0) {
        // The panel is added before tableList receives the content, so the cell already includes
        // it.
        putListPanel(*content, options.panel_height.value_or(contentReach(*content)));
    }
    auto list =
        tableList({{{"content", content}}}, {.padding = 0, .top = 0, .bottom = options.bottom});
    list->setPosition(0, ListTop());
    page.insert(list);
    content->setRef("scroll_table", list);
    page.insert(GameUtils::GetTopBar(options.topbar));
    if (options.subnav) {
        page.insert(options.subnav);
    }
    page.insert(GameUtils::GetButtonBar());
    return list;
}

PageGroup BackgroundPage() {
    auto page = display::newGroup();
    page->insert(GameUtils::GetBG());
    return {.group = page};
}

PageGroup FramedOrFetching(const std::shared_ptr<display::Group>& content) {
    // Null means there is nothing to show yet; a group without children is still framed, as a
    // finished but empty page.
    if (!content) {
        return BackgroundPage();
    }
    auto page = display::newGroup();
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

std::string CountedLabel(const std::string& label, int count) {
    // A count of 3 turns "Items" into "Items (3)"; zero and negative counts leave the label bare.
    return count > 0 ? label + " (" + std::to_string(count) + ")" : label;
}

void AddSmallMenuRow(display::Group& content, double& y, const std::string& label,
                     const std::string& page, const nlohmann::json& params) {
    auto row =
        GameUtils::GetActionNugSmall(label, "", {.tap = [page, params](const auto&) {
                                         ChangePage(page, std::make_shared<nlohmann::json>(params));
                                     }});
    row->setPosition(scale320(15), y);
    content.insert(row);
    y += num(field(game_config, "nug_height_small"));
}

void AddTextButton(display::Group& content, const std::string& label, const std::string& colour,
                   double x, double y, double width, std::function<void()> action, double height) {
    auto button = GameUtils::GetButton(label, width, height, {.color = colour});
    button->setAnchor(0.5, 0);
    button->setPosition(scale320(x), y);
    button->addEventListener("tap", [action = std::move(action)](const display::TouchEvent&) {
        // Returning true marks the tap as handled, so it does not go on to objects beneath the
        // button.
        action();
        return true;
    });
    content.insert(button);
}

void AddNamedHeading(display::Group& content, double y, const std::string& heading, double size,
                     const std::string& name, const ColorTriple& colour, double width) {
    auto shown = leftText(heading, 15, y, size, true, cl_infotext);
    content.insert(shown);
    // The heading is measured once drawn and converted to design units to place the name. With a
    // width of 290, a heading of 100 puts the name at 115 with 190 left; a heading of 270 leaves
    // 20, which is raised to 40.
    const double after = scale320(shown->contentWidth(), true);
    content.insert(
        leftText(name, 15 + after, y, size, true, colour, std::max(width - after, 40.0)));
}

void AddMenuRow(display::Group& content, double& y, const std::string& title,
                const std::string& subtitle, const std::string& icon, TapAction tap) {
    auto row = GameUtils::GetActionNug(title, subtitle, {.icon = icon, .tap = std::move(tap)});
    // Centring uses the finished row's own width, so it has to be built first.
    row->setPosition((gameWidth() - row->contentWidth()) / 2, y);
    content.insert(row);
    y += num(field(game_config, "nug_height_full_snug"));
}

bool HasText(const nlohmann::json& value) {
    // An empty string is not given, but "0" is, since only the length of a text matters.
    return value.is_string() ? !value.get<std::string>().empty() : isSet(value);
}

std::shared_ptr<display::Group> ListenedTrinkleRow(const nlohmann::json& trinkle,
                                                   std::string_view selection) {
    auto row = GameUtils::GetItemRow(trinkle);
    // The listener belongs to the row, so a shared pointer captured in it would keep the row alive
    // for good.
    std::weak_ptr<display::Group> held = row;
    const records::Read<records::TrinkleRecord> read = records::readTrinkle(trinkle);
    // A trinkle that cannot be read leaves the id null, yet its row is still built and can open
    // the detail.
    const nlohmann::json id = read ? nlohmann::json(read->id) : nlohmann::json();
    // The selection name is copied into a string, because the view may not outlast this call while
    // the listener does.
    row->addEventListener("tap", [held, trinkle, id, selection = std::string(selection)](
                                     const display::TouchEvent& event) {
        // On a screen 320 wide, x above 275 opens the detail; exactly 275 still toggles.
        if (event.x > gameWidth() - 45) {
            ChangePage("trinkle_detail",
                       std::make_shared<nlohmann::json>(nlohmann::json{{"item", trinkle}}));
            return true;
        }
        if (selection.empty()) {
            return true;
        }
        auto shown = std::dynamic_pointer_cast<GameUtils::ItemRow>(held.lock());
        // The toggle runs even if the row is gone; its result is the new state, which decides the
        // look below.
        const bool on = ToggleSelection(selection, id);
        if (shown) {
            on ? shown->activate() : shown->deactivate();
        }
        return true;
    });
    return row;
}

void ShowElsewhere(const std::string& page, const nlohmann::json& error) {
    // The page changes first, so the error appears over the page arrived at and not over the one
    // being left.
    ChangePage(page);
    GameUtils::ShowError(error);
}

}  // namespace GamePages
