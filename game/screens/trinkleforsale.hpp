#pragma once

#include <nlohmann/json.hpp>

#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"

// The result of a search of every guild warehouse for trinkles on sale: each match with its price
// and the tag of the guild that offers it, and "Search Again". The results travel in the params;
// the page never searches by itself.
namespace GamePages {

// True when the results list nothing: no matches, or no trinkles to show them by.
bool ForSaleEmpty(const records::ForSaleSearchResult& results);

PageGroup trinkleforsale(const PageParams& params);

}  // namespace GamePages
