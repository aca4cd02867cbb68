#pragma once

#include <optional>
#include <string>

// What the router and the frame read of each page: its title and how it sits in the navigation.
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
// The same for the row given.
void CleanTempVariables(const PageDataRow& row);

}  // namespace GameUtils
