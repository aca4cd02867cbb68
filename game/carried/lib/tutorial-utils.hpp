#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The fixed tutorial of the earlier screens: one or two built-in steps for each of eight pages,
// each shown once as tilted arrows with short texts and a "Skip Tutorial" button. Its progress,
// the completed step ids, is its own: kept per account in the user database's table
// "fixed_tutorial", apart from the live tutorial's `tutorials_complete`.
namespace carried::framework::TutorialUtils {

// The arrows' builder, by default GetArrowGroup of the framework kit: the text on the arrow
// picture of the size (70 or 120), turned for direction "left"; the text size when given, else
// the builder's 9.
struct ArrowOptions {
    std::string direction;
    std::optional<double> size;
};
using ArrowBuilder = std::function<std::shared_ptr<engine::display::Group>(
    const std::string& text, int size, const ArrowOptions& options)>;
ArrowBuilder& arrowBuilder();

// The step's two layers: what stays in place (with the Skip Tutorial button) and what scrolls
// with the page's list.
struct TutorialOverlay {
    std::shared_ptr<engine::display::Group> fixed;
    std::shared_ptr<engine::display::Group> scroll;
};

// Each page's step ids in order, and `total_count`, their number over all pages (11).
nlohmann::json GetTutorialIDs();
// False once the server's `tutorial` flag reads 1; with every step done it asks the server to set
// the flag (again at every call until it has) and answers false.
bool NeedsTutorial();
// The overlay of the step due on the page on show, marked complete at once; nothing when none is
// due. The page on show keeps the overlay's groups in its tutorial record, which
// the kit's KillTutorial removes.
std::optional<TutorialOverlay> GetTutorial();
void MarkComplete(const std::string& stepId);

}  // namespace carried::framework::TutorialUtils
