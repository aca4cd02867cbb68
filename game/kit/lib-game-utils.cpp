/*
 * Draws what lies over a page: modals, error boxes, sliding notices, the loading indicator, the
 * splash picture, the black aprons around the game area and the info ribbon.
 * RegisterOverlayDrawers hands the file-local drawers to SetOverlayDrawers, and the other
 * functions are called directly. Modals, notices and the ribbon are tracked through shared slots
 * in the registry and page variables, so each builder has to consider what is already on show.
 * Layout follows one pattern: texts are created first, measured, and the box around them is sized
 * afterwards. Listeners that return true keep touches from the page below.
 */
#include "lib-game-utils.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "chat.hpp"
#include "engine/guard.hpp"
#include "engine/scroll_view.hpp"
#include "engine/timer.hpp"
#include "engine/transition.hpp"
#include "kit/tableView.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"

namespace GameUtils {
namespace {

// The list view a list group holds first, or null.
std::shared_ptr<tableView::List> listView(const std::shared_ptr<engine::display::Group>& group) {
    // The cast gives null when the first child is some other kind of object, so the caller needs
    // just one null test.
    return group ? std::dynamic_pointer_cast<tableView::List>(group->child(0)) : nullptr;
}

namespace display = engine::display;
namespace transition = engine::transition;
using display::Group;
using GroupPtr = std::shared_ptr<Group>;

constexpr double kErrorBoxWidth = 250;
constexpr double kErrorBoxHeight = 120;
constexpr double kErrorBoxTop = 100;
constexpr double kNoticeDelayMs = 1400;
constexpr double kNoticeSlideMs = 300;
constexpr double kNoticeFadeMs = 300;
constexpr double kNoticeRoom = 40;  // of the banner's height, above and below its texts
constexpr double kSinglePanelMax = 300;
constexpr double kScrollRoom = 120;
constexpr double kCloseInset = 4;
constexpr double kBarHeight = 45;  // the top bar's and the menu bar's

// Returning true ends the event here, so nothing beneath the object receives it.
bool swallow(const display::TouchEvent&) {
    return true;
}

// Falls back to 15 when the config has no usable number.
double closeButtonSize() {
    return num(field(gen_config, "close_button_size"), 15);
}

// Design units of a content length, for the text functions that scale what they are given.
double design(double content) {
    return scale320(content, true);
}

// Puts the button's top right corner a little inside the corner at (right, top); its tap runs
// onclose, then closes the modal.
std::shared_ptr<display::Image> withCloseTap(std::shared_ptr<display::Image> button, double right,
                                             double top, std::function<void()> onclose) {
    // onclose runs while the modal is still up, so it can still read from it; KillModal follows
    // even when onclose is empty.
    button->setAnchor(1, 0);
    button->setPosition(right - kCloseInset, top + kCloseInset);
    button->addEventListener("tap", [onclose = std::move(onclose)](const display::TouchEvent&) {
        if (onclose) {
            onclose();
        }
        KillModal();
        return true;
    });
    return button;
}

// params.height is read without a test and must be set by the caller. It is a minimum: a longer
// message makes the box grow.
GroupPtr buildErrorBox(const std::string& message, const NoticeParams& params) {
    auto group = display::newGroup();
    group->insert(GetOverlayBg({.light = true}));
    double centre = gameWidth() / 2;
    double left = centre - kErrorBoxWidth / 2;
    // A first size only. The texts have to exist before the needed height is known, and the box
    // has to be inserted before them to lie behind them.
    auto box =
        display::newRoundedRect(group.get(), left, kErrorBoxTop, kErrorBoxWidth, *params.height, 4);
    box->setFillColor({0, 0, 0, 242});
    box->setStrokeColor({60, 50, 40, 100});
    box->setStrokeWidth(2);
    // A tap on the box must not reach the overlay, which would close it.
    box->addEventListener("tap", swallow);
    auto close =
        withCloseTap(closeButton(closeButtonSize()), left + kErrorBoxWidth, kErrorBoxTop, nullptr);
    group->insert(close);

    std::shared_ptr<display::Text> title;
    if (params.title) {
        title = centerText(*params.title, design(centre), 0, 15, true, cl_noticetitle);
        group->insert(title);
    }
    auto text = util::wrappedText(message, 35, 12, std::nullopt, cl_badthings, centre, "",
                                  std::nullopt, "center");
    group->insert(text);
    double titleHeight = title ? title->contentHeight() : 0;
    double needed = close->contentHeight() + titleHeight + text->contentHeight();
    // With a height of 120, a close button of 20, a title of 18 and a text of 40, 78 is needed and
    // 42 is spare. The title then begins at 100 + 20 + 21 = 141 and the text at 159, ending at
    // 199, again 21 above the box's foot at 220.
    double height = std::max(*params.height, needed);
    box->setSize(kErrorBoxWidth, height);
    // The box is positioned by its middle, so the new height needs a new y to keep the top edge at
    // kErrorBoxTop.
    box->setPosition(centre, kErrorBoxTop + height / 2);
    // The texts sit in the middle of the room under the close button.
    double y = kErrorBoxTop + close->contentHeight() + (height - needed) / 2;
    if (title) {
        // The title is placed by its middle and the message by its top, hence the half height in
        // this line alone.
        title->setY(y + titleHeight / 2);
    }
    text->setY(y + titleHeight);
    return group;
}

// A notice on show. Its own close runs once: a touch during the slide-in cancels both
// transitions, so the end of the fade-out cannot close it again.
struct Notice {
    // A handle and not a shared pointer: the group's listeners own the Notice, so owning the group
    // back would keep both alive for ever.
    display::Handle<Group> group;
    transition::TransitionHandle transition_in, transition_out;
    std::function<void()> onClose;
    bool closed = false;
};

void closeNotice(const std::shared_ptr<Notice>& notice) {
    if (notice->closed) {
        return;
    }
    // Set before anything else happens, so a second call that comes out of onClose or a cancelled
    // transition returns at once.
    notice->closed = true;
    transition::cancel(notice->transition_in);
    transition::cancel(notice->transition_out);
    if (notice->onClose) {
        // A failing onClose must still let the notice go.
        engine::guarded(notice->onClose);
    }
    // Only the notice itself: the slot may hold a modal opened since.
    auto group = notice->group.lock();
    if (group && group == globalRegistry.modal.lock()) {
        KillModal();
    } else {
        killGroup(group);
    }
}

// Moves the object so that its bounds are centred on x with their top at y.
void placeTopCentre(display::Object& object, double x, double y) {
    auto b = object.contentBounds();
    object.setPosition(object.x() + x - (b.xMin + b.xMax) / 2, object.y() + y - b.yMin);
}

// params.width and params.delay are read without a test, so the caller must have filled them. y
// runs down the banner as parts are added: from 20, a title of 18 and a text of 30 lead to 68, and
// the banner becomes 88 high.
GroupPtr buildNotice(const std::string& message, const NoticeParams& params) {
    auto notice = std::make_shared<Notice>();
    notice->onClose = params.onClose;
    auto group = display::newGroup();
    notice->group = group;
    double width = gameWidth();
    double column = (width - *params.width) / 2;
    double y = kNoticeRoom / 2;
    if (params.title) {
        auto title = leftText(*params.title, design(column), 0, 15, false, cl_black);
        title->setY(y + title->contentHeight() / 2);
        group->insert(title);
        y += title->contentHeight();
    }
    auto text = util::wrappedText(message, 45, 12, std::nullopt, cl_black, column);
    text->setY(y);
    group->insert(text);
    y += text->contentHeight();
    // The extra group belongs to someone else and may be gone by now; the notice is then built
    // without it. Otherwise it moves into the notice and is made visible.
    if (auto extra = params.display_group.lock()) {
        group->insert(extra);
        extra->setVisible(true);
        placeTopCentre(*extra, width / 2, y + 10);
        y += 10 + extra->contentHeight();
    }
    double bannerHeight = y + kNoticeRoom / 2;
    // The background can be made only now that the height is known, so it is inserted at index 0
    // to lie behind the texts.
    group->insert(0, GetNoticeBg(width, bannerHeight, [notice] { closeNotice(notice); }));
    group->toFront();
    // The chat strip would cover the banner. Every end of a notice (its fade, a touch, a page
    // change, a closed modal) destroys its group, so the strip comes back from there.
    Chat::toggle_indicators(false);
    group->onDestroy([] { Chat::toggle_indicators(true); });

    // Starts exactly its own height above the screen, so nothing shows before the slide.
    group->setY(-bannerHeight);
    notice->transition_in = transition::to(group, {.y = 0, .time = kNoticeSlideMs});
    // Both transitions start now, so the delay includes the slide-in. With a delay of 1400 ms the
    // notice stands still for 1100 ms, fades for 300 and closes after 1700.
    notice->transition_out =
        transition::to(group, {.alpha = 0,
                               .time = kNoticeFadeMs,
                               .delay = *params.delay,
                               .onComplete = [notice](display::Object&) { closeNotice(notice); }});
    return group;
}

// The picture scaled to width (its height in proportion), its top left corner at (0, top).
std::shared_ptr<display::Image> imageToWidth(Group* parent, const std::string& path, double width,
                                             double top) {
    auto image = display::newImage(parent, path);
    scaleWidthTo(*image, width);
    image->setAnchor(0, 0);
    image->setPosition(0, top);
    return image;
}

// The picture stretched to width by height, its top left corner at (0, top).
std::shared_ptr<display::Image> imageToSize(Group* parent, const std::string& path, double width,
                                            double height, double top) {
    auto image = display::newImage(parent, path);
    scaleTo(*image, width, height);
    image->setAnchor(0, 0);
    image->setPosition(0, top);
    return image;
}

// The three slices of a panel taller than the single picture: top, a stretched middle, bottom.
GroupPtr slicedPanel(double width, double height) {
    auto panel = display::newGroup();
    auto top = imageToWidth(panel.get(), "images/menu_pages/pop_up_top.png", width, 0);
    double topHeight = top->contentHeight();
    double midHeight = std::max(height - 2 * topHeight, 0.0);
    imageToSize(panel.get(), "images/menu_pages/pop_up_mid.png", width, midHeight, topHeight);
    imageToWidth(panel.get(), "images/menu_pages/pop_up_bottom.png", width, topHeight + midHeight);
    return panel;
}

GroupPtr buildIndicator() {
    auto group = display::newGroup();
    double width = gameWidth(), height = gameHeight();
    // Has no listener of its own: it darkens the bars too, yet touches on them still get through.
    auto dim = display::newRect(group.get(), 0, 0, width, height);
    dim->setFillColor({0, 0, 0, 140});
    if (globalRegistry.current_page_name == "splash") {
        // The loading picture stays undimmed.
        dim->setAlpha(0.01);
    }
    group->insert(GetScreenAprons());
    // The top bar and the menu bar stay live above and below it.
    auto blocker = display::newRect(group.get(), 0, kBarHeight, width, height - 2 * kBarHeight);
    blocker->setFillColor({0, 0, 0, 0});
    blocker->addEventListener("touch", swallow);
    blocker->addEventListener("tap", swallow);
    // 30 frames in 1200 ms, so 40 ms for each. The anchor is at the top edge, which makes the
    // spinner hang below the middle of the screen.
    auto spinner =
        display::newSprite(group.get(), "images/sprites/loading_spinner.png", 200, 200, 30,
                           {{.name = "spin", .start = 0, .count = 30, .time = 1200}});
    scaleWidthTo(*spinner, scale320(130));
    spinner->setAnchor(0.5, 0);
    spinner->setPosition(width / 2, height / 2);
    spinner->setSequence("spin");
    spinner->play();
    return group;
}

// The result tells whether a list was found, not whether it moved.
bool scrollList(const GroupPtr& listGroup, double position) {
    auto list = listView(listGroup);
    if (list) {
        list->scrollTo(position, 0);
    }
    return list != nullptr;
}

}  // namespace

// The drawers are in the unnamed namespace and reach other code through this table alone.
// noticeWidth is a function, so it gives the game width at the time of asking.
void RegisterOverlayDrawers() {
    SetOverlayDrawers({.errorBox = buildErrorBox,
                       .notice = buildNotice,
                       .indicator = buildIndicator,
                       .scrollList = scrollList,
                       .noticeWidth = [] { return gameWidth() - 40; }});
}

// Builds overlay, panel, title and close button in that order, so each lies over the one before.
// opts.content is used for a scrollable modal only; otherwise the caller inserts its content into
// the returned group, as ShowDescriptionModal does.
std::shared_ptr<Group> InitModal(double width, double height, ModalOptions opts) {
    double top = scale320(opts.modal_y);
    // A notice still up would otherwise stay on the stage, and its fade-out would later close
    // this modal.
    if (globalRegistry.modal_kind == ModalKind::notice) {
        KillModal();
    }
    auto group = display::newGroup();
    // The overlay and the close button share the same onclose, so the hook runs whichever way the
    // player closes. The overlay spans the whole stage when the modal is centred on it.
    group->insert(GetOverlayBg({.onclose = opts.onclose,
                                .truefullscreen = opts.truecenter,
                                .cancel_bg_close = opts.cancel_bg_close}));
    double centre = (opts.truecenter ? display::stage().contentWidth() : gameWidth()) / 2;
    auto panel = GetModalBg(width, height, opts.scrollable);
    panel->setPosition(centre, top);
    std::vector<display::ObjectPtr> parts{panel, centerText(opts.title.value_or(""), design(centre),
                                                            top + 20, 14, true, cl_itemtitle, 180)};
    if (opts.close) {
        parts.push_back(
            withCloseTap(closeButton(closeButtonSize(), "images/menu_pages/menu_popup_close.png"),
                         centre + width / 2, top, opts.onclose));
    }
    if (opts.scrollable) {
        auto view = display::newScrollView(
            group.get(), 0, 0,
            {.width = gameWidth(), .height = gameHeight(), .bottomPadding = kScrollRoom});
        // The panel and title go into the scroll view with the content, so everything moves
        // together; only the overlay stays fixed.
        for (const auto& part : parts) {
            view->content()->insert(part);
        }
        for (const auto& object : opts.content) {
            view->content()->insert(object);
        }
    } else {
        for (const auto& part : parts) {
            group->insert(part);
        }
    }
    // Last, so that the group is complete when it is admitted as the modal.
    AdmitModal(group);
    return group;
}

std::shared_ptr<display::Rect> GetOverlayBg(const OverlayOptions& opts) {
    double width = opts.truefullscreen ? display::stage().contentWidth() : gameWidth();
    auto overlay = display::newRect(nullptr, 0, 0, width, gameHeight() + 40);
    overlay->setFillColor({0, 0, 0, opts.light ? std::uint8_t{160} : std::uint8_t{200}});
    overlay->addEventListener("touch", swallow);
    // The options are copied into the listener because opts is a reference that ends with this
    // call. While lock_close is set a tap is swallowed without effect; with cancel_bg_close,
    // onclose still runs but the modal stays.
    overlay->addEventListener("tap", [onclose = opts.onclose, keep = opts.cancel_bg_close,
                                      close = opts.close](const display::TouchEvent&) {
        if (globalRegistry.lock_close) {
            return true;
        }
        if (onclose) {
            onclose();
        }
        if (!keep) {
            close ? close() : KillModal();
        }
        return true;
    });
    return overlay;
}

// Up to and including 300 one picture is stretched to the size; above that the slices keep the top
// and bottom undistorted.
display::ObjectPtr GetModalBg(double width, double height, bool scrollable) {
    display::ObjectPtr panel;
    if (height <= kSinglePanelMax) {
        panel = display::newImageRect(nullptr, "images/menu_pages/pop_up_blank.png", width, height);
    } else {
        panel = slicedPanel(width, height);
    }
    panel->setAnchor(0.5, 0);
    panel->addEventListener("tap", swallow);
    // A scrollable panel lets touches through, so that a drag starting on it can still scroll the
    // view it sits in.
    if (!scrollable) {
        panel->addEventListener("touch", swallow);
    }
    return panel;
}

// The bottom picture is made first because its height decides the middle's: for 88 with a bottom
// of 30, the middle is 58 high and the bottom moves to 58.
GroupPtr GetNoticeBg(double width, double height, std::function<void()> action) {
    auto banner = display::newGroup();
    auto bottom = imageToWidth(banner.get(), "images/menu_pages/notice_bottom.png", width, 0);
    double midHeight = std::max(height - bottom->contentHeight(), 0.0);
    bottom->setY(midHeight);
    banner->insert(0,
                   imageToSize(nullptr, "images/menu_pages/notice_mid.png", width, midHeight, 0));
    auto run = [action = std::move(action)](const display::TouchEvent&) {
        if (action) {
            action();
        }
        return true;
    };
    // One press can bring both a touch and a tap, so the action must bear being called twice;
    // closeNotice does so through its closed flag.
    banner->addEventListener("touch", run);
    banner->addEventListener("tap", run);
    return banner;
}

GroupPtr ShowDescriptionModal(const std::string& title, const std::string& text) {
    double width = gameWidth() / 1.2;
    double left = (gameWidth() - width) / 2;
    auto body = util::wrappedText(text, 46, 11, std::nullopt, cl_itemdesc, left + 15);
    ModalOptions opts{.title = title};
    double height = gameHeight() / 2.8;
    // A body of 150 gives a panel of 230, with the text starting 35 below its top and 45 left
    // under it. A body above 220 takes the panel past 300 and so to the sliced picture.
    if (body->contentHeight() > 100) {
        height = body->contentHeight() + 80;
        // modal_y is in design units and InitModal scales it, so the wanted 100 content units are
        // converted here.
        opts.modal_y = design(100);
    }
    auto modal = InitModal(width, height, opts);
    body->setY(scale320(opts.modal_y) + 35);
    modal->insert(body);
    return modal;
}

void SetSplash(bool show, const std::string& text) {
    // The old splash goes in either case, so a second call with a new text replaces the first
    // instead of lying over it.
    killGroup(globalRegistry.splash_group.lock());
    globalRegistry.splash_group.reset();
    if (!show) {
        ToggleActivityIndicator(false);
        return;
    }
    auto splash = display::newGroup();
    auto picture = display::newImage(splash.get(), "images/loading_bg.png");
    scaleWidthTo(*picture, gameWidth());
    picture->setAnchor(0, 0);
    picture->setPosition(0, 0);
    splash->insert(centerText(text, design(gameWidth() / 2), gameHeight() / 2, 15, true, cl_black));
    globalRegistry.splash_group = splash;
}

// Each band holds left, top, width and height. The bands start at the edges of the game area and
// run outwards, covering what slides or hangs out of it.
GroupPtr GetScreenAprons() {
    double width = gameWidth(), height = gameHeight();
    // On every device the band below starts at the game area's foot: the menu bar reaches it.
    return GetApronBands({{0, -100, width, 100},
                          {0, height, display::stage().contentWidth(), 100},
                          {-200, 0, 200, height},
                          {width, 0, width, height}});
}

// Opaque and deaf: whatever lies under a band is neither seen nor tapped.
GroupPtr GetApronBands(const std::vector<ApronBand>& bands) {
    auto aprons = display::newGroup();
    for (const ApronBand& band : bands) {
        auto rect = display::newRect(aprons.get(), band.left, band.top, band.width, band.height);
        rect->setFillColor({0, 0, 0, 255});
        rect->addEventListener("tap", swallow);
        rect->addEventListener("touch", swallow);
    }
    return aprons;
}

// Acts as a toggle for one text: the same text again removes the ribbon and returns true, while
// another text replaces it and returns false, as does the first call.
bool ToggleInfoRibbon(const std::string& text) {
    if (auto shown = GamePages::InfoRibbon()) {
        // Index 1 is the label because the background rectangle is inserted first below; changing
        // that order would break the comparison.
        auto label = std::dynamic_pointer_cast<display::Text>(shown->child(1));
        bool same = label && label->text() == text;
        killGroup(shown);
        GamePages::SetInfoRibbon(nullptr);
        if (same) {
            return true;
        }
    }
    auto ribbon = display::newGroup();
    display::newRect(ribbon.get(), 0, 0, gameWidth(), 25)->setFillColor({0, 0, 0, 200});
    ribbon->insert(centerText(text, design(gameWidth() / 2), 10, 12, false, cl_infotext,
                              design(gameWidth() - 20)));
    ribbon->setY(kBarHeight);
    GamePages::SetInfoRibbon(ribbon);
    // Placed in the page and not on the stage, so it belongs to that page's group. With no current
    // page it is registered but not inserted.
    if (auto page = globalRegistry.current_page.lock()) {
        page->insert(ribbon);
    }
    return false;
}

}  // namespace GameUtils
