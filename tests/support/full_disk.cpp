/*
 * Holds the process's file size limit at zero between construction and destruction.
 */
#include "tests/support/full_disk.hpp"

#include <csignal>
#include <stdexcept>

namespace testsupport {

FullDisk::FullDisk() : savedHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) {
        throw std::runtime_error("cannot read the file size limit");
    }
    // The hard limit stays as it was, since an unprivileged process could not raise it again.
    const rlimit full{0, saved_.rlim_max};
    if (setrlimit(RLIMIT_FSIZE, &full) != 0) {
        throw std::runtime_error("cannot set the file size limit");
    }
}

FullDisk::~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

}  // namespace testsupport
