/*
 * Draws the sign-up page and wires its three buttons. The name field and the response line are
 * registered in a new DialogForm, and the sign-up tap reads the typed name back through the form,
 * so the form has to exist before the field is added. Signing up runs in the tap itself, while the
 * login dialog and the mail composer are handed to DeferTap.
 */
#include "screens/new_user.hpp"

#include "engine/url.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "models/model-user/account.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/record.hpp"
#include "runtime/records/store.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;

constexpr double kCentre = 160;  // the design canvas's middle
constexpr double kFieldY = 215;

std::shared_ptr<display::Image> centredImage(display::Group& page, const std::string& path,
                                             double width, double y) {
    // The image joins the page as it is made, so the order of the calls is the drawing order:
    // new_user adds the panel before the entry field that lies over it.
    auto image = scaleWidthTo(display::newImage(&page, path), scale320(width));
    image->setPosition(gameWidth() / 2, y);
    return image;
}

// The picture goes in first and serves as the frame of the field, which has its own background
// turned off and shares its centre. The field's 220 design units keep the text inside the
// picture's 240.
void addNameEntry(display::Group& page, DialogForm& form) {
    centredImage(page, "images/menu_pages/wide_entryfield.png", 240, kFieldY);
    auto name = textField(&page, StartingUserName(), false, gameWidth() / 2, kFieldY, scale320(220),
                          scale320(34), "center", 28);
    name->setFont("Miso");
    name->setHasBackground(false);
    name->setAlign(engine::native::TextAlign::Center);
    name->setTextColor(cl_infotext.color());
    form.inputs["username"] = name;
}

// Takes x in design units and scales it, but uses y as it is, so a caller must not scale x
// beforehand.
std::shared_ptr<Pressable> imageButton(display::Group& page, const std::string& image,
                                       TapAction tap, double x, double y) {
    auto button = GameUtils::GetButtonizedButton(image, std::move(tap), {.width = 110});
    button->setAnchor(0.5, 0.5);
    button->setPosition(scale320(x), y);
    page.insert(button);
    return button;
}

}  // namespace

void WriteToSupport() {
    const std::string address = textForm(field(gen_config, "support_email"));
    if (!engine::native::showMailComposer({.to = {address}})) {
        GameUtils::ShowNotice("No mail program could be opened. Write to " + address);
    }
}

std::string StartingUserName() {
    return records::readPlayerArrival(user::info).username;
}

PageGroup new_user(const PageParams&) {
    auto page = display::newGroup();
    page->insert(GameUtils::GetBG());
    centredImage(*page, "images/menu_pages/login_screen.png", 300, gameHeight() / 2 + 20);
    centredImage(*page, "images/splash_logo_white.png", 200, 80);
    DialogForm& form = GameUtils::NewDialogForm();
    addNameEntry(*page, form);
    imageButton(
        *page, "login_signup",
        [](const display::TouchEvent&) {
            // When the form has no text to give, signup still runs, with an empty name.
            user::signup(GameUtils::FormText(DialogFormKeys::username).value_or(""));
        },
        kCentre, kFieldY + 48);
    imageButton(
        *page, "login_login",
        [](const display::TouchEvent&) {
            DeferTap("loginTap", [] { GameUtils::ShowLoginModal({.truecenter = true}); });
        },
        kCentre - 62, kFieldY + 130);
    imageButton(
        *page, "login_contact",
        [](const display::TouchEvent&) { DeferTap("contactTap", WriteToSupport); }, kCentre + 62,
        kFieldY + 130);
    // Starts empty and is kept in the form's labels, so code that holds the form can put a message
    // there without drawing the page again.
    auto response = centerText("", kCentre, kFieldY + 78, 11, false, ColorTriple{255, 40, 20});
    page->insert(response);
    form.labels["response"] = response;
    return {.group = page};
}

}  // namespace GamePages
