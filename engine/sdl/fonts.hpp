#pragma once

#include <SDL_ttf.h>

#include <array>
#include <string>
#include <vector>

namespace engine::sdl {

// Fonts by name: the system fonts and the named fonts the game asks for, mapped to files found on
// the system. Unknown names fall back to the system font. The font returned has the size asked
// for until the next call.
TTF_Font* font(const std::string& name, int pixelSize);
// The names that font() knows, in name order.
std::vector<std::string> fontNames();

// Size of a text in units of its font size, wrapped into lines of wrapWidth when above 0.
std::array<double, 2> measureText(const std::string& fontName, double size, const std::string& text,
                                  double wrapWidth);
// Where a caret goes after the last character of a text wrapped at wrapWidth (0: one line).
std::array<double, 2> textEnd(const std::string& fontName, double size, const std::string& text,
                              double wrapWidth);
std::vector<std::string> wrapLines(TTF_Font* font, const std::string& text, double wrapWidthPx);

}  // namespace engine::sdl
