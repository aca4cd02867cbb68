#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/records/match.hpp"

// The framework kit's page table (the pages of the match game built on the framework), the slide
// direction, the clean-up after a page change and a person's display name.
namespace carried::framework::GameUtils {

struct FrameworkPageRow {
    std::string title_text;
    double depth_rank = 4;  // lower is nearer to the main page
    std::optional<bool> allow_backtrack;
    std::optional<std::string> backtrack_page;
    std::optional<std::string> backtrack_title;
    std::optional<bool> allow_purchase;
    bool clean_temp = false;
    std::optional<std::string> save_temp;
    std::optional<std::string> save_global_temp;
};

// A fresh row for the page; an absent or unknown name gives the default row.
FrameworkPageRow GetPageData(const std::optional<std::string>& pageName);

// True when the page on show is nearer to the main page than the one before it.
bool CheckSlideLeft();

// The live clean-up on this table's row of the page on show.
void CleanTempVariables();

// The user name, else the first and last names joined with nothing between, else the e-mail;
// none when the player has none.
std::optional<std::string> DisplayNameOf(const records::MatchPlayer& player);
// The same of a player record handed on whole; null when it has none.
nlohmann::json GetDisplayName(const nlohmann::json& record);

// The text with its first character upper-cased when it is a lower-case letter; "" for a
// missing text.
std::string capitalize(const nlohmann::json& text);

}  // namespace carried::framework::GameUtils
