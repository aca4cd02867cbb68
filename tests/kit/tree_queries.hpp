#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"

namespace kit_test {

// The texts of a group and everything in it, in drawing order.
void collectTexts(const engine::display::Object& object,
                  std::vector<std::shared_ptr<engine::display::Text>>& out);
std::vector<std::string> textsOf(const engine::display::Object& object);
std::shared_ptr<engine::display::Text> textIn(const engine::display::Object& object,
                                              const std::string& wanted);
// The image paths of an object and everything in it.
std::vector<std::string> imagesOf(const engine::display::Object& object);
// The first image in the tree under group with this resource path, or null.
std::shared_ptr<engine::display::Image> findImage(const engine::display::Group& group,
                                                  const std::string& path);

// True when the list holds the text.
bool has(const std::vector<std::string>& list, const std::string& wanted);

}  // namespace kit_test
