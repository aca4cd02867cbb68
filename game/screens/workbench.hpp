#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "kit/conventions.hpp"
#include "runtime/pages.hpp"
#include "runtime/records/catalogue.hpp"

// The workbench page: every trinkle set of which the player holds a component, the held
// components as trinkle rows and the missing ones as type rows, and the assembly of a set whose
// components are all held and fully researched. Sets and types come from the content database;
// the types it lacks are fetched once a visit, and again on a way back that lacks others.
namespace GamePages {

// The component type ids of a set (a row as the catalogue gives it), in list order, as text.
std::vector<std::string> WorkbenchComponents(const nlohmann::json& set);

// The trinkle that stands for each type the player holds, equipped or in the bag, by type id as
// text: of several of one type, the most researched. The trinkles stay as they came, to be handed
// on to their detail page.
nlohmann::json WorkbenchOwned(const nlohmann::json& equipped, const nlohmann::json& stashed);

// The sets with at least one held component, by ascending id.
std::vector<nlohmann::json> WorkbenchStartedSets(const nlohmann::json& sets,
                                                 const nlohmann::json& owned);

// The component type ids of the sets that the catalogue (types by id as text) lacks, each once.
std::vector<std::string> WorkbenchMissingTypes(
    const std::vector<nlohmann::json>& sets,
    const std::map<records::Id, records::TrinkleTypeRow>& types);

// What the visit does: with no type missing it shows; otherwise as FetchFirstVisit, the page
// holding its data when every missing type was asked this visit (the reopen after a fetch names
// them in `trinkletype_ids`), so a way back that needs other types fetches them.
FetchVisit WorkbenchVisit(const nlohmann::json& params, const std::vector<std::string>& missing);

// How many of the set's components are held by a trinkle researched to exactly 100.
int WorkbenchReadyCount(const nlohmann::json& set, const nlohmann::json& owned);

// What the page lists: the started sets, the held trinkle of each type and the components'
// types. No sets: the page shows its empty state. With `visit` fetch the missing types' fetch has
// started, whose reply reopens the page with `api_call`; with leave the player is sent home.
struct WorkbenchOpening {
    std::vector<nlohmann::json> sets;
    nlohmann::json owned;
    std::map<records::Id, records::TrinkleTypeRow> types;
    FetchVisit visit = FetchVisit::show;
};
WorkbenchOpening OpenWorkbench(const PageParams& params);

// The empty state's veil: "No items to assemble".
std::shared_ptr<engine::display::Group> WorkbenchNothing();

// A component the player lacks: its type row with the wanted post, or "????" when even the
// fetch could not name the type.
std::shared_ptr<engine::display::Group> MissingComponentRow(
    const std::string& typeId, const std::map<records::Id, records::TrinkleTypeRow>& types);

PageGroup workbench(const PageParams& params);

}  // namespace GamePages
