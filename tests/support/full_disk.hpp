#pragma once

#include <sys/resource.h>

namespace testsupport {

// While it lives, every write that would grow a file fails as on a full disk: the file size
// limit is 0 (writes fail with EFBIG, their signal ignored). Pipes and the console still work.
class FullDisk {
  public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

  private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

}  // namespace testsupport
