#pragma once

#include "engine/display.hpp"

namespace generalutils_test {

// The middle of an object's bounds on the screen.
inline double centreX(const engine::display::Object& object) {
    auto b = object.contentBounds();
    return (b.xMin + b.xMax) / 2;
}

inline double centreY(const engine::display::Object& object) {
    auto b = object.contentBounds();
    return (b.yMin + b.yMax) / 2;
}

}  // namespace generalutils_test
