#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "carried/hooks.hpp"
#include "carried/lib-trinkle-utils/zoo.hpp"

// The zoo game that the sibling kit's hooks reach in these tests: its configuration, player
// record, content, animals and properties, and the calls its operations received.
struct ZooGame {
    nlohmann::json config = {{"close_button_size", 20},
                             {"store_product_ids", {"zoo.pack1", "zoo.pack2"}}};
    nlohmann::json player = {{"cash", 1000}, {"items", nlohmann::json::object()}};
    nlohmann::json content = {{"app", {{"space_id", 40}}}};
    nlohmann::json animals = nlohmann::json::object();
    nlohmann::json properties = nlohmann::json::object();
    std::vector<nlohmann::json> modified;
    // Every call of the operations below, in order: the operation's name and its arguments.
    std::vector<std::pair<std::string, nlohmann::json>> calls;
    std::string dayTimer = "4:59";

    ZooGame() {
        auto& hooks = carried::hooks();
        hooks["kit_config"] = [this](const nlohmann::json&) { return config; };
        hooks["user.info"] = [this](const nlohmann::json&) { return player; };
        hooks["GameContent.info"] = [this](const nlohmann::json&) { return content; };
        hooks["AnimalModel.GetById"] = [this](const nlohmann::json& id) {
            return animals.value(id.dump(), nlohmann::json());
        };
        hooks["PropertyModel.GetById"] = [this](const nlohmann::json& id) {
            return properties.value(id.dump(), nlohmann::json());
        };
        hooks["UserUtils.ModifyItem"] = [this](const nlohmann::json& args) {
            modified.push_back(args);
            return nlohmann::json();
        };
        hooks["user.setDayTimer"] = [this](const nlohmann::json&) { return dayTimer; };
        for (const char* name :
             {"UserUtils.MessageResponse", "GameUtils.MessageResponse", "UserUtils.SearchUsers",
              "UserUtils.UpdateHomeSettings", "UserUtils.ReleaseAnimal", "UserUtils.RequestTrade",
              "GameUtils.PromptMessageSend", "user.modifyFriend", "UserUtils.HideCategory"}) {
            hooks[name] = [this, name](const nlohmann::json& args) {
                calls.emplace_back(name, args);
                return nlohmann::json();
            };
        }
    }
    ~ZooGame() {
        carried::hooks().clear();
        carried::trinkle_utils::resetGlobals();
    }
    ZooGame(const ZooGame&) = delete;
    ZooGame& operator=(const ZooGame&) = delete;
};
