#pragma once

#include <string>

namespace testsupport {

// Where the build put things, for tests that run binaries or read generated files.
std::string sourceDir();
std::string binaryDir();
std::string assetsDir();

// The folder under the build tree where tests leave screenshots for people to look at, made when
// it is missing.
std::string screenshotDir();

// A fresh empty directory under the build tree, unique to this call.
std::string freshDir(const std::string& name);

// The permission bits of a file or directory, the sticky bit among them; ~0u when it is missing.
unsigned fileMode(const std::string& path);

}  // namespace testsupport
