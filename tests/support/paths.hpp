#pragma once

#include <string>

namespace testsupport {

// Where the build put things, for tests that run binaries or read generated files.
std::string sourceDir();
std::string binaryDir();
std::string assetsDir();

// A fresh empty directory under the build tree, unique to this call.
std::string freshDir(const std::string& name);

}  // namespace testsupport
