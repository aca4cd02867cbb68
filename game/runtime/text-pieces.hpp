#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text helpers the record readers and the text utilities share, below both.

// The text without leading and trailing white space.
std::string trim(std::string_view text);

// The pieces of text between the separators, empty pieces kept; the whole text for an empty
// separator.
std::vector<std::string> splitText(std::string_view separator, std::string_view text);
