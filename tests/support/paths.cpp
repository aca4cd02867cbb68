#include "tests/support/paths.hpp"

#include <unistd.h>

#include <atomic>
#include <filesystem>

namespace testsupport {

std::string sourceDir() {
    return DROSSMOOR_SOURCE_DIR;
}
std::string binaryDir() {
    return DROSSMOOR_BINARY_DIR;
}
std::string assetsDir() {
    return DROSSMOOR_ASSETS_DIR;
}

std::string freshDir(const std::string& name) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::path(binaryDir()) / "test-tmp" /
               (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace testsupport
