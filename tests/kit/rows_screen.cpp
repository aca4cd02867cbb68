/*
 * Gives each row test the same start by resetting the game's globals, the config and the row links
 * and pointing resources at the test assets, and finds an image in a row by its path.
 */
#include "tests/kit/rows_screen.hpp"

#include "config-trinkle.hpp"
#include "engine/resources.hpp"
#include "lib-game-utils/item-rows.hpp"
#include "main.hpp"
#include "tests/support/paths.hpp"

namespace rows_test {

RowsScreen::RowsScreen() {
    resetGameGlobals();
    resetConfig();
    GameUtils::rowLinks() = {};
    engine::resources::setRoot(testsupport::assetsDir());
}

RowsScreen::~RowsScreen() {
    GameUtils::rowLinks() = {};
}

std::shared_ptr<engine::display::Image> findImage(const engine::display::Group& group,
                                                  const std::string& path) {
    // Searches depth first in child order, so the first match wins; other kinds of children are
    // skipped.
    for (const auto& child : group.children()) {
        if (auto image = std::dynamic_pointer_cast<engine::display::Image>(child)) {
            if (image->path() == path) {
                return image;
            }
        } else if (auto inner = std::dynamic_pointer_cast<engine::display::Group>(child)) {
            if (auto found = findImage(*inner, path)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace rows_test
