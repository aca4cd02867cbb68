#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/display.hpp"

// The screen kit shared by every screen.
namespace GameUtils {

// One page's fixed frame and navigation properties.
struct PageDataRow {
    std::string title_text;
    int depth_rank = 4;  // lower is nearer to home
    bool allow_backtrack = false;
    bool allow_refresh = false;
    // Arriving on the page drops the temporary lists of the player record.
    bool clean_temp = false;
    std::optional<std::string> save_temp;
    std::optional<std::string> save_global_temp;
};

// The page's row with the defaults filled in; an absent or unknown name gives the default row.
PageDataRow GetPageData(const std::optional<std::string>& name);

// True when the page on show is nearer to home than the previous page (it enters from the left).
bool CheckSlideLeft();

// Drops the temporary data that the page on show asks to drop, and display items whose text
// object is gone.
void CleanTempVariables();

// Closes the open modal.
void KillModal();

// List scroll memory. A lock arms a one-shot restore; the next check on a list group just built
// (whose first child is the list view) moves that list at once to where the list last scrolled
// came to rest. The arena keeps a memory of its own.
void LockTableScroll();
void CheckDoScroll(const std::shared_ptr<engine::display::Group>& listGroup);
void ArenaLockTableScroll();
void ArenaCheckDoScroll(const std::shared_ptr<engine::display::Group>& listGroup);

}  // namespace GameUtils
