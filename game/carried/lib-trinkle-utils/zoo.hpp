#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "runtime/config-trinkle.hpp"

// What the zoo game's kit reads of its own game, which no module of this system defines: each
// table and operation goes through the hook of its name, and fails as an undefined one would
// while the hook is unset; the game's globals are kept here.
namespace carried::trinkle_utils {

// "kit_config": the zoo game's configuration (close_button_size, store_product_ids).
nlohmann::json kit_config();
// "user.info": the zoo player record (cash, items).
nlohmann::json userInfo();
// "GameContent.info": the zoo content record (app.space_id).
nlohmann::json contentInfo();
// "AnimalModel.GetById" and "PropertyModel.GetById": the item record of the id.
nlohmann::json animalById(const nlohmann::json& id);
nlohmann::json propertyById(const nlohmann::json& id);
// "UserUtils.ModifyItem" with {id, quantity, type, action}.
void modifyItem(const nlohmann::json& id, int quantity, const nlohmann::json& type,
                const std::string& action);

// The zoo game's globals that no module of this system sets.
struct ZooGlobals {
    // The global params record (the friend search starts with its `search`).
    nlohmann::json params;
    // Cleared when the splash cover is taken away.
    bool splashed = false;
    engine::display::Handle<engine::display::Group> info_bar;
    // The zoo day's timer text, renewed by the zoo game's per-second timer.
    engine::display::Handle<engine::display::Text> dayTimer;
};
ZooGlobals& globals();
void resetGlobals();

// The colour roles the zoo game's configuration has and this game's palette lacks.
inline const ColorTriple cl_modalstroke{120, 100, 70};
inline const ColorTriple cl_lightgoodthings{150, 230, 150};
inline const ColorTriple cl_slidertab{230, 220, 200};
inline const ColorTriple cl_slidertabstroke{90, 70, 40};
inline const ColorTriple cl_activequantity{60, 160, 60};
inline const ColorTriple cl_requirements{200, 40, 30};
inline const ColorTriple cl_itemcost{40, 120, 40};
inline const ColorTriple cl_lightpassivetext{190, 190, 180};
inline const ColorGradient cl_light_gradient{{250, 245, 235}, {215, 205, 185}};
inline const ColorGradient cl_rowbg_gradient{{70, 60, 45}, {45, 38, 28}};

}  // namespace carried::trinkle_utils
