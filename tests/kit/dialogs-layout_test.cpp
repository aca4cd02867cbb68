// Every dialog's button stands inside its panel, a margin above the panel's bottom border and
// under everything the dialog shows above it, on each device.
#include "kit/dialogs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit/lib-game-utils.hpp"
#include "models/model-user/model-user.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"
#include "tests/kit/tree_queries.hpp"
#include "tests/screens/app_screens.hpp"
#include "tests/support/screen_fixture.hpp"

namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kMargin = 8;  // the least room between the button and the panel's border

// One dialog to measure: open shows it, and button is the label by which its main button is found
// afterwards.
struct Case {
    const char* name;
    std::function<void()> open;
    const char* button;
};

const json kGuild = {{"id", 4}, {"shortname", "FOG"}, {"description", "We hold the fog."}};

// Lists the dialogs with the states that change their height or button. The callbacks run later,
// one at a time, once a screen for the device exists.
std::vector<Case> cases() {
    return {
        {"confirmation", [] { GameUtils::ShowConfirmationModal("Sure?", "Really?", "Yes", {}); },
         "Yes"},
        {"long confirmation",
         [] {
             GameUtils::ShowConfirmationModal(
                 "Sure?",
                 "Resigning leaves the guild at once: its hall, its lounge, its jobs and its "
                 "warehouse close to you, the gold you gave stays in its bank, and an officer "
                 "has to let you in again should you ever wish to come back to it.",
                 "Yes", {});
         },
         "Yes"},
        {"confirmation at triple scale",
         [] {
             // The multiplier is raised just while the dialog is built and put back at once; left
             // at 3.0, it would scale the dialogs after this one as well.
             overall_config["scale_multiplier"] = 3.0;
             GameUtils::ShowConfirmationModal("Sure?", "Really do it?", "Yes", {});
             overall_config["scale_multiplier"] = 1.0;
         },
         "Yes"},
        {"user search", [] { GameUtils::ShowSearchModal(); }, "Search"},
        {"for-sale search", [] { GameUtils::ShowTrinkleForSaleSearchModal(); }, "Search"},
        {"password", [] { GameUtils::ShowPasswordModal(); }, "Submit"},
        {"text box", [] { GameUtils::ShowTextboxModal({.title = "Name"}); }, "Submit"},
        {"deposit", [] { GameUtils::ShowGiveGuildGoldModal(kGuild, true); }, "Deposit"},
        {"withdrawal", [] { GameUtils::ShowTakeGuildGoldModal(kGuild); }, "Withdraw"},
        {"description", [] { GameUtils::ShowEditGuildDescriptionModal(kGuild); }, "Submit"},
        {"warehouse sale",
         [] {
             // A slot already for sale gets "Delist Item" in place of "Set Price".
             GameUtils::ShowWarehouseSlotSaleModal({{"id", 1}, {"for_sale", 1}}, {{"name", "Lamp"}},
                                                   {}, {});
         },
         "Delist Item"},
        {"cell number", [] { GameUtils::ShowSMSModal(); }, "Submit"},
        {"e-mail", [] { GameUtils::ShowEmailModal(); }, "Submit"},
        {"message", [] { GameUtils::ShowMessagingModal(7); }, "Submit"},
        {"new thread", [] { GameUtils::ShowNewThreadModal(); }, "Submit"},
        {"new guild", [] { GameUtils::ShowNewGuildModal(); }, "Submit"},
        {"wall post", [] { GameUtils::ShowFacebookPostingModal("Hi", json::object()); }, "Post"},
        {"log-in", [] { GameUtils::ShowLoginModal(); }, "Submit"},
        {"log-in with a warning and why",
         [] {
             // Replaces the global user record with one that has a name but no password set. It is
             // the last entry, so no later dialog in the list sees this user.
             user::info = {{"data", {{"user_name", "mira"}, {"password_set", 0}}}};
             GameUtils::ShowLoginModal({.why = "Log in to keep your trinkles on every device."});
         },
         "Submit"},
    };
}

// The button group whose label reads text.
const display::Group* buttonOf(const display::Group& modal, const std::string& text) {
    // Climbs from the label to the nearest group marked tapable, since the button's bounds are
    // wanted and not those of its text. Gives null when the text is not shown or no group above it
    // is marked.
    auto label = kit_test::textIn(modal, text);
    const display::Group* up = label ? label->parent() : nullptr;
    while (up && !up->data().contains("_is_tapable")) {
        up = up->parent();
    }
    return up;
}

// True for a button's label, the dialog's own or another button's beside it.
bool onAButton(const display::Object& object) {
    // Looks at the groups above the object, not at the object itself.
    for (const display::Group* up = object.parent(); up; up = up->parent()) {
        if (up->data().contains("_is_tapable")) {
            return true;
        }
    }
    return false;
}

// Opens one dialog, measures its button against the panel and the texts, and closes it again so
// that the next case starts without a modal.
void expectButtonInPanel(testsupport::ScreenFixture& screen, const Case& c) {
    SCOPED_TRACE(c.name);
    c.open();
    // The registry holds the modal weakly; the locked pointer keeps the tree alive while the raw
    // button pointer is in use.
    auto modal = globalRegistry.modal.lock();
    ASSERT_NE(modal, nullptr);
    const display::Group* button = buttonOf(*modal, c.button);
    ASSERT_NE(button, nullptr);
    // Child 1 is the panel. Bounds grow downwards, so yMax is the bottom edge: with a panel ending
    // at 300, a button ending at 292 passes and one ending at 293 fails.
    const display::Bounds panel = modal->child(1)->contentBounds();
    const display::Bounds shown = button->contentBounds();
    EXPECT_GE(shown.yMin, panel.yMin);
    EXPECT_LE(shown.yMax, panel.yMax - kMargin) << "the button sits on the bottom border";
    std::vector<std::shared_ptr<display::Text>> texts;
    kit_test::collectTexts(*modal, texts);
    for (const auto& text : texts) {
        // Labels on buttons are skipped because they lie within a button and not in the rows above
        // it. Empty texts show nothing, so their place does not matter.
        if (!onAButton(*text) && !text->text().empty()) {
            // A text may touch the button's top edge but not reach below it.
            EXPECT_LE(text->contentBounds().yMax, shown.yMin) << text->text();
        }
    }
    // The fixture's own layout check needs the dialog still on screen, so it comes before
    // KillModal.
    screen.expectLayout();
    GameUtils::KillModal();
}

// A plain TEST, because the device is passed to the fixture's constructor and changes with each
// round.
TEST(DialogLayout, TheButtonStandsInsideThePanelUnderItsRows) {
    for (const char* device : {"iphone", "ipad", "android"}) {
        SCOPED_TRACE(device);
        // A new screen per device, gone at the end of the round. The profile is dereferenced
        // unchecked, so the names in the list must be ones profileNamed knows.
        testsupport::ScreenFixture screen({.device = *engine::system::profileNamed(device)});
        for (const Case& c : cases()) {
            expectButtonInPanel(screen, c);
        }
    }
}

}  // namespace
