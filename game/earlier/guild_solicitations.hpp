#pragma once

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"

// The earlier guild admissions, the guild's side and the player's: the live pages' lists and
// actions drawn as boxed text rows under the guild strip. A mode other than the two lists shows
// an empty list.
namespace earlier::GamePages {

// True for the modes the pages draw: none (the overview), "applys" and "invites".
bool AdmissionsModeShown(const nlohmann::json& mode);

PageGroup ShowGuildSolicitationsPage(const PageParams& params);
PageGroup ShowGuildUserSolicitationsPage(const PageParams& params);

}  // namespace earlier::GamePages
