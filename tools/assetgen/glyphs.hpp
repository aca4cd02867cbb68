#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

// Simple recognisable glyphs (sword, shield, bolt, arrows...) drawn centred on (x, y) within a
// square of the given size.
bool knownGlyph(const std::string& name);
void drawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, double r,
               double g, double b);

}  // namespace assetgen
