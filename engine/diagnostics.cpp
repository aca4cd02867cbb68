/*
 * Reads debug figures from the font metrics and the Linux proc file system.
 */
#include "engine/diagnostics.hpp"

#include <fstream>

#include <unistd.h>

#include "engine/media.hpp"

namespace engine::diagnostics {

std::vector<std::string> fontNames() {
    return media::metrics().fontNames();
}

long memoryInUseKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) {
        return 0;
    }
    // statm counts pages: 2,560 resident pages of 4,096 bytes give 10,240 KB.
    return resident * sysconf(_SC_PAGESIZE) / 1024;
}

}  // namespace engine::diagnostics
