/*
 * Gives the game's screens their common tools: lookups in JSON records, number and time texts,
 * sizes scaled from a 320 by 480 design, text objects, native inputs, buttons and sounds. The
 * three placed texts share designText, which scales and fits them, and changeText later relies on
 * the mark it leaves on embossed ones. A button's touches run from buttonize through showPressed
 * to its tap action, which also plays a sound through soundFile and playSound. The clock and sound
 * functions need a running engine.
 */
#include "runtime/general-utils.hpp"

#include "engine/files.hpp"
#include "engine/guard.hpp"
#include "engine/input.hpp"
#include "engine/resources.hpp"
#include "engine/runtime.hpp"
#include "engine/system.hpp"
#include "lib-debug.hpp"
#include "protocol/number_text.hpp"
#include "runtime/appstate.hpp"
#include "runtime/device.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/record.hpp"
#include "runtime/text-constructor.hpp"
#include "runtime/text-pieces.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace {

bool isDigit(char c) {
    // The cast keeps bytes above 127 from reaching isdigit as negative values, which is undefined
    // behaviour.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string numberText(double value) {
    return protocol::numberText(value);
}

}  // namespace

std::vector<std::string> explode(char separator, std::string_view text) {
    // A single character comes back whole even when it is the separator: explode(',', ",") gives
    // one piece, ",".
    if (text.size() == 1) {
        return {std::string(text)};
    }
    return splitText(std::string_view(&separator, 1), text);
}

std::string toHidden(std::string_view text) {
    std::string hidden;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isspace(byte)) {
            hidden += c;
        } else if ((byte & 0xC0) != 0x80) {  // the bytes after a character's first add no mark
            hidden += '?';
        }
    }
    return hidden;
}

std::size_t count(const nlohmann::json& record) {
    // Scalars count as 0 here, while size() on a JSON number or string would give 1.
    return record.is_array() || record.is_object() ? record.size() : 0;
}

bool in_table(const nlohmann::json& value, const nlohmann::json& record) {
    bool found = false;
    eachMember(record, [&](const nlohmann::json&, const nlohmann::json& member) {
        // This is JSON equality, so 1 matches 1.0 but not "1".
        found = member == value;
        return found;
    });
    return found;
}

bool in_table_keys(const nlohmann::json& key, const nlohmann::json& record) {
    if (record.is_object()) {
        return key.is_string() && record.contains(key.get_ref<const std::string&>());
    }
    if (record.is_array() && key.is_number()) {
        // Lists are keyed from 1: with three members 1, 2 and 3 are keys, while 0, 4 and 2.5 are
        // not.
        double position = key.get<double>();
        return position >= 1 && position <= static_cast<double>(record.size()) &&
               position == std::floor(position);
    }
    return false;
}

nlohmann::json get_table_key(const nlohmann::json& value, const nlohmann::json& record) {
    // Members are matched by their text form, unlike in_table, which compares JSON values. The
    // result stays null when nothing matches.
    std::string wanted = textForm(value);
    nlohmann::json found;
    eachMember(record, [&](const nlohmann::json& key, const nlohmann::json& member) {
        if (textForm(member) == wanted) {
            found = key;
            return true;
        }
        return false;
    });
    return found;
}

std::string number_format(const nlohmann::json& n) {
    std::optional<double> value = tonumber(n);
    // Text that is no number is returned as it is; any other value without a number gives empty
    // text.
    if (!value) {
        return n.is_string() ? n.get<std::string>() : "";
    }
    std::string text = numberText(*value);
    std::size_t start = text.front() == '-' ? 1 : 0;
    std::size_t end = start;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    std::string grouped = text.substr(0, start);
    for (std::size_t at = start; at < end; ++at) {
        // A comma goes in wherever a multiple of three digits remains. For "-1234567.5" start is 1
        // and end is 8, so commas land before the 2 and the 5, giving "-1,234,567.5". The at >
        // start test keeps one from leading "123456".
        if (at > start && (end - at) % 3 == 0) {
            grouped += ',';
        }
        grouped += text[at];
    }
    return grouped.append(text, end);
}

std::int64_t adjusted_os_time() {
    std::int64_t device = engine::runtime().clock().osTime();
    std::optional<double> offset = tonumber(field(GameContent::info, "time_offset"));
    if (!offset) {
        return device;
    }
    // The offset is subtracted and the result rounded down: device time 1000 with offset 2.5 gives
    // 997. A missing offset leaves the device time as it is.
    return static_cast<std::int64_t>(std::floor(static_cast<double>(device) - *offset));
}

std::string prettyTime(const nlohmann::json& seconds) {
    double r = num(seconds);
    std::string text;
    bool days = false;
    bool hours = false;
    // The limits are strict, so exactly 3600 reads "60m" and 86400 reads "24h". Days suppress
    // minutes, and days or hours suppress seconds: 90061 gives "1d1h" and 3661 gives "1h1m". Zero
    // or less gives empty text.
    if (r > 86400) {
        double d = std::floor(r / 86400);
        text += numberText(d) + "d";
        r -= d * 86400;
        days = true;
    }
    if (r > 3600) {
        double h = std::floor(r / 3600);
        text += numberText(h) + "h";
        r -= h * 3600;
        hours = true;
    }
    if (r > 60 && !days) {
        double m = std::floor(r / 60);
        text += numberText(m) + "m";
        r -= m * 60;
    }
    if (r > 0 && !days && !hours) {
        text += numberText(r) + "s";
    }
    return text;
}

std::string prettyTimeLong(const nlohmann::json& seconds, bool ago, int maxUnits) {
    double r = num(seconds);
    // An age of 0 would otherwise read as the bare word "ago".
    if (!(r > 0)) {
        return "Just now!";
    }
    std::string text;
    bool days = false;
    bool hours = false;
    double m = 0;
    // Only a maxUnits of 1 has an effect: 90061 with ago gives "1 day 1 hour ago", but "1 day ago"
    // when it is 1.
    auto roomForUnit = [&] { return maxUnits != 1 || text.empty(); };
    if (r > 86400) {
        double d = std::floor(r / 86400);
        text += numberText(d) + (d == 1 ? " day " : " days ");
        r -= d * 86400;
        days = true;
    }
    if (r > 3600 && roomForUnit()) {
        double h = std::floor(r / 3600);
        text += numberText(h) + (h == 1 ? " hour " : " hours ");
        r -= h * 3600;
        hours = true;
    }
    if (r > 60 && !days && roomForUnit()) {
        m = std::floor(r / 60);
        text += numberText(m) + (m == 1 ? " minute " : " minutes ");
        r -= m * 60;
    }
    // Seconds show only below three minutes: 170 gives "2 minutes 50 seconds " and 190 just "3
    // minutes ". Without ago the trailing space stays.
    if (r > 0 && !days && !hours && m < 3 && roomForUnit()) {
        text += numberText(r) + " seconds ";
    }
    if (ago) {
        text += "ago";
    }
    return text;
}

namespace {

using engine::display::Phase;
using engine::display::Text;

double scaleMultiplier() {
    return num(field(overall_config, "scale_multiplier"), 1);
}

double characterWidthMultiple() {
    return num(field(overall_config, "character_width_multiple"), 0.6);
}

// The estimated width of length bytes at size against maxWidth; a width of 0 or less fits nothing.
bool overflows(std::size_t length, double size, double maxWidth) {
    // Length counts bytes, so accented text is estimated wider than it looks. At the default
    // factor 0.6, 20 bytes at size 10 need 120, which overflows 100 but not 120.
    return maxWidth > 0 && maxWidth < static_cast<double>(length) * size * characterWidthMultiple();
}

// Callers ask overflows first, which is false for empty text, so length is never 0 in the
// division. For 20 bytes in 100 at factor 0.6, 8.33 is rounded down to 8.
double fittedSize(std::size_t length, double maxWidth, double multiplier = 1) {
    return std::floor(maxWidth / static_cast<double>(length) / characterWidthMultiple() *
                      multiplier);
}

enum class Placement { Left, Right, Center };

std::shared_ptr<Text> designText(Placement placement, const nlohmann::json& text, double x,
                                 double y, double size, bool bold,
                                 const std::optional<ColorTriple>& colour,
                                 std::optional<double> maxWidth, const TextOptions& options) {
    std::string shown = shownText(text);
    std::string font = options.font.value_or(engine::display::kSystemFont);
    double multiplier = scaleMultiplier();
    // x, size and maxWidth are in 320-wide design units and are scaled here; y is used as given,
    // so callers scale it themselves.
    double at = scale320(x);
    double s = scale320(size) * multiplier;
    // A size of 0 means 13 for centred text only, and that 13 is not scaled.
    if (placement == Placement::Center && s == 0) {
        s = 13;
    }
    if (maxWidth) {
        double m = scale320(*maxWidth) * multiplier;
        if (overflows(shown.size(), s / multiplier, m)) {
            s = fittedSize(shown.size(), m, multiplier);
        }
    }
    // Bold swaps only the system font; a font chosen in the options is kept.
    if (bold && font == engine::display::kSystemFont) {
        font = engine::display::kSystemFontBold;
    }
    // Right-aligned text is never embossed, even when the options ask for it.
    bool embossed = options.embossed && placement != Placement::Right;
    auto object = embossed ? appEmbossedText(nullptr, shown, at, y, font, s)
                           : appText(nullptr, shown, at, y, font, s);
    if (placement != Placement::Center) {
        object->setAnchor(placement == Placement::Left ? 0 : 1, 0.5);
        object->setPosition(at, y);
    }
    // changeText reads this mark and then leaves anchor and position alone; centred embossed text
    // does not carry it.
    if (embossed && placement == Placement::Left) {
        object->data()["embossed"] = true;
    }
    if (colour) {
        object->setColor(colour->color(255));
    }
    return object;
}

std::optional<std::array<double, 2>> namedAnchor(std::string_view name) {
    struct Named {
        std::string_view name;
        double x, y;
    };
    static constexpr Named kAnchors[] = {
        {"TopLeft", 0, 0},       {"CenterLeft", 0, 0.5}, {"BottomLeft", 0, 1}, {"TopRight", 1, 0},
        {"CenterRight", 1, 0.5}, {"BottomRight", 1, 1},  {"Center", 0.5, 0.5},
    };
    for (const Named& anchor : kAnchors) {
        if (anchor.name == name) {
            return std::array<double, 2>{anchor.x, anchor.y};
        }
    }
    // An unknown name gives nothing, and changeText then keeps the anchor the text has.
    return std::nullopt;
}

// Any name other than these two, the empty one included, anchors the control at its top left.
void anchorControl(engine::native::Control& control, std::string_view anchor) {
    if (anchor == "center") {
        control.setAnchor(0.5, 0.5);
    } else if (anchor == "topcenter") {
        control.setAnchor(0.5, 0);
    } else {
        control.setAnchor(0, 0);
    }
}

engine::native::TextInputListener listenerOrDefault(engine::native::TextInputListener listener) {
    // Without a listener of its own a control gets handleKeyboardClose, so submitting still closes
    // the keyboard.
    return listener ? std::move(listener) : engine::native::TextInputListener(handleKeyboardClose);
}

// The nominal screen height in inches by hardware identifier, for devices that report none.
double nominalInches(std::string_view hardware, double letterbox) {
    auto has = [&](std::string_view part) { return hardware.find(part) != std::string_view::npos; };
    if (hardware == "iPhone2,1" || has("iPhone3") || has("iPhone4")) {
        return 3;
    }
    if (has("iPhone5")) {
        return 4;
    }
    // These four must be tested before the general "iPad" search, which would match them too and
    // give 7.75.
    if (hardware == "iPad2,5" || hardware == "iPad2,6" || hardware == "iPad2,7" ||
        hardware == "iPad2,8") {
        return 6.25;
    }
    if (has("iPad")) {
        return 7.75;
    }
    return letterbox == 0 ? 3 : 4;
}

// The font scale's working, on the console while debug_fonts is on.
void fontNote(const std::string& line) {
    if (debug_fonts) {
        print(line);
    }
}

// Android reports its display height.
double androidFontScale(const engine::system::DeviceProfile& profile, double letterbox) {
    const auto& height = profile.displayHeightInches;
    fontNote(" -- original height == \t" + (height ? numberText(*height) : std::string("nil")));
    // Without a reported height a 4 inch screen is assumed against the 3 inch base, and no
    // letterbox is taken off. A height of 5 with a letterbox of 0.2 gives 4.8 / 3 = 1.6.
    double scale = 4.0 / 3.0;
    if (height) {
        fontNote(" -- fontsize set on actual droid screen inch height");
        fontNote(" -- widthIn = \tnil");
        fontNote(" -- heightIn = \t" + numberText(*height - letterbox));
        scale = (*height - letterbox) / 3;
    } else {
        fontNote(" -- fontsize set to 4 inch phone size");
    }
    fontNote(" fontScale == \t" + numberText(scale));
    return scale;
}

bool soundOff() {
    // Either switch silences the sound. A missing audio_enabled counts as on, and without user
    // info only audio_disabled decides.
    return isSet(field(appstate, "audio_disabled")) ||
           (!user::info.is_null() && num(field(user::info, "audio_enabled"), 1) == 0);
}

}  // namespace

// At a game width of 640, 10 becomes 20, and 5 with inverse.
double scale320(double v, bool inverse) {
    return inverse ? v * 320 / gameWidth() : v * gameWidth() / 320;
}

// Vertical lengths follow the height instead: at a game height of 960, 10 becomes 20.
double scale320y(double v) {
    return v * gameHeight() / 480;
}

void scaleWidthTo(engine::display::Object& object, double width, bool onlyX) {
    // A width of 0 leaves the object unscaled, since there is nothing to divide by. The factor
    // multiplies the scale already set: from width 50 to 100 it is 2, and the height follows
    // unless onlyX is set.
    if (object.width() > 0) {
        double factor = width / object.width();
        object.setScale(object.xScale() * factor,
                        onlyX ? object.yScale() : object.yScale() * factor);
    }
}

void scaleHeightTo(engine::display::Object& object, double height, bool onlyY) {
    if (object.height() > 0) {
        double factor = height / object.height();
        object.setScale(onlyY ? object.xScale() : object.xScale() * factor,
                        object.yScale() * factor);
    }
}

void scaleTo(engine::display::Object& object, double width, double height) {
    // The axes are scaled separately, so proportions may change; if either side is 0, neither axis
    // is touched.
    if (object.width() > 0 && object.height() > 0) {
        object.setScale(object.xScale() * width / object.width(),
                        object.yScale() * height / object.height());
    }
}

std::shared_ptr<Text> leftText(const nlohmann::json& text, double x, double y, double size,
                               bool bold, const std::optional<ColorTriple>& colour,
                               std::optional<double> maxWidth, const TextOptions& options) {
    return designText(Placement::Left, text, x, y, size, bold, colour, maxWidth, options);
}

std::shared_ptr<Text> rightText(const nlohmann::json& text, double x, double y, double size,
                                bool bold, const std::optional<ColorTriple>& colour,
                                std::optional<double> maxWidth, const TextOptions& options) {
    return designText(Placement::Right, text, x, y, size, bold, colour, maxWidth, options);
}

std::shared_ptr<Text> centerText(const nlohmann::json& text, double x, double y, double size,
                                 bool bold, const std::optional<ColorTriple>& colour,
                                 std::optional<double> maxWidth, const TextOptions& options) {
    return designText(Placement::Center, text, x, y, size, bold, colour, maxWidth, options);
}

void changeText(Text& textObject, const nlohmann::json& newText, std::string_view anchor,
                std::optional<double> size, std::optional<double> maxWidth) {
    if (size) {
        // Unlike in designText, size and maxWidth are not passed through scale320, so they must
        // already be in screen units.
        textObject.setSize(*size);
    }
    // The position is read before the text and anchor change, and is put back at the end.
    double x = textObject.x();
    double y = textObject.y();
    std::string shown = shownText(newText);
    if (maxWidth) {
        double m = *maxWidth * scaleMultiplier();
        // Text is only ever shrunk here. Without a size the present one is the starting point, so
        // text made small for a long string stays small when a short one follows.
        if (overflows(shown.size(), size.value_or(textObject.size()), m)) {
            textObject.setSize(fittedSize(shown.size(), m));
        }
    }
    textObject.setText(shown);
    // Embossed text keeps its own anchor and position; only its size and string change.
    if (isSet(field(textObject.data(), "embossed"))) {
        return;
    }
    if (auto fractions = namedAnchor(anchor)) {
        textObject.setAnchor((*fractions)[0], (*fractions)[1]);
    }
    textObject.setPosition(x, y);
}

std::shared_ptr<engine::native::TextField> textField(
    engine::display::Group* parent, const nlohmann::json& text, bool secure, double x, double y,
    double width, std::optional<double> height, std::string_view anchor, std::optional<double> size,
    engine::native::TextInputListener listener) {
    double fieldHeight = height.value_or(25);
    // The font size goes through nativeTextSize, which fits it to the physical screen; textBox
    // uses its size without that step.
    double fontSize = nativeTextSize(size.value_or(14));
    if (isAndroid()) {
        // Android fields are 7 taller, so the default 25 becomes 32.
        fieldHeight += 7;
    }
    auto field = engine::native::newTextField(parent, x, y, width, fieldHeight);
    field->setListener(listenerOrDefault(std::move(listener)));
    anchorControl(*field, anchor);
    field->setPosition(x, y);
    field->setText(shownText(text));
    field->setFontSize(fontSize);
    field->setSecure(secure);
    return field;
}

std::shared_ptr<engine::native::TextBox> textBox(
    engine::display::Group* parent, const nlohmann::json& text, double x, double y, double width,
    std::optional<double> height, std::string_view anchor, std::optional<double> size,
    engine::native::TextInputListener listener, bool readOnly) {
    double boxHeight = height.value_or(25);
    double fontSize = size.value_or(13);
    if (isAndroid()) {
        boxHeight += 7;
        // On Android the size passed in is ignored and 11 is used.
        fontSize = 11;
    }
    auto box = engine::native::newTextBox(parent, x, y, width, boxHeight);
    box->setListener(listenerOrDefault(std::move(listener)));
    anchorControl(*box, anchor);
    // Null leaves the new box's text unset, whereas textField passes null through shownText as
    // well.
    if (!text.is_null()) {
        box->setText(shownText(text));
    }
    box->setPosition(x, y);
    box->setEditable(!readOnly);
    box->setFontSize(fontSize);
    return box;
}

double nativeTextSize(double size) {
    const auto& profile = engine::system::current().profile();
    // The letterbox allowance: 0 when the content fills the screen.
    double letterbox = -2 * profile.screenOriginY / 320;
    if (debug_text) {
        dump({{"size", size}, {"architecture", profile.architecture}, {"letterbox", letterbox}},
             "nativeTextSize");
    }
    // The scale is the usable height in inches over 3. An "iPhone4" with origin 0 gives 3 / 3,
    // leaving sizes as they are; an "iPhone5" with origin -32 has a letterbox of 0.2, so (4 - 0.2)
    // / 3 turns 14 into about 17.7.
    double scale = isAndroid() ? androidFontScale(profile, letterbox)
                               : (nominalInches(profile.architecture, letterbox) - letterbox) / 3;
    return scale * size;
}

void handleKeyboardClose(const engine::native::TextInputEvent& event) {
    // Only a submitted text closes the keyboard; other phases are ignored.
    if (event.phase == "submitted") {
        closeTextField();
    }
}

void closeTextField() {
    engine::native::releaseKeyboardFocus();
}

namespace {
// Faint enough to read as out of use, clear enough to still read its picture.
constexpr double kDimmedAlpha = 0.4;
}  // namespace

Pressable::Pressable() {
    // An action that holds its own button would otherwise keep it alive after it is destroyed.
    onDestroy([this] { tap = nullptr; });
}

void Pressable::showPressed(bool pressed) {
    // Being dimmed wins over being pressed: the main image stays at 0.4 and the mask hidden.
    // Otherwise a press swaps the two images. Either may be absent.
    const bool showsPressed = pressed && !dimmed_;
    if (auto main = ref("main_image")) {
        main->setAlpha(dimmed_ ? kDimmedAlpha : showsPressed ? 0 : 1);
    }
    if (auto mask = ref("active_mask")) {
        mask->setAlpha(showsPressed ? 1 : 0);
    }
}

void Pressable::disable(bool keepPressable) {
    // The button is left in its pressed look, not dimmed; with keepPressable it goes on answering
    // taps.
    showPressed(true);
    if (!keepPressable) {
        disabled = true;
    }
}

void Pressable::showDisabled(bool answersTaps) {
    // This must be set before showPressed, which reads it to choose the look.
    dimmed_ = true;
    showPressed(false);
    disabled = !answersTaps;
}

// A null parent puts the button on the stage.
std::shared_ptr<Pressable> newPressable(engine::display::Group* parent) {
    auto object = std::make_shared<Pressable>();
    (parent != nullptr ? *parent : engine::display::stage()).insert(object);
    return object;
}

std::shared_ptr<Pressable> buttonize(const std::shared_ptr<Pressable>& object, TapAction onTap) {
    // An empty action keeps the tap the button already has.
    if (onTap) {
        object->tap = std::move(onTap);
    }
    object->data()["_is_touchable"] = true;
    // The listener is stored on the button itself, so a strong pointer in it would keep the button
    // alive for good.
    std::weak_ptr<Pressable> weak = object;
    object->addEventListener("touch", [weak](const engine::display::TouchEvent& event) {
        auto self = weak.lock();
        // A disabled button still answers true, but changes nothing and runs no action.
        if (!self || self->disabled) {
            return true;
        }
        // Outside the button's bounds every phase counts as cancelled. Sliding off therefore
        // restores the look and drops the focus, letting go there runs nothing, and moving back in
        // presses the button again.
        Phase phase = isBeingTouched(event) ? event.phase : Phase::Cancelled;
        if (phase == Phase::Began || phase == Phase::Moved) {
            self->showPressed(true);
            engine::input::setFocus(self);
            return true;
        }
        // Look and focus are reset before the action runs, because the action may destroy the
        // button.
        self->showPressed(false);
        engine::input::setFocus(nullptr);
        if (phase == Phase::Ended && self->tap) {
            playSound("sounds/tap.mp3", 0.5);
            // A copy: the action may destroy its own button.
            TapAction action = self->tap;
            engine::guarded([&] { action(event); });
        }
        return true;
    });
    // The touch listener already runs the action, so this one only answers the tap and does
    // nothing with it.
    object->addEventListener("tap", [](const engine::display::TouchEvent&) { return true; });
    return object;
}

bool isBeingTouched(const engine::display::TouchEvent& event) {
    auto target = event.target.lock();
    if (!target) {
        return false;
    }
    auto bounds = target->contentBounds();
    // The edges belong to the object; a target that no longer exists is never touched.
    return event.x >= bounds.xMin && event.x <= bounds.xMax && event.y >= bounds.yMin &&
           event.y <= bounds.yMax;
}

std::shared_ptr<engine::display::Image> closeButton(double size, const std::string& image) {
    auto button = engine::display::newImage(nullptr, image);
    button->data()["_is_tapable"] = true;
    if (button->height() > 0) {
        // Rounding down to hundredths keeps the button from exceeding size: 30 over a height of 70
        // gives 0.42, a height of 29.4.
        double factor = std::floor(size / button->height() * 100) / 100;
        button->setScale(factor, factor);
    }
    return button;
}

bool killGroup(const engine::display::ObjectPtr& object) {
    if (object) {
        object->removeSelf();
    }
    // The answer is true even when there was no object to remove.
    return true;
}

std::shared_ptr<engine::display::Group> notificationDot(const nlohmann::json& n) {
    auto group = engine::display::newGroup();
    auto image = engine::display::newImage(group.get(), "images/round_notification_bg.png");
    // The image's sizes are read before it is scaled, because the label's place below is worked
    // out from the design size.
    double width = image->width();
    double height = image->height();
    scaleWidthTo(*image, scale320(17));
    image->setAnchor(0, 0);
    image->setPosition(0, 0);
    // Two digits would not fit the small dot, so 10 and above show as "+".
    std::string label = num(n) > 9 ? "+" : textForm(n);
    // centerText scales x but not y, so only the height passes through scale320 here.
    group->insert(centerText(label, width / 2, scale320(height / 2) - 1, 9, true));
    group->setAnchor(0, 0);
    return group;
}

std::filesystem::path soundFile(const std::string& path) {
    // The check comes before both lookups, so neither the app's resources nor the documents
    // directory is searched with a path that leads outside.
    if (!engine::resources::isContained(path)) {
        print("sound refused, its path leaves the app: " + path);
        return {};
    }
    // A file shipped with the app wins over one of the same path in the documents directory.
    if (std::string file = engine::resources::find(path); !file.empty()) {
        return file;
    }
    auto* directories = engine::runtime().find<engine::files::Directories>();
    if (directories == nullptr) {
        return {};
    }
    auto file = directories->documentsPath(path);
    std::error_code error;
    // With the error code a failed check counts as no file instead of throwing; an empty path
    // means not found.
    return file && std::filesystem::is_regular_file(*file, error) ? *file : std::filesystem::path();
}

PlayedSound playSound(const std::string& path, double volume, int loops) {
    // Being muted, having no audio system, a missing file and a failed load all give the same
    // empty result, so callers need no checks of their own.
    if (soundOff()) {
        return {};
    }
    auto* audio = engine::runtime().find<engine::audio::Audio>();
    std::filesystem::path file = soundFile(path);
    if (audio == nullptr || file.empty()) {
        return {};
    }
    auto sound = audio->load(file);
    if (!sound) {
        return {};
    }
    engine::audio::PlayOptions options;
    options.volume = volume;
    options.loops = loops;
    int channel = audio->play(sound, options);
    // Channel 0 means that nothing is playing; otherwise the sound is handed back along with its
    // channel.
    return channel == 0 ? PlayedSound{} : PlayedSound{channel, sound};
}

void stopSound(int channel) {
    auto* audio = engine::runtime().find<engine::audio::Audio>();
    // Channel 0 stands for a sound that never started, so there is nothing to stop.
    if (audio != nullptr && channel != 0) {
        audio->stop(channel);
    }
}
