#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"

namespace engine::html {

// What a page asks of its view: references resolved against the page's address, and the files
// of its images and the text of its style sheets from the places pages may come from.
struct Sources {
    std::function<std::string(const std::string& reference)> resolve;
    // The image's file, or empty while it is not at hand (the view may fetch it and lay the page
    // out again when it comes).
    std::function<std::string(const std::string& url)> imageFile;
    std::function<std::optional<std::string>(const std::string& url)> styleSheet;
};

// A <meta http-equiv="refresh">: the page asks to go to the address after the delay.
struct MetaRefresh {
    double seconds = 0;
    std::string url;  // as written; empty for the page itself
};

// An HTML page with its styles, laid out and drawn as display objects in page units (one CSS
// pixel a content unit). Scripts never run. The platform lays pages out (engine/sdl: litehtml).
class Page {
  public:
    virtual ~Page() = default;
    // Lays the page out for a view of that size, again whenever an image has come.
    virtual void layout(double width, double height) = 0;
    virtual double width() const = 0;
    virtual double height() const = 0;
    // Draws the part of the page between top and bottom into the group, in page coordinates.
    virtual void draw(display::Group& into, double top, double bottom) = 0;
    // The link under a point of the page, as written in it; empty when there is none.
    virtual std::string linkAt(double x, double y) const = 0;
    virtual const std::string& title() const = 0;
    // The text of the page's body, blanks run together.
    virtual std::string text() const = 0;
    virtual std::optional<MetaRefresh> refresh() const = 0;
};

using PageMaker = std::function<std::unique_ptr<Page>(const std::string& html, Sources sources)>;

// Replaces the installed maker; an empty one leaves none installed.
void install(PageMaker maker);
// A page made by the installed maker. Throws std::logic_error before one is installed.
std::unique_ptr<Page> newPage(const std::string& html, Sources sources);

}  // namespace engine::html
