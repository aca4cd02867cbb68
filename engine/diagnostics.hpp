#pragma once

#include <string>
#include <vector>

// What a developer's debug tools read of the platform.
namespace engine::diagnostics {

// The names of the fonts that texts can ask for, in name order.
std::vector<std::string> fontNames();

// The memory the process holds, in kilobytes; 0 where the system does not tell.
long memoryInUseKb();

}  // namespace engine::diagnostics
