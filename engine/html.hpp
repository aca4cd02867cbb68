#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// A control of a page's form, as the page laid it out (its content box, in page units). A
// <button> is one only while it submits (its type, submit by default).
struct FormControl {
    enum class Kind { Text, Password, Search, Hidden, TextArea, Select, Submit };
    Kind kind = Kind::Text;
    std::string name;
    std::string value;  // the value as written: its attribute, or a text area's text
    std::string placeholder;
    bool disabled = false;
    int form = -1;  // the index of its form in forms(); -1 outside every form
    double x = 0, y = 0, width = 0, height = 0;
    double fontSize = 0;
    std::vector<std::string> options;  // a select's option values, the one on show `selected`
    int selected = -1;
};

// A <form>'s target as written.
struct Form {
    std::string action;
    std::string method;  // lower case; empty when not written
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
    // The page's form controls and forms, each in document order.
    virtual std::vector<FormControl> controls() const = 0;
    virtual std::vector<Form> forms() const = 0;
    // The index in controls() of the control under a point of the page; -1 when there is none.
    virtual int controlAt(double x, double y) const = 0;
    // Shows the option of a select; the page is drawn again to show it.
    virtual void select(int control, int option) = 0;
};

using PageMaker = std::function<std::unique_ptr<Page>(const std::string& html, Sources sources)>;

// Replaces the installed maker; an empty one leaves none installed.
void install(PageMaker maker);
// A page made by the installed maker. Throws std::logic_error before one is installed.
std::unique_ptr<Page> newPage(const std::string& html, Sources sources);

}  // namespace engine::html
