#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"

namespace engine::sdl {

// What a page asks of its view: references resolved against the page's address, and the files
// of its images and the text of its style sheets from the places pages may come from.
struct HtmlSources {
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

// An HTML page with its styles laid out by litehtml and drawn as display objects, in page units
// (one CSS pixel a content unit). Scripts never run.
class HtmlPage {
  public:
    HtmlPage(const std::string& html, HtmlSources sources);
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // Lays the page out for a view of that size, again whenever an image has come.
    void layout(double width, double height);
    double width() const;
    double height() const;
    // Draws the part of the page between top and bottom into the group, in page coordinates.
    void draw(display::Group& into, double top, double bottom);
    // The link under a point of the page, as written in it; empty when there is none.
    std::string linkAt(double x, double y) const;

    const std::string& title() const;
    // The text of the page's body, blanks run together.
    std::string text() const;
    std::optional<MetaRefresh> refresh() const;

  private:
    class Container;
    std::unique_ptr<Container> container_;
};

}  // namespace engine::sdl
