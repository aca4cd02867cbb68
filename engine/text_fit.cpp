/*
 * Cuts UTF-8 text at character boundaries, working from a list of byte offsets that ends with the
 * text's size.
 */
#include "engine/text_fit.hpp"

namespace engine::native {

std::vector<std::size_t> characterStarts(const std::string& text) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are skipped. "aé" takes three bytes
        // and gives 0, 1 and the end, 3.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            out.push_back(i);
        }
    }
    out.push_back(text.size());
    return out;
}

int characterCount(const std::string& text) {
    return static_cast<int>(characterStarts(text).size()) - 1;
}

std::string fittingText(const std::string& text, bool keepEnd,
                        const std::function<bool(const std::string&)>& fits) {
    if (fits(text)) {
        return text;
    }
    auto cuts = characterStarts(text);
    if (cuts.size() == 1) {
        return text;  // empty: nothing left to drop
    }
    // part(i) drops i characters; the fewest dropped that fits wins.
    auto part = [&](std::size_t i) {
        // For "abc" and i = 1 this is "bc" with keepEnd and "ab" without.
        return keepEnd ? text.substr(cuts[i]) : text.substr(0, cuts[cuts.size() - 1 - i]);
    };
    // Dropping nothing has already failed, so the search starts at 1. It relies on a shorter part
    // fitting whenever a longer one does. Dropping everything is the last resort and is not
    // measured, so the result may be empty.
    std::size_t lo = 1, hi = cuts.size() - 1;
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (fits(part(mid))) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return part(lo);
}

}  // namespace engine::native
