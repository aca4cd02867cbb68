/*
 * Gives the panel tests a screen that records which pages were opened, and helpers that read what
 * a panel shows. The helpers walk a tree of display objects depth first, a parent before what it
 * holds, and return the texts or image paths in that order. They change nothing in the tree, so
 * they can be called on a panel at any point of a test.
 */
#pragma once

#include "engine/display.hpp"
#include "lib/pages.hpp"
#include "tests/kit/kit_screen.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace panels_test {

// The kit's screen with pages that record the params they were opened with.
struct PanelsScreen : kit_test::KitScreen {
    // Registers a page that is an empty group and notes each opening in opened. The page keeps a
    // pointer to this screen, so it must not be opened once the screen is gone.
    void recordPage(const std::string& name) {
        GamePages::registerPage(name, [this, name](const PageParams& params) {
            // A page opened without params is recorded with a null json, which keeps it apart from
            // one opened with an empty object.
            opened.push_back({name, params ? *params : nlohmann::json()});
            return GamePages::PageGroup{.group = engine::display::newGroup()};
        });
    }
    struct Opened {
        std::string page;
        nlohmann::json params;
    };
    std::vector<Opened> opened;
};

// The texts of a group and everything in it, in drawing order.
inline void collectTexts(const engine::display::Object& object,
                         std::vector<std::shared_ptr<engine::display::Text>>& out) {
    if (const auto* group = dynamic_cast<const engine::display::Group*>(&object)) {
        for (const auto& child : group->children()) {
            // Texts are picked up as children of a group, because the shared pointer is needed. A
            // Text passed in as the root is therefore not collected.
            if (auto text = std::dynamic_pointer_cast<engine::display::Text>(child)) {
                out.push_back(text);
            }
            collectTexts(*child, out);
        }
    }
}

inline std::vector<std::string> textsOf(const engine::display::Object& object) {
    std::vector<std::shared_ptr<engine::display::Text>> texts;
    collectTexts(object, texts);
    std::vector<std::string> out;
    for (const auto& text : texts) {
        out.push_back(text->text());
    }
    return out;
}

// Returns the first text in drawing order that equals wanted as a whole, or null if there is none.
inline std::shared_ptr<engine::display::Text> textIn(const engine::display::Object& object,
                                                     const std::string& wanted) {
    std::vector<std::shared_ptr<engine::display::Text>> texts;
    collectTexts(object, texts);
    for (const auto& text : texts) {
        if (text->text() == wanted) {
            return text;
        }
    }
    return nullptr;
}

// The image paths of a group and everything in it.
inline void collectImages(const engine::display::Object& object, std::vector<std::string>& out) {
    // The object itself is tested before its children, so an image passed in as the root does
    // count, unlike a root text in collectTexts.
    if (const auto* image = dynamic_cast<const engine::display::Image*>(&object)) {
        out.push_back(image->path());
    }
    if (const auto* group = dynamic_cast<const engine::display::Group*>(&object)) {
        for (const auto& child : group->children()) {
            collectImages(*child, out);
        }
    }
}

inline std::vector<std::string> imagesOf(const engine::display::Object& object) {
    std::vector<std::string> out;
    collectImages(object, out);
    return out;
}

}  // namespace panels_test
