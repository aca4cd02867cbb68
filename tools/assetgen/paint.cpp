#include "tools/assetgen/paint.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "tools/assetgen/glyphs.hpp"

namespace assetgen {
namespace {

using Paint = void (*)(cairo_t*, const Picture&, double w, double h);

const char* const kFont = "DejaVu Sans";

struct Colour {
    double r, g, b, a = 1;
};

Colour colourOf(const Picture& picture, Rgba fallback) {
    Rgba c = picture.entry.colour.value_or(fallback);
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

Colour scaled(Colour c, double factor) {
    auto f = [&](double v) { return std::clamp(v * factor, 0.0, 1.0); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

Colour mixed(Colour c, Colour with, double amount) {
    auto m = [&](double a, double b) { return a + (b - a) * amount; };
    return {m(c.r, with.r), m(c.g, with.g), m(c.b, with.b), c.a};
}

// Relative luminance, to pick a label colour that reads on the fill.
double luminance(Colour c) {
    auto lin = [](double v) { return v <= 0.04 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// Dark or light ink, whichever contrasts more with the fill.
Colour readableOn(Colour fill) {
    const Colour dark{0.16, 0.11, 0.05}, light{0.98, 0.92, 0.72};
    double l = luminance(fill);
    double onDark = (luminance(light) + 0.05) / (l + 0.05);
    double onLight = (l + 0.05) / (luminance(dark) + 0.05);
    return onLight > onDark ? dark : light;
}

void source(cairo_t* cr, Colour c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double h, Colour top, Colour bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// The largest size up to `size` at which the bold text fits `room` wide; it is left selected.
double fitSize(cairo_t* cr, const std::string& text, double size, double room) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.width > room && ext.width > 0) {
        size *= room / ext.width;
        cairo_set_font_size(cr, size);
    }
    return size;
}

// The text centred on (x, y), at the largest size up to `size` that fits `room` wide.
void centredText(cairo_t* cr, const std::string& text, double x, double y, double size, double room,
                 Colour colour) {
    fitSize(cr, text, size, room);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    double left = x - ext.width / 2 - ext.x_bearing;
    double base = y - ext.height / 2 - ext.y_bearing;
    if (luminance(colour) > 0.3) {  // light ink gets a dark drop shadow
        cairo_move_to(cr, left + std::max(1.0, size / 16), base + std::max(1.0, size / 16));
        source(cr, {0, 0, 0, 0.6});
        cairo_show_text(cr, text.c_str());
    }
    cairo_move_to(cr, left, base);
    source(cr, colour);
    cairo_show_text(cr, text.c_str());
}

// A label is words, or a glyph when it starts with ':'.
void drawLabel(cairo_t* cr, const std::string& label, double x, double y, double w, double h,
               Colour colour) {
    if (!label.empty() && label[0] == ':') {
        drawGlyph(cr, label.substr(1), x, y, std::min(w, h), colour.r, colour.g, colour.b);
        return;
    }
    centredText(cr, label, x, y, h * 0.5, w * 0.86, colour);
}

// A button's face within its picture; the pressed twin's is shifted and a little smaller.
struct Face {
    double inset, x, y, w, h;
};

Face buttonFace(double w, double h, bool pressed) {
    double shift = pressed ? std::max(1.0, h * 0.04) : 0;
    double inset = std::max(1.0, std::min(w, h) * 0.05);
    return {inset, inset + shift, inset + shift, w - 2 * inset - shift, h - 2 * inset - shift};
}

// One size for a family of buttons of one shape, whatever the word's length.
double labelRoom(const Face& face) {
    return std::min(face.h * 0.8, face.w * 0.5);
}

void paintButton(cairo_t* cr, const Picture& p, double w, double h) {
    bool pressed = isPressed(p.entry.path);
    Colour base = colourOf(p, {150, 110, 60});
    Colour fill = pressed ? scaled(base, 0.72) : base;
    const Face f = buttonFace(w, h, pressed);
    double radius = std::min(f.w, f.h) * 0.22;
    if (!pressed) {
        roundedPath(cr, f.x + 1, f.y + 2, f.w, f.h, radius);
        source(cr, {0, 0, 0, 0.35});
        cairo_fill(cr);
    }
    roundedPath(cr, f.x, f.y, f.w, f.h, radius);
    verticalGradient(cr, h, mixed(fill, {1, 1, 1}, pressed ? 0.05 : 0.22), scaled(fill, 0.78));
    cairo_fill_preserve(cr);
    source(cr, scaled(fill, 0.5));
    cairo_set_line_width(cr, std::max(1.5, f.inset * 0.8));
    cairo_stroke(cr);
    Colour ink = readableOn(mixed(fill, scaled(fill, 0.78), 0.5));
    if (p.labelSize) {
        centredText(cr, p.label, f.x + f.w / 2, f.y + f.h / 2, *p.labelSize, f.w * 0.9 * 0.86, ink);
        return;
    }
    drawLabel(cr, p.label, f.x + f.w / 2, f.y + f.h / 2, f.w * 0.9, labelRoom(f), ink);
}

// The strip above a tab stays clear: the sub-navigation buttons sit there, over the bar's top.
void paintBlankButton(cairo_t* cr, const Picture& p, double w, double h) {
    Picture unlabelled{p.entry, p.family, ""};
    paintButton(cr, unlabelled, w, h);
}

// An empty button frame where a bar has no button would read as a button that does nothing.
void paintNothing(cairo_t*, const Picture&, double, double) {}

// The gloss fades out towards the outer edge of the end slices, so it never shows past the fill.
// It lights only the band above the label: the slices lie over the label, and a gloss across it
// would wash the label into the fill.
void paintSlice(cairo_t* cr, const Picture& p, double w, double h) {
    Colour c = colourOf(p, {255, 255, 255, 50});
    std::string stem = std::filesystem::path(p.entry.path).stem().string();
    double from = stem.ends_with("_left") ? 0 : 1, to = stem.ends_with("_right") ? 0 : 1;
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, c.r, c.g, c.b, c.a * from);
    cairo_pattern_add_color_stop_rgba(fade, 1, c.r, c.g, c.b, c.a * to);
    cairo_rectangle(cr, 0, 0, w, h * 0.3);
    cairo_set_source(cr, fade);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
}

// Which part of a panel built of pieces a picture is: a whole panel, or its top, middle or
// bottom piece, which draw only the edges they own so the pieces join without seams.
enum class Piece { Whole, Top, Middle, Bottom };

Piece pieceOf(const std::string& path) {
    std::string stem = std::filesystem::path(path).stem().string();
    auto has = [&](const char* part) { return stem.find(part) != std::string::npos; };
    if (has("_top")) {
        return Piece::Top;
    }
    if (has("_mid")) {
        return Piece::Middle;
    }
    if (has("_bot")) {
        return Piece::Bottom;
    }
    return Piece::Whole;
}

void framedPanel(cairo_t* cr, const Picture& p, double w, double h, Colour fill, Colour border) {
    const Piece piece = pieceOf(p.entry.path);
    double line = std::clamp(std::min(w, h) * 0.04, 1.0, 4.0);
    if (piece != Piece::Whole) {
        line = std::clamp(w * 0.008, 1.0, 4.0);
    }
    double radius = std::min(w, h) * 0.12;
    // Pieces reach past the edges they share, so those edges carry no frame.
    double top = piece == Piece::Middle || piece == Piece::Bottom ? -2 * radius - line : 0;
    double bottom = piece == Piece::Middle || piece == Piece::Top ? h + 2 * radius + line : h;
    roundedPath(cr, line / 2, top + line / 2, w - line, bottom - top - line, radius);
    verticalGradient(cr, h, mixed(fill, {1, 1, 1}, piece == Piece::Whole ? 0.08 : 0.0),
                     scaled(fill, piece == Piece::Whole ? 0.9 : 1.0));
    cairo_fill_preserve(cr);
    source(cr, border);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void paintParchment(cairo_t* cr, const Picture& p, double w, double h) {
    Colour fill = colourOf(p, {240, 225, 185});
    framedPanel(cr, p, w, h, fill, mixed(scaled(fill, 0.55), {0.35, 0.2, 0.05}, 0.3));
}

void paintFrame(cairo_t* cr, const Picture& p, double w, double h) {
    Colour fill = colourOf(p, {60, 45, 30});
    framedPanel(cr, p, w, h, fill, {163 / 255.0, 140 / 255.0, 100 / 255.0, std::max(fill.a, 0.6)});
}

// The quality number sits at the row's left end in a dark colour: a light well holds it.
void paintRow(cairo_t* cr, const Picture& p, double w, double h) {
    paintFrame(cr, p, w, h);
    Colour fill = colourOf(p, {60, 45, 30});
    double line = std::clamp(std::min(w, h) * 0.04, 1.0, 4.0);
    roundedPath(cr, line * 1.5, line * 1.5, w * 0.055, h - 3 * line, std::min(w, h) * 0.1);
    source(cr, mixed({0.93, 0.87, 0.7, fill.a}, fill, 0.1));
    cairo_fill(cr);
}

void paintBackground(cairo_t* cr, const Picture& p, double w, double h) {
    Colour c = colourOf(p, {70, 60, 50});
    verticalGradient(cr, h, mixed(c, {1, 1, 1}, 0.12), scaled(c, 0.6));
    cairo_paint(cr);
    // A faint diagonal weave, so a wide plain area reads as a surface.
    source(cr, {1, 1, 1, 0.03});
    cairo_set_line_width(cr, 1);
    for (double x = -h; x < w; x += 12) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + h, 0);
    }
    cairo_stroke(cr);
}

void paintIcon(cairo_t* cr, const Picture& p, double w, double h) {
    Colour c = colourOf(p, {200, 200, 200});
    drawLabel(cr, p.label, w / 2, h / 2, w, h, c);
}

void paintTag(cairo_t* cr, const Picture& p, double w, double h) {
    Colour fill = colourOf(p, {250, 100, 0});
    framedPanel(cr, p, w, h, fill, scaled(fill, 0.55));
    centredText(cr, p.label, w / 2, h / 2, h * 0.62, w * 0.86, readableOn(fill));
}

void paintHeader(cairo_t* cr, const Picture& p, double w, double h) {
    Colour fill = colourOf(p, {60, 45, 30});
    framedPanel(cr, p, w, h, fill, scaled(fill, 1.6));
    Colour ink = readableOn(fill);
    // Columns: "word@x" puts the word (or :glyph) centred at x pixels.
    std::istringstream columns(p.label);
    std::string column;
    while (columns >> column) {
        auto at = column.rfind('@');
        if (at == std::string::npos) {
            continue;
        }
        double x = std::atof(column.c_str() + at + 1);
        drawLabel(cr, column.substr(0, at), x, h / 2, h * 2.2, h * 1.1, ink);
    }
}

void paintLogo(cairo_t* cr, const Picture& p, double w, double h) {
    Colour c = colourOf(p, {235, 225, 205});
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.55);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, p.label.c_str(), &ext);
    double size = h * 0.55 * std::min(1.0, w * 0.92 / std::max(ext.width, 1.0));
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, p.label.c_str(), &ext);
    cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing);
    cairo_text_path(cr, p.label.c_str());
    source(cr, {0.2, 0.12, 0.05, 0.9});
    cairo_set_line_width(cr, std::max(2.0, size / 12));
    cairo_stroke_preserve(cr);
    verticalGradient(cr, h, mixed(c, {1, 1, 1}, 0.4), c);
    cairo_fill(cr);
}

// A ring of dots whose bright head moves one step per frame; the ring keeps a wide margin at
// the top of each frame, since the indicator puts the frame's top edge at the status line.
void paintSpinnerFrame(cairo_t* cr, Colour c, double fw, double fh, int frame, int frames) {
    const int dots = 12;
    double cx = fw / 2, cy = fh / 2, radius = std::min(fw, fh) * 0.28;
    double head = static_cast<double>(frame) / frames * dots;
    for (int i = 0; i < dots; ++i) {
        double behind = std::fmod(head - i + dots, dots);
        double bright = std::max(0.15, 1.0 - behind / dots * 1.4);
        double angle = 2 * M_PI * i / dots - M_PI / 2;
        cairo_arc(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle),
                  std::min(fw, fh) * 0.055, 0, 2 * M_PI);
        source(cr, {c.r, c.g, c.b, bright});
        cairo_fill(cr);
    }
}

void paintSheet(cairo_t* cr, const Picture& p, double w, double h) {
    Colour c = colourOf(p, {90, 90, 120});
    int fw = p.entry.frameWidth > 0 ? p.entry.frameWidth : static_cast<int>(w);
    int fh = p.entry.frameHeight > 0 ? p.entry.frameHeight : static_cast<int>(h);
    int columns = static_cast<int>(w) / fw, rows = static_cast<int>(h) / fh;
    for (int i = 0; i < columns * rows; ++i) {
        cairo_save(cr);
        cairo_translate(cr, (i % columns) * fw, (i / columns) * fh);
        paintSpinnerFrame(cr, c, fw, fh, i, columns * rows);
        cairo_restore(cr);
    }
}

Paint painterFor(Family family) {
    switch (family) {
        // A tab's picture is the whole tab: clear space above it would take the taps meant for
        // the sub-navigation strip over it.
        case Family::Button:
        case Family::MenuTab:
            return paintButton;
        case Family::BlankButton:
            return paintBlankButton;
        case Family::Placeholder:
            return paintNothing;
        case Family::ButtonSlice:
            return paintSlice;
        case Family::Parchment:
            return paintParchment;
        case Family::Frame:
            return paintFrame;
        case Family::Row:
            return paintRow;
        case Family::ColumnHeader:
            return paintHeader;
        case Family::Icon:
            return paintIcon;
        case Family::Tag:
            return paintTag;
        case Family::SpriteSheet:
            return paintSheet;
        case Family::Background:
            return paintBackground;
        case Family::Logo:
            return paintLogo;
    }
    return paintFrame;
}

void drawCaption(cairo_t* cr, const std::string& path, double w, double h) {
    std::string name = std::filesystem::path(path).stem().string();
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, std::clamp(h * 0.3, 7.0, 12.0));
    cairo_text_extents_t ext;
    cairo_text_extents(cr, name.c_str(), &ext);
    cairo_rectangle(cr, 0, 0, std::min(w, ext.width + 4), std::min(h, ext.height + 4));
    source(cr, {0, 0, 0, 0.7});
    cairo_fill(cr);
    cairo_move_to(cr, 2 - ext.x_bearing, 2 - ext.y_bearing);
    source(cr, {1, 1, 0.4});
    cairo_show_text(cr, name.c_str());
}

}  // namespace

double fittingLabelSize(const Entry& entry, const std::string& label, double floorShare) {
    // Measured on the pressed face, the smaller, so both twins show the word at one size.
    const Face f = buttonFace(entry.width, entry.height, true);
    const double largest = labelRoom(f) * 0.5;
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()), cairo_destroy);
    const double fits = fitSize(cr.get(), label, largest, f.w * 0.9 * 0.86);
    return std::max(fits, largest * floorShare);
}

bool paintPicture(const Picture& picture, const std::string& file) {
    const int w = picture.entry.width, h = picture.entry.height;
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()), cairo_destroy);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    painterFor(picture.family)(cr.get(), picture, w, h);
    if (picture.caption) {
        drawCaption(cr.get(), picture.entry.path, w, h);
    }
    cairo_surface_flush(surface.get());
    return cairo_surface_write_to_png(surface.get(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace assetgen
