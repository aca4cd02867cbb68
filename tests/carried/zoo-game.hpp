#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "carried/hooks.hpp"

// The zoo game that the sibling kit's hooks reach in these tests: its configuration, player
// record, content, animals and properties, and the ModifyItem calls it received.
struct ZooGame {
    nlohmann::json config = {{"close_button_size", 20},
                             {"store_product_ids", {"zoo.pack1", "zoo.pack2"}}};
    nlohmann::json player = {{"cash", 1000}, {"items", nlohmann::json::object()}};
    nlohmann::json content = {{"app", {{"space_id", 40}}}};
    nlohmann::json animals = nlohmann::json::object();
    nlohmann::json properties = nlohmann::json::object();
    std::vector<nlohmann::json> modified;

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
    }
    ~ZooGame() { carried::hooks().clear(); }
    ZooGame(const ZooGame&) = delete;
    ZooGame& operator=(const ZooGame&) = delete;
};
