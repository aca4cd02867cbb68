/*
 * Makes text objects, a count badge and native input fields sized for the screen, and slides the
 * open modal with its form while a field is edited. setScaleMultiplier stores the multiplier in
 * overall_config and each text reads it from there when it is made, so it has to run before the
 * texts that should use it. Left, right and centre texts share one builder that scales the size,
 * fits it to a maximum width and only then creates the object.
 */
#include "carried/lib-utils/text-fields.hpp"

#include <cmath>
#include <string>

#include "engine/native_layer.hpp"
#include "engine/system.hpp"
#include "protocol/number_text.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "runtime/text-constructor.hpp"

namespace carried::lib_utils {
namespace {

namespace display = engine::display;
using TextPtr = std::shared_ptr<display::Text>;

double config(std::string_view key, double fallback) {
    return num(field(overall_config, key), fallback);
}

double multiplier() {
    return config("scale_multiplier", 1);
}

enum class Placement { Left, Right, Center };

// The width is estimated, not measured: bytes times the unscaled size times the character factor,
// 0.6 unless configured. With a multiplier of 1, 10 bytes at size 13 need 78, so a maxWidth of 50
// gives floor(50 / 10 / 0.6) = 8, while 80 keeps 13. A multi-byte character counts once per byte.
// An empty text returns early because the length is a divisor.
double fittedSize(std::size_t bytes, double size, double scaled, std::optional<double> maxWidth) {
    if (!maxWidth || bytes == 0) {
        return scaled;
    }
    double m = multiplier();
    double c = config("character_width_multiple", 0.6);
    double w = *maxWidth * m;
    if (w < static_cast<double>(bytes) * size * c) {
        return std::floor(w * m / static_cast<double>(bytes) / c);
    }
    return scaled;
}

TextPtr olderText(Placement placement, const nlohmann::json& text, double x, double y, double size,
                  bool bold, const std::optional<ColorTriple>& colour,
                  std::optional<double> maxWidth, const TextOptions& options = {}) {
    std::string shown = textForm(text);
    double s = size * multiplier();
    if (placement == Placement::Center && s == 0) {
        s = 13;
    }
    s = fittedSize(shown.size(), size, s, maxWidth);
    const char* font = bold ? display::kSystemFontBold : display::kSystemFont;
    TextPtr object = options.embossed    ? appEmbossedText(nullptr, shown, x, y, font, s)
                     : options.width > 0 ? appText(nullptr, shown, x, y, options.width, font, s)
                                         : appText(nullptr, shown, x, y, font, s);
    // Centre texts keep the placement they were created with; for the others x becomes the left or
    // right edge and y the vertical middle.
    if (placement != Placement::Center) {
        object->setAnchor(placement == Placement::Left ? 0 : 1, 0.5);
        object->setPosition(x, y);
    }
    if (colour) {
        object->setColor(colour->color(255));
    }
    return object;
}

// The bounds are exclusive: 75 is yellow, 50 orange and 25 red.
ColorTriple percentColour(double p) {
    if (p > 75) {
        return {100, 255, 50};
    }
    if (p > 50) {
        return {255, 245, 50};
    }
    return p > 25 ? ColorTriple{255, 155, 50} : ColorTriple{255, 55, 50};
}

const engine::system::DeviceProfile& profile() {
    return engine::system::current().profile();
}

// Overwrites any earlier native_y, so a second call before restore would store the moved position
// as the original; the modal's shifted mark prevents that.
void saveAndMove(display::Object& object, double d, double yOffset) {
    object.data()["native_y"] = object.y();
    object.setY(object.y() - d + yOffset);
}

// Erases the saved y once used, so a second call, or one on an object that was not moved, changes
// nothing.
void restore(display::Object& object) {
    if (object.data().contains("native_y")) {
        object.setY(num(object.data()["native_y"]));
        object.data().erase("native_y");
    }
}

// Input positions go into one record on the modal, under their form keys, while labels and the
// modal carry their own. d is worked out before the first move, so moving the edited input cannot
// alter the distance for the rest.
void shiftUp(display::Group& modal, double d, double yOffset) {
    if (globalRegistry.form) {
        nlohmann::json saved = nlohmann::json::object();
        for (const auto& [key, weak] : globalRegistry.form->inputs) {
            if (auto input = weak.lock()) {
                saved[key] = input->y();
                input->setPosition(input->x(), input->y() - d + yOffset);
            }
        }
        modal.data()["form_native_y"] = saved;
        for (const auto& [key, label] : globalRegistry.form->labels) {
            if (auto text = label.lock()) {
                saveAndMove(*text, d, yOffset);
            }
        }
    }
    saveAndMove(modal, d, yOffset);
    modal.data()["shifted"] = true;
}

// Also runs when nothing was shifted: the saved record then defaults to an empty one and no
// position changes. An input added to the form after the shift has no saved y and stays where it
// is.
void shiftBack(display::Group& modal) {
    modal.data().erase("shifted");
    restore(modal);
    if (globalRegistry.form) {
        const nlohmann::json saved = modal.data().value("form_native_y", nlohmann::json::object());
        for (const auto& [key, weak] : globalRegistry.form->inputs) {
            auto input = weak.lock();
            if (input && saved.contains(key)) {
                input->setPosition(input->x(), num(saved[key]));
            }
        }
        for (const auto& [key, label] : globalRegistry.form->labels) {
            if (auto text = label.lock()) {
                restore(*text);
            }
        }
    }
    modal.data().erase("form_native_y");
}

}  // namespace

TextPtr leftText(const nlohmann::json& text, double x, double y, double size, bool bold,
                 const std::optional<ColorTriple>& colour, std::optional<double> maxWidth) {
    return olderText(Placement::Left, text, x, y, size, bold, colour, maxWidth);
}

TextPtr rightText(const nlohmann::json& text, double x, double y, double size, bool bold,
                  const std::optional<ColorTriple>& colour, std::optional<double> maxWidth) {
    return olderText(Placement::Right, text, x, y, size, bold, colour, maxWidth);
}

TextPtr centerText(const nlohmann::json& text, double x, double y, double size, bool bold,
                   const std::optional<ColorTriple>& colour, std::optional<double> maxWidth,
                   const TextOptions& options) {
    return olderText(Placement::Center, text, x, y, size, bold, colour, maxWidth, options);
}

TextPtr getColoredPercent(const nlohmann::json& fraction, double size, bool bold) {
    // Floored before the colour is picked, so number and colour agree: 0.755 gives 75% in yellow,
    // although 75.5 would be green.
    double p = std::floor(num(fraction) * 100);
    return lib_utils::leftText(protocol::numberText(p) + "%", 0, 0, size, bold, percentColour(p));
}

std::shared_ptr<display::Group> notificationDot(const nlohmann::json& count) {
    auto group = display::newGroup();
    auto image = display::newImage(group.get(), "images/round_notification_bg.png");
    double n = num(count);
    std::string label = n > 9 ? "+" : protocol::numberText(n);
    group->insert(
        lib_utils::centerText(label, image->width() / 2, image->height() / 2 - 1, 9, true));
    group->setAnchor(0, 0);
    return group;
}

std::shared_ptr<engine::native::TextField> textField(
    display::Group* parent, const nlohmann::json& text, bool secure, double x, double y,
    double width, std::optional<double> height, std::string_view align, std::optional<double> size,
    engine::native::TextInputListener listener) {
    // An Android tablet of factor 2 gets 22 whatever size was passed; another tablet of factor 2
    // with size 13 gets 26.
    double fontSize = isAndroid() ? 11 : size.value_or(13);
    if (Tablet tablet = isTablet(); tablet.tablet) {
        fontSize *= tablet.factor;
    }
    auto field =
        ::textField(parent, text, secure, x, y, width, height, align, {}, std::move(listener));
    field->setFontSize(fontSize);
    return field;
}

void shiftModalByObject(const engine::native::TextInputEvent& event,
                        const engine::native::Control& field, double yOffset) {
    auto modal = globalRegistry.modal.lock();
    if (event.phase == "began") {
        // Going on to a second field while the modal is up does not shift again, so the first
        // field decides the distance. For a field at y 200, d is 150 and it lands at 50; one at y
        // 30 gives -20 and moves down.
        if (modal && !modal->data().contains("shifted")) {
            shiftUp(*modal, field.y() - 50, yOffset);
        }
    } else if (event.phase == "submitted") {
        closeTextField();
        if (modal) {
            shiftBack(*modal);
        }
    }
}

double aspectNormalizer() {
    const auto& stage = display::stage();
    double r = stage.contentWidth() / stage.contentHeight();
    // Inverting landscape gives both orientations the same result: with the default standard size,
    // 320 x 568 and 568 x 320 both come to about 0.845.
    if (r > 1) {
        r = 1 / r;
    }
    return r / (config("standard_width", 320) / config("standard_height", 480));
}

void setScaleMultiplier(bool unknownDimensions) {
    // The content scale is content units per device pixel, the profile's scale its inverse.
    overall_config["scale_multiplier"] =
        unknownDimensions ? 0.5 * profile().scale : aspectNormalizer();
}

bool isAndroid() {
    return profile().platformName == "Android";
}

bool isLandscape() {
    const std::string& orientation = engine::system::current().orientation();
    return orientation == "landscapeRight" || orientation == "landscapeLeft";
}

Tablet isTablet() {
    if (profile().model == "iPhone" || profile().model == "iPhone Simulator") {
        return {};
    }
    const auto& stage = display::stage();
    double w = std::round(stage.contentWidth() * profile().scale);
    // A negative screenOriginY adds height at both ends: 480 units with an origin of -44 at scale
    // 2 make 1136 pixels, enough for factor 2.
    double h = std::round((stage.contentHeight() - 2 * profile().screenOriginY) * profile().scale);
    if (w >= 2048 || h >= 2048) {
        return {true, 4};
    }
    if (w >= 1024 || h >= 1024) {
        return {true, 2};
    }
    return {};
}

// A scale of 2 answers true, 3 false.
bool isRetina() {
    return 1 / profile().scale == 0.5;
}

}  // namespace carried::lib_utils
