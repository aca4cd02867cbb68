/*
 * Shows the trinkle sets that can be assembled, each with its components and a button.
 * OpenWorkbench supplies the sets, the owned components, the types and the state of the visit,
 * which decide between veil, background and list. The sets are stacked by a running y that addSet
 * moves down past what it draws. Pressing a button passes the set's id to the user model, and the
 * owned components here affect only what is shown.
 */
#include "earlier/workbench.hpp"

#include <memory>
#include <string>
#include <vector>

#include "earlier/frame.hpp"
#include "earlier/lists.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/frame.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "screens/workbench.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;

constexpr double kButtonHeight = 30;
constexpr double kHeaderRoom = 20;
constexpr double kBelowButton = 20;

// An owned component: only a tap at its right end leads on, to its detail.
display::ObjectPtr componentRow(const std::string& typeId, const json& owned,
                                const std::map<records::Id, records::TrinkleTypeRow>& types) {
    // The test has to come before at(), which throws on a key that is not there. If `owned` is not
    // an object, contains() is false and the row shows as missing.
    if (!owned.contains(typeId)) {
        return ::GamePages::MissingComponentRow(typeId, types);
    }
    return ::GamePages::ListenedTrinkleRow(owned.at(typeId), "");
}

void addAssemble(display::Group& content, double y, const json& set, records::Id setId,
                 const json& owned, int components) {
    // The colour compares the components that are ready with the number the set needs.
    const std::string colour =
        AssembleColor(::GamePages::WorkbenchReadyCount(set, owned), components);
    // The frame's width less 2, in the design units the kit's buttons take.
    auto button = ::GameUtils::GetButton("-#- Assemble -#-", scale320(gameWidth() - 22, true),
                                         kButtonHeight, {.color = colour});
    button->setAnchor(0.5, 0);
    button->setPosition(gameWidth() / 2, y);
    // The server judges the set: the inactive look refuses nothing.
    button->addEventListener("tap", [setId](const display::TouchEvent&) {
        user::workbenchCombine(json(setId));
        return true;
    });
    content.insert(button);
}

// `y` is both input and result: it comes in as the set's top and leaves as the top of the next
// one. A set of three components moves it by 20 for the heading, three row heights, and 50 for the
// button and the gap under it.
void addSet(display::Group& content, double& y, const json& set, const json& owned,
            const std::map<records::Id, records::TrinkleTypeRow>& types) {
    const records::TrinkleSetRow row = records::readTrinkleSet(set).valueOr();
    GameUtils::AddListHeading(content, row.name, y + kHeaderRoom / 2);
    y += kHeaderRoom;
    const auto components = ::GamePages::WorkbenchComponents(set);
    // Sized from the same count as the loop below, so the frame ends where the last row does.
    auto frame =
        ::GameUtils::GetBubbleBG(GameUtils::kBoxRowHeight * static_cast<double>(components.size()));
    frame->setY(y);
    content.insert(frame);
    for (std::size_t i = 0; i < components.size(); ++i) {
        auto cell = GameUtils::RowCell(componentRow(components[i], owned, types),
                                       GameUtils::kBoxRowHeight, i % 2 == 1);
        cell->setY(y);
        content.insert(cell);
        y += GameUtils::kBoxRowHeight;
    }
    addAssemble(content, y, set, row.id, owned, static_cast<int>(components.size()));
    y += kButtonHeight + kBelowButton;
}

}  // namespace

// With 2 of 3 ready the result is "inactive", with 3 of 3 it is the empty string. A set without
// components counts as ready, as 0 >= 0.
std::string AssembleColor(int ready, int components) {
    return ready >= components ? "" : "inactive";
}

PageGroup ShowWorkbenchPage(const PageParams& params) {
    const ::GamePages::WorkbenchOpening opening = ::GamePages::OpenWorkbench(params);
    auto content = display::newGroup();
    // Tested before the visit, so an empty list of sets shows the veil whatever state the visit is
    // in.
    if (opening.sets.empty()) {
        return GameUtils::FrameMenuPage(content, {.bottom = GameUtils::kRowsPageBottom,
                                                  .veil = ::GamePages::WorkbenchNothing()});
    }
    if (opening.visit != ::GamePages::FetchVisit::show) {
        return GameUtils::BackgroundPage();
    }
    // Passed by reference through the loop: the first set's heading is placed at 20 and its frame
    // starts at 30.
    double y = 10;
    for (const json& set : opening.sets) {
        addSet(*content, y, set, opening.owned, opening.types);
    }
    return GameUtils::FrameMenuPage(content, {.bottom = GameUtils::kRowsPageBottom});
}

}  // namespace earlier::GamePages
