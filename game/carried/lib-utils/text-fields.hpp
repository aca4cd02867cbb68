#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "engine/text_input.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"

// The older global utilities' text objects, native input fields, text-size multiplier and device
// checks. Positions are content units, never scaled; sizes are multiplied by scale_multiplier.
namespace carried::lib_utils {

using ::changeText;
using ::closeTextField;
using ::handleKeyboardClose;
using ::textBox;

// Of centerText: embossed wins over a wrapping box of width (height is kept for callers; the
// text box has no height of its own). Neither is scaled.
struct TextOptions {
    double width = 0;
    double height = 0;
    bool embossed = false;
};

// A text at size x scale_multiplier in the system font (bold on request). With maxWidth, a text
// whose bytes x size x character_width_multiple exceed maxWidth x scale_multiplier (strictly)
// gets floor(maxWidth x M x M / (bytes x C)). The caller inserts it into its group.
std::shared_ptr<engine::display::Text> leftText(const nlohmann::json& text, double x, double y,
                                                double size, bool bold = false,
                                                const std::optional<ColorTriple>& colour = {},
                                                std::optional<double> maxWidth = {});
std::shared_ptr<engine::display::Text> rightText(const nlohmann::json& text, double x, double y,
                                                 double size, bool bold = false,
                                                 const std::optional<ColorTriple>& colour = {},
                                                 std::optional<double> maxWidth = {});
// A size that is 0 after the multiplier becomes 13.
std::shared_ptr<engine::display::Text> centerText(const nlohmann::json& text, double x, double y,
                                                  double size, bool bold = false,
                                                  const std::optional<ColorTriple>& colour = {},
                                                  std::optional<double> maxWidth = {},
                                                  const TextOptions& options = {});

// floor(fraction x 100) followed by "%", green above 75, yellow above 50, orange above 25, else
// red.
std::shared_ptr<engine::display::Text> getColoredPercent(const nlohmann::json& fraction,
                                                         double size = 11, bool bold = false);
// The badge at the image's own size with the count, "+" above 9; anchored at its top left.
std::shared_ptr<engine::display::Group> notificationDot(const nlohmann::json& count);

// The live field with the older font size: 13 by default, 11 on Android whatever was asked,
// then times the tablet factor.
std::shared_ptr<engine::native::TextField> textField(
    engine::display::Group* parent, const nlohmann::json& text, bool secure, double x, double y,
    double width, std::optional<double> height = {}, std::string_view align = "left",
    std::optional<double> size = {}, engine::native::TextInputListener listener = {});

// Moves the open modal and its form up so that the field edited stands about 50 units from the
// top (plus yOffset) from "began", and back on "submitted". Each saved y is kept on its object.
void shiftModalByObject(const engine::native::TextInputEvent& event,
                        const engine::native::Control& field, double yOffset = 0);

// The screen's short side over its long side, relative to the design's 320 x 480.
double aspectNormalizer();
// The load-time step: scale_multiplier of overall_config becomes aspectNormalizer(), or, for a
// build of unknown dimensions, 0.5 over the content scale.
void setScaleMultiplier(bool unknownDimensions = false);

// The platform name alone: a Kindle Fire is not Android here.
bool isAndroid();
bool isLandscape();
struct Tablet {
    bool tablet = false;
    int factor = 1;
};
// From the device pixels: 2048 or more gives factor 4, 1024 or more factor 2; an iPhone never.
Tablet isTablet();
// Content scale 0.5: two device pixels per unit.
bool isRetina();

}  // namespace carried::lib_utils
