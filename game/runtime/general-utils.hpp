#pragma once

#include "config-trinkle.hpp"
#include "engine/audio.hpp"
#include "engine/display.hpp"
#include "engine/text_input.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Texts, tables and numbers. Records iterate in their fixed order: lists by position (keys 1 to
// n), other records by key.

// The pieces of text between the separators, empty pieces kept; a one-character text is
// returned whole, even when it is the separator.
std::vector<std::string> explode(char separator, std::string_view text);

// Every character but the blanks replaced by one "?", so a masked value gives away nothing but
// its length and where its words break.
std::string toHidden(std::string_view text);

// The number of members of a record or list; 0 for anything else.
std::size_t count(const nlohmann::json& record);

// True when some member's value equals value; numbers and texts never equal each other.
bool in_table(const nlohmann::json& value, const nlohmann::json& record);

// True when the record has a member under key: a text key for records, a position 1 to n for
// lists; numbers and texts are not converted.
bool in_table_keys(const nlohmann::json& key, const nlohmann::json& record);

// The first key whose value has the same text form as value (5 matches "5"); null when none.
nlohmann::json get_table_key(const nlohmann::json& value, const nlohmann::json& record);

// The number (or numeric text) with "," between each group of three digits of its leading
// digits; a text that is not a number is returned as it is, anything else gives "".
std::string number_format(const nlohmann::json& n);

// The estimated server time in whole seconds: device time minus the content record's
// time_offset, or device time until that offset is known.
std::int64_t adjusted_os_time();

// The short time text with at most two units, for instance 1d4h, 2h15m, 5m30s.
std::string prettyTime(const nlohmann::json& seconds);

// The long time text, for instance "2 hours 5 minutes ago"; maxUnits 1 keeps the largest unit.
std::string prettyTimeLong(const nlohmann::json& seconds, bool ago = false, int maxUnits = 2);

// Design scaling: the screens are laid out 320 units wide (480 high for the few vertical
// measures); the game area's size is read anew on every call, since it changes at run time.

// v times the game width over 320; with inverse, content units back to design units.
double scale320(double v, bool inverse = false);
// v times the game height over 480.
double scale320y(double v);

// Each multiplies the object's scale by the wanted size over its unscaled size (both directions
// unless only one is asked for), so an object not scaled before gets exactly that size. An object
// without a size is left as it is.
void scaleWidthTo(engine::display::Object& object, double width, bool onlyX = false);
void scaleHeightTo(engine::display::Object& object, double height, bool onlyY = false);
void scaleTo(engine::display::Object& object, double width, double height);

template <class T>
std::shared_ptr<T> scaleWidthTo(std::shared_ptr<T> object, double width, bool onlyX = false) {
    scaleWidthTo(*object, width, onlyX);
    return object;
}
template <class T>
std::shared_ptr<T> scaleHeightTo(std::shared_ptr<T> object, double height, bool onlyY = false) {
    scaleHeightTo(*object, height, onlyY);
    return object;
}
template <class T>
std::shared_ptr<T> scaleTo(std::shared_ptr<T> object, double width, double height) {
    scaleTo(*object, width, height);
    return object;
}

// Options of leftText, rightText and centerText.
struct TextOptions {
    std::optional<std::string> font;  // absent: the system font
    bool embossed = false;            // leftText and centerText only
};

// Text objects on the design canvas: x, size and maxWidth are design units (scaled), y is not.
// A text whose length in bytes times its size times character_width_multiple exceeds maxWidth
// gets the whole size that fits; glyphs are never measured. bold asks for the bold system font
// and has no effect with a named font. The colour's alpha is ignored. A maxWidth of 0 or less
// fits nothing. Each text is made on the stage; the caller inserts it into its group. The text
// is the value's shownText: an absent value or a record shows as nothing.
// Anchored at the middle of its left edge; an embossed one is marked `embossed`.
std::shared_ptr<engine::display::Text> leftText(const nlohmann::json& text, double x, double y,
                                                double size, bool bold = false,
                                                const std::optional<ColorTriple>& colour = {},
                                                std::optional<double> maxWidth = {},
                                                const TextOptions& options = {});
// Anchored at the middle of its right edge; it has no embossed form.
std::shared_ptr<engine::display::Text> rightText(const nlohmann::json& text, double x, double y,
                                                 double size, bool bold = false,
                                                 const std::optional<ColorTriple>& colour = {},
                                                 std::optional<double> maxWidth = {},
                                                 const TextOptions& options = {});
// Centred on the point; a size of 0 becomes 13, whatever the screen.
std::shared_ptr<engine::display::Text> centerText(const nlohmann::json& text, double x, double y,
                                                  double size, bool bold = false,
                                                  const std::optional<ColorTriple>& colour = {},
                                                  std::optional<double> maxWidth = {},
                                                  const TextOptions& options = {});

// Replaces the text so that the point the anchor names ("TopLeft", "CenterLeft", "BottomLeft",
// "TopRight", "CenterRight", "BottomRight", "Center"; anything else keeps the anchor) lands where
// the object stood. size and maxWidth are content units here, not scaled. An embossed text made
// by leftText keeps its anchor and place.
void changeText(engine::display::Text& textObject, const nlohmann::json& newText,
                std::string_view anchor = "", std::optional<double> size = {},
                std::optional<double> maxWidth = {});

// Native text input. Positions and sizes are content units, not scaled; the anchor is "center",
// "topcenter" or else the top left corner. The control is bound to parent (the stage when null)
// and goes with it. The listener defaults to handleKeyboardClose.

// A one-line field, height 25 and design font size 14 by default; secure masks what is typed.
std::shared_ptr<engine::native::TextField> textField(
    engine::display::Group* parent, const nlohmann::json& text, bool secure, double x, double y,
    double width, std::optional<double> height = {}, std::string_view anchor = "left",
    std::optional<double> size = {}, engine::native::TextInputListener listener = {});
// A multi-line box, height 25 and font size 13 by default (used as it is, not converted); the
// text is placed when given; editable unless readOnly.
std::shared_ptr<engine::native::TextBox> textBox(engine::display::Group* parent,
                                                 const nlohmann::json& text, double x, double y,
                                                 double width, std::optional<double> height = {},
                                                 std::string_view anchor = "left",
                                                 std::optional<double> size = {},
                                                 engine::native::TextInputListener listener = {},
                                                 bool readOnly = false);
// The native font size that shows a design font size at the same visual size on this device.
double nativeTextSize(double size = 14);
// Hides the keyboard when the player presses return.
void handleKeyboardClose(const engine::native::TextInputEvent& event);
// Takes the keyboard focus from every native control, which hides the keyboard.
void closeTextField();

// Touch and display functions.

using TapAction = std::function<void(const engine::display::TouchEvent&)>;

// A display group with a pressed look (the ref `active_mask`, required) and a normal look (the
// ref `main_image`, optional), made pressable by buttonize.
class Pressable : public engine::display::Group {
  public:
    Pressable();
    // Runs on a release inside the object.
    TapAction tap;
    // True: touches are ignored.
    bool disabled = false;
    // Shows the pressed look; unless keepPressable, touches are ignored from now on.
    void disable(bool keepPressable = false);
    // Shows the disabled look from now on: the normal look dimmed, never the pressed one, so it
    // reads apart from a live or a chosen button. Unless answersTaps, touches are ignored; with
    // it a tap still runs `tap`, which says why nothing happens.
    void showDisabled(bool answersTaps = false);

    void showPressed(bool pressed);

  private:
    bool dimmed_ = false;
};
std::shared_ptr<Pressable> newPressable(engine::display::Group* parent = nullptr);

// The press behaviour: the pressed look and the touch focus while the finger is inside; a
// release inside plays the tap sound and runs `tap` under the engine guard (fxpcall). Taps
// on the object go no further. onTap, when given, becomes the object's `tap`.
std::shared_ptr<Pressable> buttonize(const std::shared_ptr<Pressable>& object,
                                     TapAction onTap = {});

// True when the touch point lies within the bounds of the event's target, edges included.
bool isBeingTouched(const engine::display::TouchEvent& event);

// The close button image of modals and panels, marked `_is_tapable`, scaled by size over its
// height rounded down to two decimals; the caller attaches the tap.
std::shared_ptr<engine::display::Image> closeButton(
    double size = 20, const std::string& image = "images/core/menu_pages/menu_popup_close.png");

// Destroys a display object or group with everything in it, deepest first; nothing for an
// object already gone. Every removal of a page, modal, bubble or indicator goes through it.
bool killGroup(const engine::display::ObjectPtr& object);

// The red count badge: n as text, "+" above 9; its top left corner is its anchor.
std::shared_ptr<engine::display::Group> notificationDot(const nlohmann::json& n);

// What playSound started: the channel (0 when nothing plays) and the sound.
struct PlayedSound {
    int channel = 0;
    engine::audio::SoundHandle sound;
};
// Plays a sound effect once and then `loops` times more (-1: without end), from the app's
// resources or else its documents directory; nothing while sound is off. Paths that would leave
// their directory are refused.
PlayedSound playSound(const std::string& path, double volume = 1, int loops = 0);
// Stops what plays on the channel playSound returned; channel 0 stops nothing.
void stopSound(int channel);
// The file of a sound path: the app's resources, else its documents directory; empty when the
// path would leave its directory or names no file.
std::filesystem::path soundFile(const std::string& path);
