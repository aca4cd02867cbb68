#pragma once

#include <string>

namespace testsupport {

// Runs the real binary headless on the input script, kept as <dir>/<name>.txt, with its data in
// <dir>/data, against the server at the address; the answer is its exit status (-1 when it did
// not exit).
int playScript(const std::string& serverUrl, const std::string& dir, const std::string& name,
               const std::string& script);

}  // namespace testsupport
