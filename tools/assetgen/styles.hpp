#pragma once

#include <optional>
#include <string>

namespace assetgen {

// How a picture is drawn, by the family its path belongs to. The manifest's colour tints it.
enum class Family {
    Button,        // a rounded shaded button carrying its label; the pressed twin darker
    MenuTab,       // a tab of the bottom menu bar: a button in the lower half of its picture
    BlankButton,   // a button the screens write their own words on
    Placeholder,   // the inert stand-in where a bar has no button: clear, so the bar shows
    ButtonSlice,   // a translucent gloss slice laid over a button's own fill
    Parchment,     // a light panel for dark texts
    Frame,         // a dark framed panel for light texts
    Row,           // a dark list row for light texts, with a light well for the dark quality
    ColumnHeader,  // a strip carrying its column words and glyphs
    Icon,          // a glyph in its colour
    Tag,           // a small tab carrying its word
    SpriteSheet,   // frames of an animation, laid out at the frame size
    Background,    // a quiet gradient
    Logo,          // the game's name
};

// The family of a picture, or none when the style table has no rule for its path.
std::optional<Family> familyOf(const std::string& path);
// Whether pictures of the family need a label (words or a glyph) from the manifest.
bool needsLabel(Family family);
const char* familyName(Family family);

}  // namespace assetgen
