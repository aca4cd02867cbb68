/*
 * Puts one of each native control on the screen, with a caption above it, over a dark background.
 * The controls are made directly, with no page router in between, and the alert is raised last.
 */
#include "app/native_demo.hpp"

#include <filesystem>

#include "engine/alert.hpp"
#include "engine/display.hpp"
#include "engine/files.hpp"
#include "engine/text_input.hpp"
#include "engine/web_view.hpp"

namespace app {
namespace {

namespace display = engine::display;
namespace native = engine::native;

// The page goes to the app's temporary directory, as the ad popup's pages do.
std::filesystem::path writeDemoPage() {
    // Returns the directory and not the file, because the web view is asked for a page name and
    // its base directory separately.
    const auto& dir = engine::files::current().temporary();
    engine::files::writeFile(
        dir / "page.html",
        "<html><head><title>Web view panel</title></head><body>"
        "<p>This panel shows a page's title and its text, with the tags taken out.</p>"
        "<p>Links followed in it are reported to the app as URL events.</p></body></html>");
    return dir;
}

void label(const std::string& text, double y) {
    auto t = display::newText(nullptr, text, 20, y, display::kSystemFont, 11);
    // With the anchor on the left edge, x 20 is where the text begins, whatever its width, so the
    // captions line up.
    t->setAnchor(0, 0.5);
    t->setPosition(20, y);
    t->setColor({220, 220, 230, 255});
}

}  // namespace

void buildNativeDemo() {
    const auto& stage = display::stage();
    display::newRect(nullptr, 0, 0, stage.contentWidth(), stage.contentHeight())
        ->setFillColor({40, 44, 60, 255});
    display::newText(nullptr, "Native controls", stage.contentWidth() / 2, 24,
                     display::kSystemFontBold, 16);

    label("Text field (focused)", 52);
    auto field = native::newTextField(nullptr, 160, 74, 280, 25);
    field->setText("typed text");
    native::setKeyboardFocus(field);

    label("Secure field", 104);
    auto secret = native::newTextField(nullptr, 160, 126, 280, 25);
    // Set before the text, so the field at no time holds the password unmasked.
    secret->setSecure(true);
    secret->setText("password");

    label("Text box", 156);
    auto box = native::newTextBox(nullptr, 160, 196, 280, 60);
    box->setText("A box of several lines.\nReturn starts a new line.");

    label("Web view", 318);
    auto web = native::newWebView(nullptr, 160, 400, 280, 140);
    // The argument is evaluated before the call, so the page is on disk by the time the web view
    // asks for it.
    web->request("page.html", writeDemoPage());

    native::showAlert("Native alert", "An alert in the top layer, in front of everything.",
                      {"Cancel", "OK"});
}

}  // namespace app
