/*
 * Declares an html::Page whose whole state sits behind a pointer to a private Container, which is
 * only named here. Code that includes this header therefore sees no type of the layout library,
 * and changes inside Container do not reach it.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/html.hpp"

namespace engine::sdl {

// A page laid out by litehtml, its text measured and shaped by SDL_ttf.
class HtmlPage : public html::Page {
  public:
    HtmlPage(const std::string& html, html::Sources sources);
    // Must be defined where Container is complete: deleting through the unique_ptr needs the full
    // type, so a destructor defaulted here would not compile for users of this header.
    ~HtmlPage() override;
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    void layout(double width, double height) override;
    double width() const override;
    double height() const override;
    void draw(display::Group& into, double top, double bottom) override;
    std::string linkAt(double x, double y) const override;
    const std::string& title() const override;
    std::string text() const override;
    std::optional<html::MetaRefresh> refresh() const override;
    std::vector<html::FormControl> controls() const override;
    std::vector<html::Form> forms() const override;
    int controlAt(double x, double y) const override;
    void select(int control, int option) override;

  private:
    class Container;
    std::unique_ptr<Container> container_;
};

}  // namespace engine::sdl
