/*
 * Searches a display tree for texts and images so that tests can check what a screen shows. The
 * walks go depth first in child order, which makes the results follow the tree's order and a
 * search return the first match. Null or an empty list means that nothing matched.
 */
#include "tests/kit/tree_queries.hpp"

#include <algorithm>

namespace kit_test {
namespace {

namespace display = engine::display;

// The object passed in counts too: given an image, the result holds its path.
void collectImages(const display::Object& object, std::vector<std::string>& out) {
    if (const auto* image = dynamic_cast<const display::Image*>(&object)) {
        out.push_back(image->path());
    }
    if (const auto* group = dynamic_cast<const display::Group*>(&object)) {
        for (const auto& child : group->children()) {
            collectImages(*child, out);
        }
    }
}

}  // namespace

// Adds to out without clearing it. Only children are collected, since they are held by shared
// pointers, so passing a Text itself finds nothing.
void collectTexts(const display::Object& object, std::vector<std::shared_ptr<display::Text>>& out) {
    if (const auto* group = dynamic_cast<const display::Group*>(&object)) {
        for (const auto& child : group->children()) {
            if (auto text = std::dynamic_pointer_cast<display::Text>(child)) {
                out.push_back(text);
            }
            collectTexts(*child, out);
        }
    }
}

std::vector<std::string> textsOf(const display::Object& object) {
    std::vector<std::shared_ptr<display::Text>> texts;
    collectTexts(object, texts);
    std::vector<std::string> out;
    for (const auto& text : texts) {
        out.push_back(text->text());
    }
    return out;
}

// The whole text must match, so a shortened label is not found by its full wording.
std::shared_ptr<display::Text> textIn(const display::Object& object, const std::string& wanted) {
    std::vector<std::shared_ptr<display::Text>> texts;
    collectTexts(object, texts);
    for (const auto& text : texts) {
        if (text->text() == wanted) {
            return text;
        }
    }
    return nullptr;
}

std::vector<std::string> imagesOf(const display::Object& object) {
    std::vector<std::string> out;
    collectImages(object, out);
    return out;
}

// A group is searched in full before its next sibling, so a match deep in the first child wins
// over a direct child further on. The group itself is never the result.
std::shared_ptr<display::Image> findImage(const display::Group& group, const std::string& path) {
    for (const auto& child : group.children()) {
        if (auto image = std::dynamic_pointer_cast<display::Image>(child)) {
            if (image->path() == path) {
                return image;
            }
        } else if (auto inner = std::dynamic_pointer_cast<display::Group>(child)) {
            if (auto found = findImage(*inner, path)) {
                return found;
            }
        }
    }
    return nullptr;
}

bool has(const std::vector<std::string>& list, const std::string& wanted) {
    return std::find(list.begin(), list.end(), wanted) != list.end();
}

}  // namespace kit_test
