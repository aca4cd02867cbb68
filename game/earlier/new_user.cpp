/*
 * Builds the sign-up page from top to bottom on a dark panel: logo, tag line, name entry with Sign
 * Up, then Log In and Contact. A running y passes by reference through the helpers, and each one
 * moves it past what it drew, so the order of the calls is the layout. The name field is
 * registered in the shared dialog form, from which the Sign Up tap reads it.
 */
#include "earlier/new_user.hpp"

#include "earlier/nav-bar.hpp"
#include "kit/buttons.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "models/model-user/account.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/overlay.hpp"
#include "runtime/util.hpp"
#include "screens/new_user.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;

constexpr double kCentre = 160;  // the design canvas's middle
constexpr const char* kTagLine = "Find it. Collect it. Assemble it. Watch your back.";

// A margin of 10 scaled units at the sides and 25 at top and bottom. It is added before the other
// content, which is therefore drawn over it.
void addPanel(display::Group& page) {
    auto panel = display::newRoundedRect(&page, scale320(10), 25, gameWidth() - scale320(20),
                                         gameHeight() - 50, 8);
    panel->setFillColor({0, 0, 0, 150});
    panel->setStrokeWidth(2);
    panel->setStrokeColor(cl_rowstroke.color());
}

// The band is 22 high with its text on the middle line at y + 11. Moving y by 30 leaves a gap of 8
// below it.
void addHeaderBand(display::Group& page, const std::string& text, double& y) {
    auto band = display::newRect(&page, scale320(20), y, gameWidth() - scale320(40), 22);
    band->setFillColor({60, 48, 30, 220});
    page.insert(centerText(text, kCentre, y + 11, 13, true, cl_infotext));
    y += 30;
}

void addButton(display::Group& page, const std::string& label, const std::string& colour,
               std::function<void()> action, double& y) {
    auto button = ::GameUtils::GetButton(label, 200, 30, {.color = colour});
    button->addEventListener("tap", [action = std::move(action)](const display::TouchEvent&) {
        action();
        return true;
    });
    // With the anchor at the top middle, y is the button's upper edge, and the step below can use
    // the measured height plus a gap of 8.
    button->setAnchor(0.5, 0);
    button->setPosition(gameWidth() / 2, y);
    page.insert(button);
    y += button->contentHeight() + 8;
}

// The name field and the response line below it; y moves past them.
void addNameEntry(display::Group& page, double& y) {
    // A new form has to be in place before the field and the response line are stored in it.
    DialogForm& form = ::GameUtils::NewDialogForm();
    page.insert(centerText("What's your name?", kCentre, y, 12, false, cl_infotext));
    y += 24;
    form.inputs["username"] = textField(&page, ::GamePages::StartingUserName(), false,
                                        gameWidth() / 2, y, scale320(160), {}, "center");
    y += 24;
    // Starts empty, and is kept in the form so that code holding the form can write an answer into
    // it.
    auto response = centerText("", kCentre, y, 11, false, ColorTriple{255, 40, 20});
    page.insert(response);
    form.labels["response"] = response;
    y += 16;
}

}  // namespace

PageGroup ShowNewUserPage(const PageParams&) {
    // The bar outlives the page it came with, so it is removed here by hand; resetting the handle
    // then leaves no reference to the dead group.
    killGroup(GameUtils::navBarState().nav_bar.lock());
    GameUtils::navBarState().nav_bar.reset();
    auto page = display::newGroup();
    page->insert(::GameUtils::GetBG(false, {{"truecenter", true}}));
    addPanel(*page);
    auto logo =
        scaleWidthTo(display::newImage(page.get(), "images/splash_logo_white.png"), scale320(200));
    logo->setAnchor(0.5, 0);
    logo->setPosition(gameWidth() / 2, 35);
    // The content starts below the scaled logo: one 60 units high would give 35 + 60 + 14 = 109.
    double y = 35 + logo->contentHeight() + 14;
    page->insert(centerText(util::wrap(kTagLine, 50), kCentre, y, 11, false, cl_infotext));
    y += 26;
    addHeaderBand(*page, "Show us some credentials", y);
    addNameEntry(*page, y);
    // The name is read at the tap, so it is what the player has typed by then; a missing field is
    // sent as an empty name.
    addButton(
        *page, "Sign Up", "good",
        [] { user::signup(::GameUtils::FormText(DialogFormKeys::username).value_or("")); }, y);
    display::newLine(page.get(), scale320(30), y, gameWidth() - scale320(30), y)
        ->setColor(cl_rowstroke.color());
    y += 10;
    addHeaderBand(*page, "Been here before?", y);
    addButton(
        *page, "Log In", "", [] { ::GameUtils::ShowLoginModal({.truecenter = true}); }, y);
    addButton(*page, "Contact", "cool", ::GamePages::WriteToSupport, y);
    return {.group = page};
}

}  // namespace earlier::GamePages
