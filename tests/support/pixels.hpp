#pragma once

#include <cstdint>

#include "engine/sdl/offscreen.hpp"

namespace testsupport {

// The largest difference of one channel between two 0xAARRGGBB pixels.
int channelDifference(std::uint32_t a, std::uint32_t b);

// The largest difference of one channel between two pictures of one size. Ways of drawing the
// same frame (into a layer or directly, all at once or by changed parts) may round a blend a
// level or two apart. 256 for pictures of two sizes.
int largestDifference(const engine::sdl::Pixels& a, const engine::sdl::Pixels& b);

}  // namespace testsupport
