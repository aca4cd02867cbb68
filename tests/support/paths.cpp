/*
 * Resolves build-time directories and creates per-call scratch folders for tests.
 */
#include "tests/support/paths.hpp"

#include <sys/stat.h>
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

std::string screenshotDir() {
    const std::string dir = binaryDir() + "/e2e-screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

std::string freshDir(const std::string& name) {
    // The process id separates test programs running side by side, the counter separates calls
    // within one.
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::path(binaryDir()) / "test-tmp" /
               (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so an earlier run may have left this name behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

unsigned fileMode(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return ~0u;
    }
    // The mask drops the file type: 0100644 becomes 0644.
    return info.st_mode & 07777;
}

}  // namespace testsupport
