/*
 * Puts a JSON colour scheme in front of the live kit's button drawing: the scheme is reduced to a
 * name or a colour triple and the live kit supplies the rest. GetButton has the button drawn, lays
 * a hidden dark copy of the slices over it and then adds press behaviour if wanted. UpdateButton
 * finds the parts by position, so it depends on the fill being child 0 and the label child 1.
 */
#include "carried/lib/game-utils/buttons.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "kit/buttons.hpp"
#include "runtime/loose-record.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;

constexpr double kLightAlpha = 0.45;
constexpr std::uint8_t kMaskAlpha = 150;

// This is the guard for tripleOf, which indexes without checks. An array such as [255, 0], or one
// holding a string, fails here and is then treated as a scheme without a name.
bool isTriple(const nlohmann::json& scheme) {
    return scheme.is_array() && (scheme.size() == 3 || scheme.size() == 4) &&
           std::all_of(scheme.begin(), scheme.end(), [](const auto& v) { return v.is_number(); });
}

ColorTriple tripleOf(const nlohmann::json& scheme) {
    // Call it only after isTriple. Fractions are cut off, so 12.7 becomes 12, and without a fourth
    // number the alpha stays at the default of ColorTriple.
    ColorTriple colour{scheme[0].get<int>(), scheme[1].get<int>(), scheme[2].get<int>()};
    if (scheme.size() == 4) {
        colour.a = scheme[3].get<int>();
    }
    return colour;
}

std::string nameOf(const nlohmann::json& scheme) {
    // A triple has no name, so it changes the fill alone; text and stroke get the colours of the
    // empty scheme.
    return scheme.is_string() ? scheme.get<std::string>() : std::string();
}

std::optional<std::string> titleFont() {
    const auto& font = field(game_config, "title_font");
    return font.is_string() ? std::optional(font.get<std::string>()) : std::nullopt;
}

// The pressed look: the slices again, tinted black, hidden.
std::shared_ptr<display::Group> activeMask(double inner, double alpha) {
    auto mask = display::newGroup();
    // Each slice takes the same alpha as the button's own gloss, so a light button also gets a
    // light pressed look. Hiding is done on the group, which means that raising one alpha shows
    // all slices without losing their own values.
    for (const auto& image : ::GameUtils::DrawSliceGloss(*mask, inner)) {
        image->setTint({0, 0, 0, kMaskAlpha});
        image->setAlpha(alpha);
    }
    mask->setAlpha(0);
    return mask;
}

}  // namespace

ColorTriple GetButtonTextColor(const nlohmann::json& scheme) {
    // White is answered here for "clear" text without asking the live kit; fill and stroke for
    // that name still come from the live kit.
    if (nameOf(scheme) == "clear") {
        return cl_white;
    }
    return ::GameUtils::GetButtonTextColor(nameOf(scheme));
}

ColorTriple GetButtonFillColor(const nlohmann::json& scheme) {
    return isTriple(scheme) ? tripleOf(scheme) : ::GameUtils::GetButtonFillColor(nameOf(scheme));
}

ColorTriple GetButtonStrokeColor(const nlohmann::json& scheme) {
    return ::GameUtils::GetButtonStrokeColor(nameOf(scheme));
}

std::shared_ptr<Pressable> GetButton(const nlohmann::json& label, double width, double,
                                     const ButtonOptions& options) {
    auto button = newPressable();
    // Everything is drawn 9 units narrower than the width asked for: a width of 100 gives an inner
    // width of 91 and an x of 45.5.
    double inner = width - 9;
    double alpha = options.light ? kLightAlpha : 1;
    ::GameUtils::DrawSliceButton(*button, label,
                                 {.inner = inner,
                                  .fill = GetButtonFillColor(options.color),
                                  .text = GetButtonTextColor(options.color),
                                  .fontSize = options.fontsize,
                                  .labelWidth = inner,
                                  .font = titleFont(),
                                  .labelDrop = num(field(overall_config, "buttontext_offset")),
                                  .sliceAlpha = alpha});
    button->setAnchor(0, 0.5);
    button->setX(inner / 2);
    auto mask = activeMask(inner, alpha);
    // Inserted after the drawing, the mask lies over the label and leaves the child positions used
    // by UpdateButton as they are.
    button->insert(mask);
    button->setRef("active_mask", mask);
    if (options.buttonize) {
        buttonize(button, options.onTap);
    } else {
        button->data()["_is_tapable"] = true;
    }
    return button;
}

void UpdateButton(display::Group& button, const nlohmann::json& label,
                  const nlohmann::json& scheme) {
    auto fill = std::dynamic_pointer_cast<display::Shape>(button.child(0));
    auto text = std::dynamic_pointer_cast<display::Text>(button.child(1));
    // Both parts are checked before either is touched, so a group of another make throws and keeps
    // its look.
    if (!fill || !text) {
        throw std::invalid_argument("UpdateButton needs a button of GetButton");
    }
    fill->setStrokeColor(GetButtonStrokeColor(scheme).color());
    fill->setFillColor(GetButtonFillColor(scheme).color());
    text->setText(textForm(label));
    text->setColor(GetButtonTextColor(scheme).color(255));
}

}  // namespace carried::framework::GameUtils
