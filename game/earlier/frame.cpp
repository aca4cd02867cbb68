#include "earlier/frame.hpp"

#include "config-trinkle.hpp"
#include "lib/loose-record.hpp"

namespace earlier::GameUtils {
namespace {

// The top bar's height when the configuration names none.
constexpr double kSubnavOffset = 54;

}  // namespace

double UnderTopBar() {
    return num(field(gen_config, "subnav_offset"), kSubnavOffset) + 13;
}

}  // namespace earlier::GameUtils
