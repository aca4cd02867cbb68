/*
 * Reads the zoo game's tables and passes on item changes through named hooks, and holds the single
 * ZooGlobals object. Table results are not cached: each call asks its hook again.
 */
#include "carried/lib-trinkle-utils/zoo.hpp"

#include "carried/hooks.hpp"

namespace carried::trinkle_utils {

ZooGlobals& globals() {
    static ZooGlobals state;
    return state;
}

void resetGlobals() {
    // Assigns into the same object, so references obtained earlier from globals() stay valid and
    // see the default values.
    globals() = {};
}

nlohmann::json kit_config() {
    return callHook("kit_config");
}

nlohmann::json userInfo() {
    return callHook("user.info");
}

nlohmann::json contentInfo() {
    return callHook("GameContent.info");
}

nlohmann::json animalById(const nlohmann::json& id) {
    return callHook("AnimalModel.GetById", id);
}

nlohmann::json propertyById(const nlohmann::json& id) {
    return callHook("PropertyModel.GetById", id);
}

void modifyItem(const nlohmann::json& id, int quantity, const nlohmann::json& type,
                const std::string& action) {
    callHook("UserUtils.ModifyItem",
             {{"id", id}, {"quantity", quantity}, {"type", type}, {"action", action}});
}

}  // namespace carried::trinkle_utils
