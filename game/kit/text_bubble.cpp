/*
 * Shows a speech bubble over the whole screen, with an optional line and dot to a point, until a
 * tap closes it. newBubble only fills a record; display builds the objects, starts the opening
 * tweens and enters the group in the registry as the current bubble. close swaps those tweens for
 * closing ones, and finishClose destroys the group and then runs the callback. The group holds a
 * shared pointer to its record, while the record locks its display objects before use. Both
 * closing steps go ahead only while onShow finds this group in the registry.
 */
#include "kit/text_bubble.hpp"

#include "runtime/config-trinkle.hpp"
#include "runtime/effect-utils.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/registry.hpp"
#include "runtime/util.hpp"

const TextBubbleModule text_bubble;

namespace {

namespace display = engine::display;
namespace transition = engine::transition;

// The room for both sides together: the panel is inset by half of it on the left.
constexpr double kSideRoom = 40;
constexpr double kCornerRadius = 20;
constexpr double kPanelPadding = 30;
constexpr double kTextLift = 10;
// The least vertical gap wanted between the pointer and the panel's nearer edge.
constexpr double kClearance = 70;
constexpr double kTopRoom = 20;
constexpr double kPopScale = 0.25;
constexpr double kOpenMs = 600;
constexpr double kCloseMs = 400;
constexpr double kPulseAlpha = 0.5;

// How far the panel moves so that it keeps clear of the pointer and stays on the screen.
double placementShift(double top, double bottom, double pointerY, double lowest) {
    // For a panel from 200 to 280 the centre is 240. A pointer at 230 lies above it and 200 - 230
    // is below 70, so the shift is 230 + 70 - 200 = 100, which puts the panel's top at 300, 70
    // under the pointer.
    double centre = (top + bottom) / 2;
    double shift = 0;
    if (pointerY < centre && top - pointerY < kClearance) {
        shift = pointerY + kClearance - top;
    } else if (pointerY >= centre && pointerY - bottom < kClearance) {
        // Only a pointer below the centre pushes the panel up; one above it with room to spare
        // would otherwise be covered by the panel it points from.
        shift = pointerY - kClearance - bottom;
    }
    // The screen limits win over the clearance, as they replace the shift. A panel from 60 to 140
    // with a pointer at 150 would move by -60 to a top of 0; the shift becomes -40 and the top 20.
    // The upper limit is tested first, so it decides for a panel too tall for both.
    if (top + shift < kTopRoom) {
        shift = kTopRoom - top;
    } else if (bottom + shift > lowest) {
        shift = lowest - kTopRoom - bottom;
    }
    return shift;
}

}  // namespace

std::shared_ptr<SpeechBubble> TextBubbleModule::newBubble(
    const std::string& text, std::optional<double> width, std::optional<double> height,
    std::optional<double> margin_bottom, std::optional<double> pointer_x,
    std::optional<double> pointer_y, std::function<void()> callback) const {
    auto bubble = std::make_shared<SpeechBubble>();
    bubble->text = text;
    bubble->width = width.value_or(gameWidth() - kSideRoom);
    // For a bubble with a pointer, display takes this as the lowest place for the panel's bottom
    // edge; the panel's own height follows from its text.
    bubble->height = height.value_or(gameHeight() - kSideRoom);
    bubble->margin_bottom = margin_bottom.value_or(0);
    bubble->pointer_x = pointer_x;
    bubble->pointer_y = pointer_y;
    bubble->callback = std::move(callback);
    return bubble;
}

std::shared_ptr<SpeechBubbleGroup> SpeechBubble::display() {
    const double usableWidth = gameWidth();
    const double centreX = usableWidth / 2;
    // The margin lifts the centre by half its size: 480 high with a margin of 80 gives 200, not
    // 240.
    const double centreY = (gameHeight() - margin_bottom) / 2;

    auto group = std::make_shared<SpeechBubbleGroup>();
    display::stage().insert(group);
    group->bubble = shared_from_this();
    // The clear rectangle spans the screen, so that taps beside the panel reach the group's
    // listeners too.
    auto catcher = display::newRect(group.get(), 0, 0, usableWidth, gameHeight());
    catcher->setFillColor({0, 0, 0, 0});

    auto panelGroup = display::newGroup();
    auto lines =
        util::wrappedText(text, usableWidth * 1.7 / 16, fontsize, std::nullopt, cl_bubbletext, 0);
    display::Bounds textBounds = lines->localBounds();
    double textHeight = textBounds.yMax - textBounds.yMin;
    double textWidth = textBounds.xMax - textBounds.xMin;
    // The text's bounds need not begin at its origin, so their minimum is subtracted to place the
    // visible box itself.
    lines->setPosition((usableWidth - textWidth) / 2 - textBounds.xMin,
                       centreY - textHeight / 2 - kTextLift - textBounds.yMin);
    // Text 60 high gives a panel of 90; with the lift of 10, that leaves 5 above the text and 25
    // below.
    double panelHeight = textHeight + kPanelPadding;
    auto panel = display::newRoundedRect(panelGroup.get(), kSideRoom / 2, centreY - panelHeight / 2,
                                         usableWidth - kSideRoom, panelHeight, kCornerRadius);
    panel->setFillColor(cl_bubblebg.color());
    panel->setStrokeColor(cl_bubbleborder.color());
    panel->setStrokeWidth(strokewidth);
    panelGroup->insert(lines);

    // Both pointer coordinates are dereferenced in this branch, so it needs them set.
    if (hasPointer()) {
        double shift = placementShift(centreY - panelHeight / 2, centreY + panelHeight / 2,
                                      *pointer_y, height);
        // Panel and text move together, and before the line is built, because the line starts from
        // the panel's y.
        panel->setY(panel->y() + shift);
        lines->setY(lines->y() + shift);

        // The line sits in a group of its own: the group fades while the line pulses, so the
        // two never tween the same alpha.
        auto lineGroup = display::newGroup(group.get());
        auto line = display::newLine(lineGroup.get(), centreX, panel->y(), *pointer_x, *pointer_y);
        line->setWidth(strokewidth * 2);
        line->setColor(cl_bubbleborder.color());
        EffectUtils::Pulse(line, kPulseAlpha);
        auto dot = display::newCircle(group.get(), *pointer_x, *pointer_y, strokewidth * 3);
        dot->setFillColor(cl_bubblebg.color());
        dot->setStrokeColor(cl_bubbleborder.color());
        dot->setStrokeWidth(strokewidth);
        // A "from" tween starts at the given values and ends at the object's present ones, so the
        // line and dot are built in their final state first.
        lineIn_ = transition::from(
            lineGroup, {.alpha = 0, .time = kOpenMs, .easing = transition::Easing::OutBack});
        dotIn_ = transition::from(
            dot, {.alpha = 0, .time = kOpenMs, .easing = transition::Easing::OutBack});
        globalRegistry.page_transitions.set("pointer_line", lineIn_);
        globalRegistry.page_transitions.set("pointer_dot", dotIn_);
        pointer_line_ = lineGroup;
        pointer_dot_ = dot;
    }

    // Added after the line and dot, so the panel is drawn over them.
    group->insert(panelGroup);
    // Kept in members because close sends the panel back to the same offset it opens from.
    offsetX_ = centreX;
    offsetY_ = centreY;
    bubbleIn_ = transition::from(panelGroup, {.x = offsetX_,
                                              .y = offsetY_,
                                              .alpha = 0,
                                              .xScale = kPopScale,
                                              .yScale = kPopScale,
                                              .time = kOpenMs,
                                              .easing = transition::Easing::OutBack});
    globalRegistry.page_transitions.set("pointer_bubble", bubbleIn_);
    group_bubble_ = panelGroup;

    std::weak_ptr<SpeechBubble> weak = shared_from_this();
    group->addEventListener("tap", [weak](const display::TouchEvent&) {
        // The locked pointer also keeps the record alive through close, which may destroy the
        // group that holds it.
        if (auto bubble = weak.lock()) {
            bubble->close();
        }
        return true;
    });
    group->addEventListener("touch", [](const display::TouchEvent&) { return true; });
    display_group = group;
    // From here onShow is true. A later bubble overwrites this entry, after which closing this one
    // does nothing.
    globalRegistry.current_text_bubble = std::static_pointer_cast<display::Group>(group);
    return group;
}

bool SpeechBubble::onShow() const {
    auto group = display_group.lock();
    // Testing the group first keeps two empty pointers from comparing equal once both groups are
    // gone.
    return group && globalRegistry.current_text_bubble.lock() ==
                        std::static_pointer_cast<display::Group>(group);
}

void SpeechBubble::close() {
    // A bubble left behind by a page change (still sliding out) must not call back on the new page.
    if (closing_ || !onShow()) {
        return;
    }
    // Set before the closing tweens start, so a second tap during them can't start them again.
    closing_ = true;
    // Opening tweens still running would drive the same properties as the closing ones.
    for (const auto& opening : {lineIn_, dotIn_, bubbleIn_}) {
        transition::cancel(opening);
    }
    const transition::Params fadeOut{
        .alpha = 0, .time = kCloseMs, .easing = transition::Easing::InBack};
    if (auto line = pointer_line_.lock()) {
        globalRegistry.page_transitions.set("pointer_line_close", transition::to(line, fadeOut));
    }
    if (auto dot = pointer_dot_.lock()) {
        globalRegistry.page_transitions.set("pointer_dot_close", transition::to(dot, fadeOut));
    }
    auto panelGroup = group_bubble_.lock();
    // Without a panel there is no tween whose completion could finish the close, so it finishes
    // here.
    if (!panelGroup) {
        finishClose();
        return;
    }
    // Only the panel's tween carries the completion step, and its captured pointer keeps the
    // record alive until then. The line and dot fade over the same time.
    globalRegistry.page_transitions.set(
        "pointer_bubble_close",
        transition::to(panelGroup, {.x = offsetX_,
                                    .y = offsetY_,
                                    .alpha = 0,
                                    .xScale = kPopScale,
                                    .yScale = kPopScale,
                                    .time = kCloseMs,
                                    .easing = transition::Easing::InBack,
                                    .onComplete = [self = shared_from_this()](display::Object&) {
                                        self->finishClose();
                                    }}));
}

void SpeechBubble::finishClose() {
    // Asked again because another bubble may have taken the registry entry during the fade; the
    // callback is then dropped.
    if (!onShow()) {
        return;
    }
    // Destroying the group drops its hold on this record.
    auto self = shared_from_this();
    killGroup(display_group.lock());
    globalRegistry.current_text_bubble.reset();
    display_group.reset();
    if (callback) {
        // Runs last, with the registry entry already cleared, so a callback that shows another
        // bubble keeps its new entry. The copy stays valid even if the member is replaced
        // meanwhile.
        auto done = callback;
        done();
    }
}
