/*
 * Draws modal alerts from display objects and keeps the open ones in a list owned by the runtime.
 * showAlert makes an alert, lists it and then builds its view. A button tap goes through press and
 * cancelAlert through cancel; both end in close, which takes the alert off the list and the screen
 * before its listener runs. The list shares ownership of an open alert, so a caller may drop the
 * pointer it got.
 */
#include "engine/alert.hpp"

#include <algorithm>

#include "engine/guard.hpp"
#include "engine/media.hpp"
#include "engine/native_layer.hpp"
#include "engine/runtime.hpp"

namespace engine::native {
namespace {

constexpr double kPanelWidth = 270;
constexpr double kPadding = 16;
constexpr double kButtonHeight = 40;
constexpr double kTitleSize = 16;
constexpr double kTextSize = 13;
const display::Color kPanelColor{242, 242, 242, 255};
const display::Color kInkColor{0, 0, 0, 255};
const display::Color kButtonColor{0, 110, 230, 255};
const display::Color kRuleColor{200, 200, 200, 255};

// The alerts of one runtime, oldest first.
struct AlertStack {
    std::vector<std::shared_ptr<Alert>> open;
};

// Made on first use; close and openAlerts call find themselves, so they never create a list.
AlertStack& stack() {
    if (auto* s = runtime().find<AlertStack>()) {
        return *s;
    }
    return runtime().install(std::make_unique<AlertStack>());
}

bool swallow(const display::TouchEvent&) {
    return true;
}

std::shared_ptr<display::Text> addText(display::Group& group, const std::string& text, double top,
                                       const char* font, double size, double wrap,
                                       display::Color color) {
    // Wrapped only when it needs more than one line, so a short line stays centred.
    if (media::metrics().measureText(font, size, text, 0)[0] <= wrap) {
        wrap = 0;
    }
    auto t = display::newText(&group, text, 0, 0, font, size, wrap);
    t->setColor(color);
    // Centred across the panel and hung from top, so the caller can add the height to reach the
    // next row.
    t->setAnchor(0.5, 0);
    t->setPosition(kPanelWidth / 2, top);
    return t;
}

}  // namespace

Alert::Alert(std::string title, std::string text, std::vector<std::string> buttons,
             AlertListener listener)
    : title_(std::move(title)),
      text_(std::move(text)),
      buttons_(std::move(buttons)),
      listener_(std::move(listener)) {
    // Without a button no tap could close the alert.
    if (buttons_.empty()) {
        buttons_.emplace_back("OK");
    }
}

// Needs an alert already held by a shared_ptr, or weak_from_this would give empty pointers and the
// buttons would do nothing; so showAlert calls it after make_shared, not the constructor.
void Alert::build() {
    const auto& stage = display::stage();
    view_ = display::newGroup(&layer().alerts());
    auto shade = display::newRect(view_.get(), 0, 0, stage.contentWidth(), stage.contentHeight());
    shade->setFillColor({0, 0, 0, 100});
    shade->addEventListener("touch", swallow);
    shade->addEventListener("tap", swallow);

    auto panel = display::newGroup(view_.get());
    // The height of 10 is provisional: the real one depends on the rows laid out below and is set
    // at the end.
    auto back = display::newRoundedRect(panel.get(), 0, 0, kPanelWidth, 10, 10);
    back->setFillColor(kPanelColor);
    double top = kPadding;
    double wrap = kPanelWidth - 2 * kPadding;
    if (!title_.empty()) {
        top += addText(*panel, title_, top, display::kSystemFontBold, kTitleSize, wrap, kInkColor)
                   ->height() +
               4;
    }
    if (!text_.empty()) {
        top +=
            addText(*panel, text_, top, display::kSystemFont, kTextSize, wrap, kInkColor)->height();
    }
    top += kPadding;
    // Two buttons stand side by side, as the platform shows them; others one under the other.
    bool sideBySide = buttons_.size() == 2;
    double buttonWidth = sideBySide ? kPanelWidth / 2 : kPanelWidth;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        double left = sideBySide ? buttonWidth * static_cast<double>(i) : 0;
        double buttonTop = sideBySide ? top : top + kButtonHeight * static_cast<double>(i);
        display::newLine(panel.get(), left, buttonTop, left + buttonWidth, buttonTop)
            ->setColor(kRuleColor);
        auto area = display::newRect(panel.get(), left, buttonTop, buttonWidth, kButtonHeight);
        area->setFillColor({0, 0, 0, 0});
        int index = static_cast<int>(i) + 1;
        // Weak, because the alert owns the view that holds this listener; a shared pointer here
        // would keep both alive in a circle.
        std::weak_ptr<Alert> self = weak_from_this();
        area->addEventListener("tap", [self, index](const display::TouchEvent&) {
            if (auto alert = self.lock()) {
                alert->press(index);
            }
            return true;
        });
        auto label = display::newText(panel.get(), buttons_[i], left + buttonWidth / 2,
                                      buttonTop + kButtonHeight / 2, display::kSystemFont, 15);
        label->setColor(kButtonColor);
        buttonAreas_.emplace_back(area);
    }
    // If the rows above end at top = 72, one button or two side by side give 112, and three give
    // 192.
    double height = top + kButtonHeight * (sideBySide ? 1 : static_cast<double>(buttons_.size()));
    back->setSize(kPanelWidth, height);
    back->setPosition(kPanelWidth / 2, height / 2);
    panel->setPosition((stage.contentWidth() - kPanelWidth) / 2,
                       (stage.contentHeight() - height) / 2);
}

// Labels and areas match by position. With equal labels the first wins; after close the areas are
// gone, so the answer is null.
display::ObjectPtr Alert::button(const std::string& label) const {
    for (std::size_t i = 0; i < buttons_.size() && i < buttonAreas_.size(); ++i) {
        if (buttons_[i] == label) {
            return buttonAreas_[i].lock();
        }
    }
    return nullptr;
}

// An index out of range is ignored and leaves the alert open.
void Alert::press(int index) {
    if (index >= 1 && index <= static_cast<int>(buttons_.size())) {
        close({"clicked", index});
    }
}

void Alert::cancel() {
    close({"cancelled", 0});
}

// Only the first call has an effect: open_ is cleared at once, so a press or cancel from inside
// the listener does nothing.
void Alert::close(const AlertEvent& event) {
    if (!open_) {
        return;
    }
    open_ = false;
    auto self = shared_from_this();  // the stack may hold the last owner
    if (auto* s = runtime().find<AlertStack>()) {
        std::erase(s->open, self);
    }
    if (view_) {
        view_->removeSelf();
        view_.reset();
    }
    buttonAreas_.clear();
    if (listener_) {
        // Moved out so that what the listener captured is released after this call, even while
        // someone still holds the alert.
        auto listener = std::move(listener_);
        guarded([&] { listener(event); });
    }
}

std::shared_ptr<Alert> showAlert(const std::string& title, const std::string& text,
                                 std::vector<std::string> buttons, AlertListener listener) {
    auto alert = std::make_shared<Alert>(title, text, std::move(buttons), std::move(listener));
    stack().open.push_back(alert);
    alert->build();
    return alert;
}

bool cancelAlert(const std::shared_ptr<Alert>& alert) {
    if (!alert || !alert->isOpen()) {
        return false;
    }
    alert->cancel();
    return true;
}

std::vector<std::shared_ptr<Alert>> openAlerts() {
    if (!hasRuntime()) {
        return {};
    }
    auto* s = runtime().find<AlertStack>();
    // A copy, so a caller can close alerts while walking it.
    return s != nullptr ? s->open : std::vector<std::shared_ptr<Alert>>{};
}

}  // namespace engine::native
