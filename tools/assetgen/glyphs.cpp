/*
 * Draws small named symbols as cairo paths. A table maps each name to a function that only builds
 * contours in a unit square with y pointing down; drawGlyph then places, scales, fills and
 * outlines the result. Holes depend on direction: under the winding rule an inner contour drawn
 * against its outer one cancels it, while overlapping contours drawn the same way merge. A new
 * shape needs a function, an entry in the table and care over the direction of its contours.
 */
#include "tools/assetgen/glyphs.hpp"

#include <cmath>
#include <map>

namespace assetgen {
namespace {

// Each glyph draws in a unit square centred on the origin, filled or stroked in the current
// colour; the outline pass darkens its edge so it reads on any fill.
using Shape = void (*)(cairo_t*);

// Adds one closed contour without clearing the path, so a shape can combine several. After
// cairo_new_sub_path there is no current point, so the first cairo_line_to acts as a move.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    cairo_new_sub_path(cr);
    for (auto [x, y] : points) {
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void dot(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 0.42, 0, 2 * M_PI);
}

void gem(cairo_t* cr) {
    polygon(cr, {{0, -0.42}, {0.36, -0.1}, {0.22, 0.4}, {-0.22, 0.4}, {-0.36, -0.1}});
}

// Pointing to the upper right, as on a stat strip.
void sword(cairo_t* cr) {
    // Drawn upright, then turned by 45 degrees: the tip at (0, -0.5) lands at about (0.35, -0.35).
    // Points are transformed as they are added, so restoring the matrix afterwards leaves the
    // turned path as it is.
    cairo_save(cr);
    cairo_rotate(cr, M_PI / 4);
    cairo_new_path(cr);
    polygon(cr, {{0, -0.5}, {0.08, -0.38}, {0.08, 0.12}, {-0.08, 0.12}, {-0.08, -0.38}});
    cairo_rectangle(cr, -0.24, 0.12, 0.48, 0.09);
    cairo_rectangle(cr, -0.05, 0.21, 0.1, 0.2);
    // Without a new sub-path the arc would first draw a line from the corner of the grip's
    // rectangle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0.44, 0.07, 0, 2 * M_PI);
    cairo_restore(cr);
}

void shield(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.42);
    cairo_line_to(cr, 0.36, -0.28);
    cairo_curve_to(cr, 0.36, 0.1, 0.2, 0.3, 0, 0.44);
    cairo_curve_to(cr, -0.2, 0.3, -0.36, 0.1, -0.36, -0.28);
    cairo_close_path(cr);
}

void bolt(cairo_t* cr) {
    polygon(
        cr,
        {{0.1, -0.45}, {-0.28, 0.05}, {-0.02, 0.05}, {-0.12, 0.45}, {0.28, -0.08}, {0.02, -0.08}});
}

void bag(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.12, -0.28);
    cairo_curve_to(cr, -0.45, 0.0, -0.45, 0.42, 0, 0.42);
    cairo_curve_to(cr, 0.45, 0.42, 0.45, 0.0, 0.12, -0.28);
    cairo_line_to(cr, 0.2, -0.42);
    cairo_line_to(cr, -0.2, -0.42);
    cairo_close_path(cr);
}

void star(cairo_t* cr) {
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Even steps are points and odd ones are notches, 36 degrees apart. Step 0 is the top
        // point at (0, -0.45); step 1 is a notch at about (0.11, -0.15).
        double radius = i % 2 == 0 ? 0.45 : 0.19;
        double angle = M_PI * i / 5 - M_PI / 2;
        cairo_line_to(cr, radius * std::cos(angle), radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

// A cup on a foot, for trophies.
void trophy(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, -0.3, -0.4);
    cairo_line_to(cr, 0.3, -0.4);
    cairo_curve_to(cr, 0.3, 0.0, 0.15, 0.1, 0.06, 0.12);
    cairo_line_to(cr, 0.06, 0.28);
    cairo_line_to(cr, 0.22, 0.4);
    cairo_line_to(cr, -0.22, 0.4);
    cairo_line_to(cr, -0.06, 0.28);
    cairo_line_to(cr, -0.06, 0.12);
    cairo_curve_to(cr, -0.15, 0.1, -0.3, 0.0, -0.3, -0.4);
    cairo_close_path(cr);
}

// A hammer leaning to the right, for the workbench.
void hammer(cairo_t* cr) {
    cairo_save(cr);
    cairo_rotate(cr, M_PI / 4);
    cairo_new_path(cr);
    // The handle starts at y -0.2, exactly where the head ends, so changing one rectangle means
    // moving the other.
    cairo_rectangle(cr, -0.06, -0.2, 0.12, 0.66);
    cairo_rectangle(cr, -0.3, -0.42, 0.6, 0.22);
    cairo_restore(cr);
}

void chevron(cairo_t* cr) {
    polygon(cr, {{-0.2, -0.42}, {0.3, 0}, {-0.2, 0.42}, {-0.34, 0.3}, {0.02, 0}, {-0.34, -0.3}});
}

void left(cairo_t* cr) {
    polygon(cr, {{-0.42, 0}, {0.3, -0.38}, {0.3, 0.38}});
}

void right(cairo_t* cr) {
    polygon(cr, {{0.42, 0}, {-0.3, -0.38}, {-0.3, 0.38}});
}

void back(cairo_t* cr) {
    polygon(cr, {{-0.42, 0},
                 {-0.05, -0.36},
                 {-0.05, -0.14},
                 {0.4, -0.14},
                 {0.4, 0.14},
                 {-0.05, 0.14},
                 {-0.05, 0.36}});
}

void refresh(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 0.36, -M_PI * 0.3, M_PI * 1.4);
    // Running back along the inner radius makes the two arcs one closed band between radii 0.2 and
    // 0.36. It spans 306 degrees, from -54 to 252, and leaves a gap of 54.
    cairo_arc_negative(cr, 0, 0, 0.2, M_PI * 1.4, -M_PI * 0.3);
    cairo_close_path(cr);
    // The arrow head at the open end, pointing along the turn.
    double a = -M_PI * 0.3, c = std::cos(a), s = std::sin(a);
    cairo_move_to(cr, 0.12 * c, 0.12 * s);
    cairo_line_to(cr, 0.44 * c, 0.44 * s);
    cairo_line_to(cr, 0.28 * c - 0.22 * s, 0.28 * s + 0.22 * c);
    cairo_close_path(cr);
}

void home(cairo_t* cr) {
    // The doorway is a notch in the outline, between x -0.08 and 0.08 and up to y 0.14, so it
    // needs no reversed contour.
    polygon(cr, {{0, -0.42},
                 {0.42, -0.02},
                 {0.28, -0.02},
                 {0.28, 0.4},
                 {0.08, 0.4},
                 {0.08, 0.14},
                 {-0.08, 0.14},
                 {-0.08, 0.4},
                 {-0.28, 0.4},
                 {-0.28, -0.02},
                 {-0.42, -0.02}});
}

void more(cairo_t* cr) {
    cairo_new_path(cr);
    for (double x : {-0.3, 0.0, 0.3}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, 0, 0.11, 0, 2 * M_PI);
    }
}

void cross(cairo_t* cr) {
    polygon(cr, {{-0.3, -0.4},
                 {0, -0.1},
                 {0.3, -0.4},
                 {0.4, -0.3},
                 {0.1, 0},
                 {0.4, 0.3},
                 {0.3, 0.4},
                 {0, 0.1},
                 {-0.3, 0.4},
                 {-0.4, 0.3},
                 {-0.1, 0},
                 {-0.4, -0.3}});
}

void block(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 0.42, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    // The reversed circle cuts the hole. The bar after it runs the same way as the outer circle,
    // so it fills again across the hole and merges with the ring.
    cairo_arc_negative(cr, 0, 0, 0.28, 2 * M_PI, 0);
    cairo_move_to(cr, -0.24, -0.32);
    cairo_line_to(cr, 0.32, 0.24);
    cairo_line_to(cr, 0.24, 0.32);
    cairo_line_to(cr, -0.32, -0.24);
    cairo_close_path(cr);
}

// A speech bubble with its tail at the lower left.
void bubble(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_save(cr);
    // The squash applies only to the arc: the ellipse is 0.44 wide and 0.308 high from its centre,
    // which moves from y -0.1 to -0.07.
    cairo_scale(cr, 1, 0.7);
    cairo_arc(cr, 0, -0.1, 0.44, 0, 2 * M_PI);
    cairo_restore(cr);
    polygon(cr, {{-0.22, 0.14}, {-0.34, 0.44}, {0.02, 0.2}});
}

// A key lying on its side: the bow at the left, two teeth at the right.
void key(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, -0.24, 0, 0.2, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, -0.24, 0, 0.08, 2 * M_PI, 0);
    // The shaft starts at x -0.06, just inside the bow's right edge at -0.04, so the two merge
    // without closing the hole.
    cairo_rectangle(cr, -0.06, -0.06, 0.5, 0.12);
    cairo_rectangle(cr, 0.26, 0.06, 0.08, 0.14);
    cairo_rectangle(cr, 0.38, 0.06, 0.06, 0.1);
}

// A toothed wheel with a hole.
void gear(cairo_t* cr) {
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        // Points go in pairs, which gives flat tops: 0 and 1 lie at radius 0.45, 2 and 3 at 0.32,
        // and so on, making four teeth from 16 points.
        double radius = (i / 2) % 2 == 0 ? 0.45 : 0.32;
        double angle = M_PI * i / 8;
        cairo_line_to(cr, radius * std::cos(angle), radius * std::sin(angle));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 0, 0, 0.14, 2 * M_PI, 0);
}

// A magnifying glass: the ring at the upper left, the handle down to the right.
void lens(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, -0.1, -0.1, 0.3, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, -0.1, -0.1, 0.19, 2 * M_PI, 0);
    // The handle starts about 0.34 from the ring's centre, a little outside its radius of 0.3; the
    // outline stroke, 0.06 wide, bridges the gap.
    polygon(cr, {{0.1, 0.18}, {0.18, 0.1}, {0.46, 0.38}, {0.38, 0.46}});
}

// A letter: the envelope with its flap cut out as a V.
void envelope(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_rectangle(cr, -0.44, -0.3, 0.88, 0.6);
    polygon(cr, {{-0.36, -0.3}, {0, -0.02}, {0.36, -0.3}, {0.36, -0.2}, {0, 0.08}, {-0.36, -0.2}});
}

// The letter i of an information sign.
void info(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, -0.32, 0.09, 0, 2 * M_PI);
    cairo_rectangle(cr, -0.08, -0.14, 0.16, 0.5);
}

// A skull: the cranium and the jaw, the eyes and nose cut out (drawn the other way round).
void skull(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, -0.08, 0.36, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, -0.2, 0.16, 0.4, 0.26);
    for (double x : {-0.15, 0.15}) {
        cairo_new_sub_path(cr);
        // The eyes span y -0.16 to 0.04, above the jaw, so only the cranium counts there and one
        // reversed circle is enough to cut through.
        cairo_arc_negative(cr, x, -0.06, 0.1, 0, -2 * M_PI);
    }
    cairo_move_to(cr, 0, 0.08);
    cairo_line_to(cr, -0.06, 0.18);
    cairo_line_to(cr, 0.06, 0.18);
    cairo_close_path(cr);
}

const std::map<std::string, Shape>& shapes() {
    // Built on the first call and shared afterwards. The names are what a label gives after its
    // colon, and they need not match the function: "close" draws cross.
    static const std::map<std::string, Shape> kShapes = {
        {"dot", dot},           {"gem", gem},       {"sword", sword}, {"shield", shield},
        {"bolt", bolt},         {"bag", bag},       {"star", star},   {"chevron", chevron},
        {"left", left},         {"right", right},   {"back", back},   {"refresh", refresh},
        {"home", home},         {"more", more},     {"close", cross}, {"block", block},
        {"trophy", trophy},     {"hammer", hammer}, {"skull", skull}, {"bubble", bubble},
        {"key", key},           {"gear", gear},     {"lens", lens},   {"info", info},
        {"envelope", envelope},
    };
    return kShapes;
}

}  // namespace

bool knownGlyph(const std::string& name) {
    return shapes().count(name) != 0;
}

void drawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, double r,
               double g, double b) {
    auto found = shapes().find(name);
    if (found == shapes().end()) {
        // An unknown name draws nothing and leaves the caller's path and state untouched;
        // knownGlyph lets a caller find out beforehand.
        return;
    }
    cairo_save(cr);
    // Moving before scaling keeps x and y in the caller's units. At size 100 one unit is then 90
    // pixels, so the dot's radius of 0.42 becomes 37.8.
    cairo_translate(cr, x, y);
    cairo_scale(cr, size * 0.9, size * 0.9);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Shapes built from polygon alone do not clear the path, so anything the caller left in it
    // would be filled too.
    cairo_new_path(cr);
    found->second(cr);
    cairo_set_source_rgb(cr, r, g, b);
    // The path must outlive the fill, because the stroke below outlines the same contours and then
    // clears them.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, r * 0.35, g * 0.35, b * 0.35, 0.9);
    // The width is measured in the scaled space, so the outline grows with the glyph: 5.4 pixels
    // at size 100.
    cairo_set_line_width(cr, 0.06);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
