#pragma once

#include "engine/display.hpp"
#include "engine/testing/harness.hpp"

#include <memory>
#include <string>

namespace rows_test {

// A headless 320 x 480 game area with the app's configuration and art and fresh game globals.
struct RowsScreen {
    RowsScreen();
    ~RowsScreen();
    engine::testing::Harness harness;
};

// The first image in the tree under group with this resource path, or null.
std::shared_ptr<engine::display::Image> findImage(const engine::display::Group& group,
                                                  const std::string& path);

}  // namespace rows_test
