#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/display.hpp"

// The app's text constructor, installed at start-up: every text object of the app is made
// through it. The fonts "Miso" and "Miso-Bold" become the fonts the app carries, and the text's
// centre (not its top-left corner) goes to (x, y). A null parent puts the text on the stage.

// The font the platform is asked for in place of the app's font name.
std::string mappedFont(std::string_view font);

std::shared_ptr<engine::display::Text> appText(engine::display::Group* parent,
                                               const std::string& text, double x, double y,
                                               std::string_view font, double size);
// The same in a box boxWidth wide, its lines wrapped at that width.
std::shared_ptr<engine::display::Text> appText(engine::display::Group* parent,
                                               const std::string& text, double x, double y,
                                               double boxWidth, std::string_view font, double size);
// An embossed text (a light shadow under it), with the same font mapping and placement.
std::shared_ptr<engine::display::Text> appEmbossedText(engine::display::Group* parent,
                                                       const std::string& text, double x, double y,
                                                       std::string_view font, double size);
