#pragma once

#include <memory>

#include "engine/display.hpp"

// The tutorial: the content record's steps, shown one at a time as speech bubbles over the pages
// they name, strictly in order and each at most once. The progress (`tutorials_complete` of the
// player record) lives in the local user row.
namespace TutorialUtils {

// False once the account's `tutorial` flag is 1, without a step list, or once every step has
// been shown.
bool NeedsTutorial();

// The speech bubble of the next step when it is due on the page just built (the current page
// name), or null. A step whose page or trigger does not match holds back every later step. The
// step counts as done as soon as it shows; closing it looks up the following step on the same
// page. A page group may carry the ref `scroll_group`, whose ref `scroll_table` holds a list view
// as its first child: a step with a `scroll` position scrolls that list first.
std::shared_ptr<engine::display::Group> GetTutorial(
    const std::shared_ptr<engine::display::Group>& page);

// Counts the step ("tutorial_level_complete"), records it as the progress and stores the row.
void MarkComplete(int step);

}  // namespace TutorialUtils
