/*
 * Sends each text through the font mapping before the engine makes it: the plain appText hands
 * over to the boxed one, and the embossed text maps its font itself.
 */
#include "runtime/text-constructor.hpp"

std::string mappedFont(std::string_view font) {
    if (font == "Miso") {
        return "Economica-Regular";
    }
    if (font == "Miso-Bold") {
        return "Economica-Bold";
    }
    // The names are compared exactly, so "miso" or "Helvetica" comes back unchanged.
    return std::string(font);
}

std::shared_ptr<engine::display::Text> appText(engine::display::Group* parent,
                                               const std::string& text, double x, double y,
                                               std::string_view font, double size) {
    // The number in fifth place selects the boxed overload; a width of 0 means no box.
    return appText(parent, text, x, y, 0, font, size);
}

std::shared_ptr<engine::display::Text> appText(engine::display::Group* parent,
                                               const std::string& text, double x, double y,
                                               double boxWidth, std::string_view font,
                                               double size) {
    return engine::display::newText(parent, text, x, y, mappedFont(font), size, boxWidth);
}

std::shared_ptr<engine::display::Text> appEmbossedText(engine::display::Group* parent,
                                                       const std::string& text, double x, double y,
                                                       std::string_view font, double size) {
    return engine::display::newEmbossedText(parent, text, x, y, mappedFont(font), size);
}
