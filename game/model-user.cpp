#include "model-user.hpp"

namespace user {

nlohmann::json info;

}  // namespace user
