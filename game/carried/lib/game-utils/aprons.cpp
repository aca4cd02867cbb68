#include "carried/lib/game-utils/aprons.hpp"

#include "kit/lib-game-utils.hpp"
#include "runtime/config-trinkle.hpp"

namespace carried::framework::GameUtils {

std::shared_ptr<engine::display::Group> GetScreenAprons() {
    double width = gameWidth(), height = gameHeight();
    return ::GameUtils::GetApronBands({{0, -100, width, 100},
                                       {0, height, width, 100},
                                       {-100, 0, 100, height},
                                       {width, 0, 100, height}});
}

}  // namespace carried::framework::GameUtils
