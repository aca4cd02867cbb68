/*
 * Builds error boxes, notices, fading banners and message prompts, and puts each into the one
 * modal slot. ShowError, ShowNotice and PromptMessage first look at modal_mode: if it is set, they
 * hand message and options to _queueNotice, whose entry calls the same function again on replay.
 * Otherwise they build a group and finish with TakeModalSlot, which sets modal_mode and so makes
 * the next message wait. The close controls and a banner's end go through KillModal. The options
 * record is shared between caller, queue and builder, so defaults written once hold for the
 * replay.
 */
#include "carried/lib/game-utils/notices.hpp"

#include <algorithm>
#include <utility>

#include "carried/hooks.hpp"
#include "carried/lib/game-utils/buttons.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/match/lib/user.hpp"
#include "carried/scene.hpp"
#include "engine/guard.hpp"
#include "engine/transition.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/carried.hpp"
#include "runtime/records/match.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;
using GroupPtr = std::shared_ptr<display::Group>;

constexpr double kBoxTop = 100;
constexpr double kBoxWidth = 250;
constexpr double kDefaultHeight = 120;
constexpr double kDefaultDuration = 1400;
constexpr double kBannerMs = 300;
constexpr const char* kSplashScene = "scene-splash-screen";

bool swallow(const display::TouchEvent&) {
    return true;
}

// A role this palette may lack; the fallback stands in for it.
ColorTriple role(std::string_view name, const ColorTriple& fallback) {
    const ColorTriple* colour = paletteColor(name);
    return colour ? *colour : fallback;
}

// A null record becomes a fresh one, so the callers can dereference the result. A given record is
// passed on rather than copied, which lets the defaults and the pending_id reach everyone who
// holds it.
NoticeRecord recordOf(NoticeRecord params) {
    return params ? std::move(params) : std::make_shared<NoticeOptions>();
}

std::shared_ptr<display::Rect> box(display::Group& group, double width, double height,
                                   double radius) {
    auto rect = display::newRoundedRect(&group, gameWidth() / 2 - width / 2, kBoxTop, width, height,
                                        radius);
    rect->addEventListener("tap", swallow);
    return rect;
}

// Grows the box downwards to the height, its top staying where it is.
void setBoxHeight(display::Rect& rect, double width, double height) {
    rect.setSize(width, height);
    // The position is that of the centre, so it has to move with the height: a box 160 high is
    // centred at 100 + 80 = 180 and its top stays at 100.
    rect.setPosition(gameWidth() / 2, kBoxTop + height / 2);
}

// The close control: its tap runs onTap, then closes the modal.
std::shared_ptr<display::Image> closeAt(display::Group& group, double size, double inset,
                                        std::function<void()> onTap) {
    auto close = closeButton(size);
    close->setAnchor(1, 0);
    // The anchor is the icon's top right corner, so the inset counts inwards from the box's
    // corner. At a game width of 320 and an inset of 7 that corner lies at 160 + 125 - 7 = 278
    // across and 107 down.
    close->setPosition(gameWidth() / 2 + kBoxWidth / 2 - inset, kBoxTop + inset);
    close->addEventListener("tap", [onTap = std::move(onTap)](const display::TouchEvent&) {
        if (onTap) {
            // A failing onClose must still let the modal go.
            engine::guarded(onTap);
        }
        // KillModal acts on a later timer tick, so the button is not destroyed by this call while
        // its own tap handler is still running.
        KillModal();
        return true;
    });
    group.insert(close);
    return close;
}

void quietRefetch() {
    if (!match::user::state().info.is_null()) {
        match::user::getUser({}, false);
    }
}

// Needs opts.height to be set, since it is dereferenced without a check; ShowError fills it in
// first. The overlay goes into the group before the box so that it lies beneath it.
void buildErrorBox(const std::string& message, const NoticeOptions& opts) {
    auto group = display::newGroup();
    group->insert(GetOverlayBg({.light = true}));
    auto rect = box(*group, kBoxWidth, *opts.height, 8);
    rect->setStrokeWidth(2);
    rect->setStrokeColor(role("cl_modalstroke", cl_rowstroke).color());
    rect->setFillColor(cl_modalbg.color(242));
    auto close = closeAt(*group, num(field(gen_config, "close_button_size"), 15), 7,
                         [] { playSound("sounds/tap.mp3", 0.5); });
    double y = kBoxTop + 30, titleHeight = 0;
    if (opts.title) {
        auto title = centerText(*opts.title, scale320(gameWidth() / 2, true), kBoxTop + 25, 15,
                                true, cl_noticetitle);
        group->insert(title);
        titleHeight = title->contentHeight();
        // Half the title's height is added because the title is placed by its centre: a title 20
        // high puts the message at 125 + 10 + 15 = 150 instead of 130.
        y = kBoxTop + 25 + titleHeight / 2 + 15;
    }
    auto text = util::wrappedText(message, 35, 13, std::nullopt, cl_badthings, gameWidth() / 2, "",
                                  std::nullopt, "center");
    text->setY(y);
    group->insert(text);
    // The asked height is a minimum. A text of 90, a close button of 15 and a title of 20 need
    // 125, so the default box of 120 grows to 125.
    double needed = text->contentHeight() + close->contentHeight() + titleHeight;
    setBoxHeight(*rect, kBoxWidth, std::max(*opts.height, needed));
    TakeModalSlot(group);
}

// A banner's end runs once, whichever comes first: its fade or a tap.
struct Banner {
    transition::TransitionHandle slide, fade;
    std::function<void()> onClose;
    bool ended = false;
};

void endBanner(const std::shared_ptr<Banner>& banner) {
    // The flag goes up before the cancels and onClose, so a second call, even one made from inside
    // them, returns here and onClose cannot run twice.
    if (std::exchange(banner->ended, true)) {
        return;
    }
    // A tap can come while either transition is still pending; both are stopped before the group
    // they move is closed.
    transition::cancel(banner->slide);
    transition::cancel(banner->fade);
    if (banner->onClose) {
        engine::guarded(banner->onClose);
    }
    KillModal();
}

// Needs opts.duration to be set, as ShowNotice does. The handlers share ownership of the Banner,
// which keeps it alive after this function returns. With the default duration the slide runs from
// 0 to 300 ms, the fade starts at 1400 ms, and the banner ends at 1700 ms unless it is tapped
// earlier.
void slideAndFade(const GroupPtr& group, display::Rect& rect, const NoticeOptions& opts) {
    auto banner = std::make_shared<Banner>();
    banner->onClose = opts.onClose;
    group->setY(-rect.contentHeight());
    banner->slide = transition::to(group, {.y = 0, .time = kBannerMs});
    banner->fade =
        transition::to(group, {.alpha = 0,
                               .time = kBannerMs,
                               .delay = *opts.duration,
                               .onComplete = [banner](display::Object&) { endBanner(banner); }});
    globalRegistry.page_transitions.set("modal_fade2", banner->fade);
    rect.addEventListener("tap", [banner](const display::TouchEvent&) {
        endBanner(banner);
        return true;
    });
}

// Builds two shapes. The plain notice has an overlay and a close button that runs onClose; the
// fading banner has neither, so touches beside it are not caught by an overlay, and its onClose
// runs through endBanner instead.
void buildNotice(const std::string& message, const NoticeOptions& opts) {
    auto group = display::newGroup();
    double width = opts.fading ? gameWidth() + 10 : kBoxWidth;
    if (!opts.fading) {
        group->insert(GetOverlayBg({.light = true}));
    }
    auto rect = box(*group, width, *opts.height, 4);
    rect->setStrokeWidth(1);
    rect->setStrokeColor(role("cl_modalstroke", cl_rowstroke).color());
    rect->setFillColor({0, 0, 0, 230});
    if (!opts.fading) {
        closeAt(*group, num(field(overall_config, "close_button_size"), 20), 5, opts.onClose);
    }
    // The banner is 10 wider than the game, which pushes its side strokes off the screen: at a
    // width of 320 the box is 330 wide, left is -5 and the text starts at 5. The plain box gives
    // 160 - 125 = 35 and text at 45.
    double left = gameWidth() / 2 - width / 2;
    double y = kBoxTop + 20, titleHeight = 0;
    if (opts.title) {
        auto title = leftText(*opts.title, scale320(left + 20, true), kBoxTop + 25, 18, false,
                              cl_noticetitle);
        group->insert(title);
        titleHeight = title->contentHeight();
        y = kBoxTop + 25 + titleHeight / 2 + 10;
    }
    auto text = util::wrappedText(message, opts.fading ? 55 : 35, 13, std::nullopt,
                                  role("cl_lightgoodthings", cl_goodthings), left + 10);
    text->setY(y);
    group->insert(text);
    // The box changes only when the text does not fit. A text of 110 without a title needs 130,
    // more than the default 120, so the box becomes 140 high.
    double needed = text->contentHeight() + 20 + titleHeight;
    if (*opts.height < needed) {
        setBoxHeight(*rect, width, needed + 10);
    }
    group->toFront();
    // A banner takes the slot too, so messages raised while it is up are queued until its end
    // frees the slot.
    TakeModalSlot(group);
    if (opts.fading) {
        slideAndFade(group, *rect, opts);
    }
}

}  // namespace

std::optional<bool> ShowError(const nlohmann::json& message, NoticeRecord params) {
    if (message.is_null()) {
        return std::nullopt;
    }
    params = recordOf(std::move(params));
    params->height = params->height.value_or(kDefaultHeight);
    // This test comes before the refetch, so a queued error fetches the player when it is finally
    // shown, not when it is queued.
    if (globalRegistry.modal_mode) {
        _queueNotice("ShowError", message, params);
        return false;
    }
    quietRefetch();
    buildErrorBox(textForm(message), *params);
    return true;
}

std::optional<bool> ShowNotice(const nlohmann::json& message, NoticeRecord params) {
    if (message.is_null()) {
        return std::nullopt;
    }
    params = recordOf(std::move(params));
    params->height = params->height.value_or(kDefaultHeight);
    // The defaults are written before the queue test, so a queued record already carries them when
    // it is replayed.
    params->duration = params->duration.value_or(kDefaultDuration);
    if (globalRegistry.modal_mode) {
        _queueNotice("ShowNotice", message, params);
        return false;
    }
    buildNotice(textForm(message), *params);
    return true;
}

void _queueNotice(const std::string& operation, const nlohmann::json& message,
                  NoticeRecord params) {
    params = recordOf(std::move(params));
    PendingNotice entry{operation, textForm(message), {.pending_id = params->pending_id}, {}};
    // The entry itself carries the message as text, while this closure keeps the original JSON and
    // the shared options for the replay. The replayed entry's pending_id is copied into those
    // options first: if a modal is open again, the builder comes back to _queueNotice with that id
    // and the message is not queued twice.
    entry.show = [operation, message, params](const PendingNotice& replayed) {
        params->pending_id = replayed.params.pending_id;
        if (operation == "Message") {
            return std::optional(PromptMessage(message, params));
        }
        return operation == "ShowNotice" ? ShowNotice(message, params) : ShowError(message, params);
    };
    ::GameUtils::_queueNotice(std::move(entry));
}

namespace {

void answer(const char* hook, const nlohmann::json& message, const char* response) {
    // The player is read at the moment of the tap, not when the prompt was built. Without a uid
    // the hook receives null in its place.
    const std::optional<records::Id> uid =
        records::readMatchPlayerRecord(match::user::state().info).uid;
    callHook(hook, {uid ? nlohmann::json(*uid) : nlohmann::json(), message, response});
}

struct PromptText {
    std::string heading, text;
};

PromptText promptText(const records::PromptMessageRecord& message) {
    if (message.type == "friend_add") {
        return {"Alliance Request", message.user_name +
                                        " would like to form an alliance. Will you accept "
                                        "this request?"};
    }
    return {};
}

// The tap handler keeps response as a bare pointer, so it must outlive the button; the callers
// pass string literals, which last as long as the program. The response is turned into a
// std::string for the comparison because comparing two char pointers would compare addresses.
void answerButton(display::Group& group, const nlohmann::json& message, const char* label,
                  const char* response, double x, double y) {
    auto button = GetButton(
        label, 70, 20,
        {.color = std::string(response) == "reject" ? nlohmann::json("bad") : nlohmann::json(),
         .onTap = [message, response](const display::TouchEvent&) {
             answer("UserUtils.MessageResponse", message, response);
         }});
    group.insert(button);
    button->setPosition(x, y);
}

}  // namespace

bool PromptMessage(const nlohmann::json& message, NoticeRecord params) {
    // The splash scene queues the message even with no modal open.
    if (globalRegistry.modal_mode || scene::state().current_scene == kSplashScene) {
        _queueNotice("Message", message, std::move(params));
        return false;
    }
    // The record itself goes whole to the answer and to the queue.
    const records::PromptMessageRecord read = records::readPromptMessage(message).valueOr();
    // Clears a lock left by an earlier dialog, so that a tap on this prompt's overlay can close
    // it.
    globalRegistry.lock_close = false;
    auto group = display::newGroup();
    group->insert(GetOverlayBg());
    auto panel = GetModalBg(gameWidth() / 1.3, gameHeight() / 2.8);
    panel->setPosition(gameWidth() / 2, kBoxTop);
    group->insert(panel);
    double left = 35, right = gameWidth() - 35;
    if (read.type == "text") {
        auto close = closeButton(num(field(gen_config, "close_button_size"), 15));
        close->setAnchor(1, 0);
        close->setPosition(right, kBoxTop);
        close->addEventListener("tap", [message](const display::TouchEvent&) {
            // The close is asked for before the hook runs, so it is bound to this prompt. A modal
            // that the hook puts into the slot is a different one and stays open.
            KillModal();
            answer("GameUtils.MessageResponse", message, "accept");
            return true;
        });
        group->insert(close);
    }
    PromptText words = promptText(read);
    auto heading = centerText(words.heading, scale320(gameWidth() / 2, true), kBoxTop + 30, 14,
                              true, cl_itemtitle);
    group->insert(heading);
    auto text = util::wrappedText(words.text, 45, 11, std::nullopt, cl_itemdesc, left + 15);
    text->setY(heading->y() + heading->contentHeight() / 2 + 15);
    group->insert(text);
    double buttonsY = text->y() + text->contentHeight() + 60;
    answerButton(*group, message, "Accept", "accept", left + 28, buttonsY);
    // The 70 is the button's width, taken off together with the same margin of 28 as on the left.
    // At a game width of 320 Accept is placed at 63 and Reject at 285 - 28 - 70 = 187.
    answerButton(*group, message, "Reject", "reject", right - 28 - 70, buttonsY);
    if (text->contentHeight() > 60) {
        ResizeModalBg(*panel, text->contentHeight() + heading->contentHeight() + 30);
    }
    TakeModalSlot(group);
    return true;
}

}  // namespace carried::framework::GameUtils
