#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"
#include "engine/transition.hpp"

// The speech bubble: one text in a rounded panel over the screen, optionally with a pulsing
// line and a dot that point at a spot, closed by a tap anywhere.

class SpeechBubble;

// The bubble's display group; `bubble` leads back to the record, which lives as long as it.
class SpeechBubbleGroup : public engine::display::Group {
  public:
    std::shared_ptr<SpeechBubble> bubble;
};

class SpeechBubble : public std::enable_shared_from_this<SpeechBubble> {
  public:
    std::string text;
    // The panel is always the usable width minus 40 wide, whatever this says.
    double width = 0;
    // The lower limit that the placement keeps the panel's bottom edge from passing.
    double height = 0;
    // The panel is centred in the usable height minus this margin.
    double margin_bottom = 0;
    double strokewidth = 3;
    double fontsize = 16;
    // Absent (either one): no pointer.
    std::optional<double> pointer_x, pointer_y;
    // Runs once after the bubble has closed; never after the page it was shown on has gone.
    std::function<void()> callback;
    // The display group while the bubble is shown (the record's `display`).
    engine::display::Handle<SpeechBubbleGroup> display_group;

    // Builds the group, pops it in and makes it the registry's current_text_bubble; the caller
    // inserts it into the page group. Taps and touches on it go no further; a tap closes it.
    std::shared_ptr<SpeechBubbleGroup> display();
    // Shrinks the bubble away over 400 ms, then destroys it and runs the callback. A bubble
    // already closing, or no longer the one on show, is left alone.
    void close();

  private:
    bool hasPointer() const { return pointer_x && pointer_y; }
    bool onShow() const;
    void finishClose();

    bool closing_ = false;
    // The pop-in offset, which the close returns to.
    double offsetX_ = 0, offsetY_ = 0;
    engine::display::Handle<engine::display::Group> pointer_line_, group_bubble_;
    engine::display::Handle<engine::display::Circle> pointer_dot_;
    engine::transition::TransitionHandle lineIn_, dotIn_, bubbleIn_;
};

// The module: makes bubbles (its `new`).
struct TextBubbleModule {
    // Nothing is drawn yet. Defaults: width and height the usable size minus 40, margin 0.
    std::shared_ptr<SpeechBubble> newBubble(const std::string& text,
                                            std::optional<double> width = {},
                                            std::optional<double> height = {},
                                            std::optional<double> margin_bottom = {},
                                            std::optional<double> pointer_x = {},
                                            std::optional<double> pointer_y = {},
                                            std::function<void()> callback = {}) const;
};

extern const TextBubbleModule text_bubble;
