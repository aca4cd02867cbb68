/*
 * Reduces two pictures to their single worst channel gap, so one bad pixel counts however many
 * match.
 */
#include "tests/support/pixels.hpp"

#include <algorithm>
#include <cstdlib>

namespace testsupport {

int channelDifference(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Signed operands let 0x10 minus 0x12 give -2, then 2; unsigned subtraction would wrap.
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                         static_cast<int>((b >> shift) & 0xff)));
    }
    return worst;
}

int largestDifference(const engine::sdl::Pixels& a, const engine::sdl::Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.argb.size() != b.argb.size()) {
        // Channels differ by at most 255, so this exceeds every real result.
        return 256;
    }
    int worst = 0;
    for (std::size_t i = 0; i < a.argb.size(); ++i) {
        worst = std::max(worst, channelDifference(a.argb[i], b.argb[i]));
    }
    return worst;
}

}  // namespace testsupport
