#include "model-content.hpp"

namespace GameContent {

nlohmann::json info;

}  // namespace GameContent
