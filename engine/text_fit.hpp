#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine::native {

// Byte offsets where the characters of a UTF-8 text start, and its end.
std::vector<std::size_t> characterStarts(const std::string& text);
int characterCount(const std::string& text);

// The longest beginning (or end, with keepEnd) of the text, cut between characters, that fits;
// found by halving, so a long text costs few measurements.
std::string fittingText(const std::string& text, bool keepEnd,
                        const std::function<bool(const std::string&)>& fits);

}  // namespace engine::native
