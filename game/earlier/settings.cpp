/*
 * Lays out the account settings as two boxes, one under the other, with the second placed from the
 * height that the first turns out to need.
 */
#include "earlier/settings.hpp"

#include <algorithm>
#include <memory>

#include "earlier/frame.hpp"
#include "kit/frame.hpp"
#include "models/model-content.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"
#include "runtime/records/settings.hpp"
#include "screens/settings.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kAccountBoxHeight = 390;
constexpr double kBoxGap = 10;
constexpr double kButtonRight = 18;
constexpr double kNoteLeft = 25;

// The account box is 390 high, and taller when the sections' notes run below that.
double accountBoxHeight(double sectionsBottom) {
    // Sections ending at 350 keep the box at 390, so the second box starts at 400; sections ending
    // at 420 give 420 and 430.
    return std::max(kAccountBoxHeight, sectionsBottom);
}

std::shared_ptr<display::Rect> newBox(double top, double height) {
    auto box = ::GameUtils::GetBubbleBG(height);
    box->setPosition(10, top);
    return box;
}

}  // namespace

// Three message types give 80 + 90 = 170.
double MessageOptionsBoxHeight(const std::vector<std::string>& messageTypes) {
    return 80 + 30 * static_cast<double>(messageTypes.size());
}

PageGroup ShowSettingsPage(const PageParams&) {
    ::GamePages::KeepNotificationOptions();
    auto content = display::newGroup();
    const double sectionsBottom = ::GamePages::AddAccountSections(
        *content, {.buttonRight = gameWidth() - kButtonRight, .noteLeft = kNoteLeft, .unit = 1});
    const double accountHeight = accountBoxHeight(sectionsBottom);
    // The box's height is known only after the sections are laid out, so it is inserted at index 0
    // to lie behind them. The second box can simply go in before its options.
    content->insert(0, newBox(0, accountHeight));
    const double top = accountHeight + kBoxGap;
    content->insert(newBox(
        top, MessageOptionsBoxHeight(records::readContentFace(GameContent::info).message_types)));
    ::GamePages::AddMessageOptions(
        *content, top, {.headingY = 15, .headingSize = 14, .iconsY = 50, .firstRowY = 90});
    return GameUtils::FrameMenuPage(content, {.bottom = GameUtils::kRowsPageBottom});
}

}  // namespace earlier::GamePages
