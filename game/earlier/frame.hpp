#pragma once

// Where the earlier screens' parts stand on the screen.
namespace earlier::GameUtils {

// Just under the top bar: `gen_config.subnav_offset` + 13.
double UnderTopBar();

}  // namespace earlier::GameUtils
