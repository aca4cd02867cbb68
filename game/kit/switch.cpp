/*
 * Builds a toggle from two icons laid on the same spot, of which one shows at a time by alpha. The
 * status lives in the group's data record, which the tap listener reads and rewrites. A tap goes
 * through turn, which cross-fades the icons and flips the status, and then to the caller's action.
 * The icon handles and running fades sit in a Turnable that the listener shares.
 */
#include "kit/switch.hpp"

#include "engine/transition.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"

#include <array>

namespace GameUtils {
namespace {

namespace display = engine::display;
namespace transition = engine::transition;

constexpr double kFadeMs = 200;

display::ObjectPtr icon(display::Group& parent, const std::string& colour) {
    auto image = display::newImage(&parent, "images/icons/difficulty_" + colour + ".png");
    image->setPosition(0, 0);
    return image;
}

// The two icons of a turnable switch and the fades of its last turn.
struct Turnable {
    // Both stay empty on a grey switch, whose status makes turn leave before it uses them.
    display::Handle<> green, red;
    std::array<transition::TransitionHandle, 2> fades;
    SwitchFadeNames names;
};

void fade(Turnable& s, std::size_t slot, const display::Handle<>& target, const char* name,
          double alpha) {
    // The tween is kept twice: in the slot, so that the next turn can cancel it, and in the page
    // registry under its name.
    if (auto object = target.lock()) {
        s.fades[slot] = transition::to(object, {.alpha = alpha, .time = kFadeMs});
        globalRegistry.page_transitions.set(name, s.fades[slot]);
    }
}

// Flips "on" and "off"; any other status stays as it is.
void turn(display::Group& button, Turnable& s) {
    std::string status = textForm(field(button.data(), "status"));
    if (status != "on" && status != "off") {
        return;
    }
    // A tap during the last turn's fades takes over from them.
    for (const auto& handle : s.fades) {
        transition::cancel(handle);
    }
    bool toOff = status == "on";
    // From "on", red goes to alpha 1 and green to 0; from "off", the reverse.
    fade(s, 0, s.red, toOff ? s.names.redShow : s.names.redHide, toOff ? 1 : 0);
    fade(s, 1, s.green, toOff ? s.names.greenHide : s.names.greenShow, toOff ? 0 : 1);
    button.data()["status"] = toOff ? "off" : "on";
}

}  // namespace

std::shared_ptr<display::Group> GetSwitch(const std::optional<std::string>& given,
                                          SwitchAction onChange, SwitchFadeNames names) {
    const std::string status = given.value_or("inactive");
    auto button = display::newGroup();
    button->data()["status"] = status;
    auto state = std::make_shared<Turnable>();
    state->names = names;
    if (status == "on" || status == "off") {
        auto green = icon(*button, "green");
        auto red = icon(*button, "red");
        (status == "on" ? red : green)->setAlpha(0);
        state->green = green;
        state->red = red;
    } else {
        icon(*button, "grey");
    }
    // The button owns this listener, so the listener holds a handle and not a shared pointer,
    // which would keep the button alive through itself.
    display::Handle<display::Group> self = button;
    button->addEventListener("tap", [self, state, onChange](const display::TouchEvent&) {
        auto button = self.lock();
        if (!button) {
            return true;
        }
        // Turning comes first so that the action gets the new status; a grey switch still runs the
        // action, with its status unchanged.
        turn(*button, *state);
        if (onChange) {
            onChange(textForm(field(button->data(), "status")));
        }
        return true;
    });
    return button;
}

}  // namespace GameUtils
