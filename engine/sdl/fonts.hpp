#pragma once

#include <array>
#include <string>
#include <vector>

// SDL_ttf's own declaration: what uses only this header needs no SDL headers.
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// Fonts by name: the system fonts and the named fonts the game asks for, mapped to files found on
// the system. Unknown names fall back to the system font. The font returned has the size asked
// for until the next call.
TTF_Font* font(const std::string& name, int pixelSize);
// Opens every font and shapes a sample in each on a thread of its own, while the app starts: the
// first text measured then finds the files open and their shaping tables read. The next font()
// waits for the thread, and so does the end of this object, which the app's main holds so that
// no library's exit handler runs while the thread shapes.
class FontWarming {
  public:
    FontWarming();
    ~FontWarming();
    FontWarming(const FontWarming&) = delete;
    FontWarming& operator=(const FontWarming&) = delete;
};
// The names that font() knows, in name order.
std::vector<std::string> fontNames();

// What a measure depends on besides its arguments: this program, the font files and the
// libraries that shape and hint them; a size measured under another stamp may differ.
std::string measuringStamp();

// Size of a text in units of its font size, wrapped into lines of wrapWidth when above 0.
std::array<double, 2> measureText(const std::string& fontName, double size, const std::string& text,
                                  double wrapWidth);
// Where a caret goes after the last character of a text wrapped at wrapWidth (0: one line).
std::array<double, 2> textEnd(const std::string& fontName, double size, const std::string& text,
                              double wrapWidth);
std::vector<std::string> wrapLines(TTF_Font* font, const std::string& text, double wrapWidthPx);

}  // namespace engine::sdl
