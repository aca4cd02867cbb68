/*
 * Builds four bands, each 100 units thick, just outside the top, bottom, left and right edges of
 * the stage, and returns them as one group.
 */
#include "carried/lib/game-utils/aprons.hpp"

#include "kit/lib-game-utils.hpp"

namespace carried::framework::GameUtils {

std::shared_ptr<engine::display::Group> GetScreenAprons() {
    const auto& stage = engine::display::stage();
    const double width = stage.contentWidth(), height = stage.contentHeight();
    // The bands end at the stage's corners, so the squares diagonally beyond them stay uncovered.
    return ::GameUtils::GetApronBands({{0, -100, width, 100},
                                       {0, height, width, 100},
                                       {-100, 0, 100, height},
                                       {width, 0, 100, height}});
}

}  // namespace carried::framework::GameUtils
