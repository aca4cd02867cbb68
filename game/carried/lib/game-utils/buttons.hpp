#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"

// The framework kit's glossy button and its colour schemes. A scheme is null (none), a name
// ("inactive", "bad", "important", "good", "cool", "clear", "lightshade"; any other reads as
// none) or a colour triple [r, g, b] or [r, g, b, a], which becomes the fill.
namespace carried::framework::GameUtils {

ColorTriple GetButtonTextColor(const nlohmann::json& scheme = nullptr);
ColorTriple GetButtonFillColor(const nlohmann::json& scheme = nullptr);
ColorTriple GetButtonStrokeColor(const nlohmann::json& scheme = nullptr);

struct ButtonOptions {
    double fontsize = 12;
    bool light = false;  // every slice at alpha 0.45
    nlohmann::json color;
    TapAction onTap;
    // False: no press behaviour; the button only carries `_is_tapable`.
    bool buttonize = true;
};

// Fill, label, gloss slices, then the hidden pressed look (ref `active_mask`); width is content
// units, the height has no effect. Anchored at its left centre, its x half the inner width.
std::shared_ptr<Pressable> GetButton(const nlohmann::json& label, double width, double height,
                                     const ButtonOptions& options = {});

// A new label and the colours of the scheme for a button of GetButton.
void UpdateButton(engine::display::Group& button, const nlohmann::json& label,
                  const nlohmann::json& scheme = nullptr);

}  // namespace carried::framework::GameUtils
