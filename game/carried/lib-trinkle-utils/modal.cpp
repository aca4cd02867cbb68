/*
 * Holds the zoo game's modal frame, its error and notice bars and the activity indicator.
 * InitModal, ShowError and ShowNotice all claim one slot through takeSlot; InitModal closes the
 * modal that is open, while the two bars queue themselves until the slot is free. Closing goes
 * through KillModal, which hands over to the shared kit. The activity indicator lives outside the
 * slot and can be up together with a modal.
 */
#include "carried/lib-trinkle-utils/modal.hpp"

#include <algorithm>
#include <utility>

#include "carried/lib-trinkle-utils/zoo.hpp"
#include "engine/transition.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/effect-utils.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/util.hpp"

namespace carried::trinkle_utils::GameUtils {
namespace {

namespace display = engine::display;
using GroupPtr = std::shared_ptr<display::Group>;

constexpr double kBarTop = 65;
constexpr double kDefaultBarHeight = 80;

// Answering true ends the event here; otherwise a tap on the box or the bar would go on to the
// overlay beneath and close the modal.
bool swallow(const display::TouchEvent&) {
    return true;
}

// Both are set together: queued() looks at modal_mode, while InitModal and FadingClose look at the
// group itself.
void takeSlot(const GroupPtr& group) {
    globalRegistry.modal = group;
    globalRegistry.modal_mode = true;
}

// The caller places and inserts the button. onClose may be empty; it runs while the modal still
// stands. It must not open another modal, since the KillModal after it closes whatever holds the
// slot by then.
std::shared_ptr<display::Image> closeControl(std::function<void()> onClose) {
    auto close = closeButton(num(field(kit_config(), "close_button_size"), 20));
    close->addEventListener("tap", [onClose = std::move(onClose)](const display::TouchEvent&) {
        if (onClose) {
            onClose();
        }
        KillModal();
        return true;
    });
    return close;
}

// Counted in bytes, so an accented letter in UTF-8 counts twice or more. 20 bytes give 14, 21 to
// 25 give 13, and 26 give 11; the larger limit must be tested first.
double titleSize(const std::string& title) {
    return title.size() > 25 ? 11 : title.size() > 20 ? 13 : 14;
}

}  // namespace

// The leading :: matters: inside this namespace a plain GameUtils::KillModal would name this very
// function and call itself without end.
void KillModal() {
    ::GameUtils::KillModal();
}

std::shared_ptr<display::Rect> GetOverlayBg(bool light) {
    auto overlay = ::GameUtils::GetOverlayBg({.light = light, .close = [] { KillModal(); }});
    overlay->setSize(gameWidth(), gameHeight());
    overlay->setPosition(gameWidth() / 2, gameHeight() / 2);
    overlay->setFillColor({0, 0, 0, static_cast<std::uint8_t>(light ? 130 : 200)});
    return overlay;
}

// With the anchor at the top centre, the caller's y is the box's top edge whatever its height.
std::shared_ptr<display::Rect> GetModalBg(double width, double height) {
    auto box = display::newRoundedRect(nullptr, 0, 0, width, height, 3);
    box->setStrokeWidth(2);
    box->setFillColor(cl_modalbg.color());
    box->setStrokeColor(cl_modalstroke.color());
    box->setAnchor(0.5, 0);
    box->addEventListener("tap", swallow);
    box->addEventListener("touch", swallow);
    return box;
}

GroupPtr InitModal(double width, double height, const ModalOptions& options) {
    // A modal left open under the new one could never be closed: the slot names only the new one.
    if (globalRegistry.modal.lock()) {
        KillModal();
    }
    // A lock left by an earlier modal would keep this one from closing. A caller that wants its
    // own modal locked has to set lock_close after this call.
    globalRegistry.lock_close = false;
    auto modal = display::newGroup();
    // The overlay goes in first so that it lies under the box, whose listeners then catch taps
    // before it does.
    modal->insert(GetOverlayBg());
    auto box = GetModalBg(width, height);
    box->setPosition(gameWidth() / 2, 100);
    modal->insert(box);
    modal->insert(centerText(options.title, scale320(gameWidth() / 2, true), 100 + 35,
                             options.title_size.value_or(titleSize(options.title)), true,
                             cl_itemtitle));
    if (options.close) {
        auto close = closeControl(options.onClose);
        // Centred on the box's top right corner.
        close->setPosition(gameWidth() / 2 + width / 2, 100);
        modal->insert(close);
    }
    takeSlot(modal);
    return modal;
}

namespace {

// titleHeight stays 0 without a title, so the sums below need no special case.
struct Bar {
    GroupPtr group;
    std::shared_ptr<display::Rect> body;
    double titleHeight = 0;
};

// The black bar under an optional title, full usable width, on a group 65 below the top.
Bar barOf(const NoticeParams& params, bool overlay) {
    Bar bar{display::newGroup(), nullptr};
    if (overlay) {
        bar.group->insert(GetOverlayBg(true));
    }
    bar.body = display::newRect(bar.group.get(), 0, 0, gameWidth(),
                                params.height.value_or(kDefaultBarHeight));
    bar.body->setFillColor({0, 0, 0, 255});
    bar.body->setAlpha(0.9);
    bar.body->addEventListener("tap", swallow);
    bar.group->setPosition(0, kBarTop);
    return bar;
}

// Has to run before addMessage, which places the message below the title by titleHeight.
void addTitle(Bar& bar, const NoticeParams& params) {
    if (!params.title) {
        return;
    }
    auto title = leftText(*params.title, 10, 12, 15, true, cl_noticetitle);
    bar.group->insert(title);
    bar.titleHeight = title->contentHeight();
}

std::shared_ptr<display::Group> addMessage(Bar& bar, const std::string& message, double limit,
                                           const ColorTriple& colour, double top) {
    auto text = util::wrappedText(message, limit, 12, std::nullopt, colour, 10);
    text->setY(top + bar.titleHeight);
    bar.group->insert(text);
    return text;
}

// The rectangle is positioned by its centre, so growing it alone would push its top edge up. The
// top is kept instead: 80 high at y 40 has its top at 0, and grown to 120 it moves to y 60.
void growTo(display::Rect& body, double least) {
    if (body.height() < least) {
        double top = body.y() - body.height() / 2;
        body.setSize(body.width(), least);
        body.setY(top + least / 2);
    }
}

// Tests modal_mode and not the modal group, so the info bar's open panel makes bars wait too. True
// means the entry was queued and the caller must build nothing.
bool queued(const char* operation, const std::string& message, const NoticeParams& params) {
    if (!globalRegistry.modal_mode) {
        return false;
    }
    // The tick's replay shows the entry again with this kit's bars.
    ::GameUtils::_queueNotice(
        {operation, message, params, [](const PendingNotice& entry) -> std::optional<bool> {
             // Any operation other than "ShowNotice" replays as an error, so the names passed in
             // must match exactly. The replay goes through the same check and queues again if the
             // slot has been taken meanwhile.
             return entry.operation == "ShowNotice" ? ShowNotice(entry.message, entry.params)
                                                    : ShowError(entry.message, entry.params);
         }});
    return true;
}

}  // namespace

bool ShowError(const std::string& message, NoticeParams params) {
    if (queued("ShowError", message, params)) {
        return false;
    }
    Bar bar = barOf(params, true);
    auto close = closeControl({});
    close->setAnchor(1, 0);
    close->setPosition(gameWidth(), 0);
    bar.group->insert(close);
    addTitle(bar, params);
    // The message starts below the close button, so the button's height counts in the bar's least
    // height as well.
    auto text = addMessage(bar, message, 45, cl_badthings, close->contentHeight());
    growTo(*bar.body, text->contentHeight() + close->contentHeight() + bar.titleHeight);
    takeSlot(bar.group);
    return true;
}

namespace {

// Runs onClose and closes the notice, once, whichever comes first: the fade's end or a tap. A
// notice already gone (another close, a page change) takes its fade with it, and a modal opened
// since stays open.
struct FadingClose {
    display::Handle<display::Group> notice;
    std::function<void()> onClose;
    engine::transition::TransitionHandle fade;
    bool done = false;

    void run() {
        if (done) {
            return;
        }
        // Set before onClose runs, so that a second trigger from inside it finds the work already
        // claimed.
        done = true;
        engine::transition::cancel(fade);
        if (onClose) {
            onClose();
        }
        // The slot is read after onClose, which may itself open a modal: InitModal then closes
        // this notice, the two no longer match and the new modal stays.
        auto open = globalRegistry.modal.lock();
        if (open && open == notice.lock()) {
            KillModal();
        }
    }
};

// The fade's callback and the tap share one state object. Untouched, the notice stands for 1400 ms
// and fades for 300, so it holds the slot for 1.7 seconds.
void startFade(const GroupPtr& notice, display::Rect& body, std::function<void()> onClose) {
    auto closing = std::make_shared<FadingClose>(FadingClose{notice, std::move(onClose)});
    closing->fade = engine::transition::to(
        notice,
        {.alpha = 0.0, .time = 300, .delay = 1400, .onComplete = [closing](display::Object&) {
             closing->run();
         }});
    body.addEventListener("tap", [closing](const display::TouchEvent&) {
        closing->run();
        return true;
    });
}

}  // namespace

bool ShowNotice(const std::string& message, NoticeParams params) {
    if (queued("ShowNotice", message, params)) {
        return false;
    }
    Bar bar = barOf(params, !params.fading);
    // A fading notice has neither overlay nor close button; its onClose goes to startFade instead,
    // so it is wired to one path or the other.
    if (!params.fading) {
        auto close = closeControl(params.onClose);
        close->setAnchor(1, 0);
        close->setPosition(gameWidth(), 0);
        bar.group->insert(close);
    }
    addTitle(bar, params);
    auto text = addMessage(bar, message, 50, cl_lightgoodthings, 0);
    double least = text->contentHeight() + bar.titleHeight;
    // The extra 10 is added only when the text does not fit: in a bar of 80, content of 75 changes
    // nothing, while 90 makes it 100.
    if (bar.body->height() < least) {
        growTo(*bar.body, least + 10);
    }
    bar.group->toFront();
    takeSlot(bar.group);
    if (params.fading) {
        startFade(bar.group, *bar.body, params.onClose);
    }
    return true;
}

std::optional<bool> ToggleActivityIndicator(const nlohmann::json& show) {
    // Checked before anything is touched, so a value of another type leaves a standing indicator
    // alone.
    if (!show.is_null() && !show.is_boolean()) {
        return std::nullopt;
    }
    // The old indicator goes in every accepted case, so repeated shows never stack and one hide is
    // enough.
    killGroup(globalRegistry.activity_indicator.lock());
    globalRegistry.activity_indicator.reset();
    if (show != true) {
        return true;
    }
    auto indicator = display::newGroup();
    auto veil = display::newRect(indicator.get(), 0, 0, gameWidth(), gameHeight());
    veil->setFillColor({0, 0, 0, 140});
    auto icon = display::newImage(indicator.get(), "images/loading_icon.png");
    icon->setPosition(gameWidth() / 2, gameHeight() / 2 + 70);
    EffectUtils::Pulse(icon, 0.4, 500);
    globalRegistry.activity_indicator = indicator;
    return true;
}

}  // namespace carried::trinkle_utils::GameUtils
