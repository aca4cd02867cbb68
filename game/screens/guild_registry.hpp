#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/guild.hpp"

// The guild activity log: the notes the server keeps about the player's own guild, 30 a page,
// filtered by the note type of the strip below (absent: every type). Fetched on every visit.
namespace GamePages {

constexpr int kNotesPerPage = 30;

// The page shown, counted from 0 (0 when absent or not a whole number of 0 or more).
int RegistryPage(const nlohmann::json& params);
// Fetches the own guild's page of notes the params ask for (FetchFirstVisit), or leaves for the
// hall when the reopen holds none; true while the log shows only its background.
bool FetchRegistryFirst(const nlohmann::json& params);
// The count of notes of the filter that the paginator pages through (absent: 0).
double RegistryTotal(const records::RegisterPage& registry);
// The params of another page of the same note type (absent stays absent).
nlohmann::json RegistryPageParams(const nlohmann::json& notetype, int page);

// "Activity Log" with the paginator of the note type's pages and the boxed notes ("- none -"
// without any), from the top of a list's content.
std::shared_ptr<engine::display::Group> RegistryContent(const nlohmann::json& params,
                                                        const records::RegisterPage& registry);

PageGroup guild_registry(const PageParams& params);

}  // namespace GamePages
