#pragma once

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The kit's buttons: labelled buttons coloured by name, and buttonized image buttons. Every
// builder returns a group that the caller positions and inserts.
namespace GameUtils {

// Colour names of labelled buttons: "" (none), "inactive", "bad", "important", "good", "cool",
// "clear", "lightshade". Any other name reads as none.
ColorTriple GetButtonTextColor(std::string_view color = {});
ColorTriple GetButtonFillColor(std::string_view color = {});
ColorTriple GetButtonStrokeColor(std::string_view color = {});

struct ButtonOptions {
    std::string color;
    bool shiny_mode = true;
};

// A labelled button, marked `_is_tapable`; the caller adds its own tap listener. Its first child
// is the fill shape, its second the label (a shiny one then has its three slices); a plain one
// is marked `_shiny_mode` false. width is in design units; height serves plain mode only.
std::shared_ptr<engine::display::Group> GetButton(const nlohmann::json& label, double width,
                                                  double height, const ButtonOptions& options = {});

// The shiny frame's three slices (left cap, middle strip stretched to `inner` content units,
// right cap) side by side from the group's top left corner.
std::vector<std::shared_ptr<engine::display::Image>> DrawSliceGloss(engine::display::Group& button,
                                                                    double inner);

// How a shiny button draws; lengths in content units.
struct SliceButtonLook {
    double inner = 0;  // the middle strip's width
    ColorTriple fill, text;
    double fontSize = 12;  // design units
    double labelWidth = 0;
    std::optional<std::string> font;
    double labelDrop = 0;
    double sliceAlpha = 1;
};
// Draws a shiny button into the group: the rounded fill, the embossed label centred on the middle
// strip, then the slices over it.
void DrawSliceButton(engine::display::Group& button, const nlohmann::json& label,
                     const SliceButtonLook& look);

// Relabels and recolours a labelled button in place; the fill becomes a flat colour.
void UpdateButton(engine::display::Group& button, const nlohmann::json& label,
                  std::string_view color = {});

// A text button on the blank menu image, width in content units (button_width by default); the
// tap action defaults to one that does nothing, so a tap still plays the tap sound.
std::shared_ptr<Pressable> GetCustomButton(const nlohmann::json& label, TapAction onTap = {},
                                           std::optional<double> width = {});

struct ButtonizedOptions {
    std::optional<double> width;  // design units; absent: button_width, not scaled
};

// The image pair "images/buttons/<image>_UP.png" and "_DN.png" as one pressable button.
std::shared_ptr<Pressable> GetButtonizedButton(const std::string& image, TapAction onTap = {},
                                               const ButtonizedOptions& options = {});

}  // namespace GameUtils
