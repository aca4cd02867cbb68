#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources.hpp"
#include "engine/secure.hpp"
#include "lib/db-utils.hpp"
#include "lib/general-utils.hpp"
#include "lib/pages.hpp"
#include "lib/text_bubble.hpp"
#include "main.hpp"
#include "model-content.hpp"
#include "model-user.hpp"
#include "tests/support/game_client.hpp"
#include "tests/support/paths.hpp"

namespace tutorialtest {

using nlohmann::json;
namespace display = engine::display;

inline json player(json stats = json::object()) {
    json data = {{"id", 1}, {"user_name", "mira"}, {"level", 1}, {"mode", 0}};
    data.update(stats);
    return {{"user", {{"id", 1}, {"user_name", "mira"}}},
            {"user_data", data},
            {"user_items_equipped", json::object()},
            {"user_items_stashed", json::object()},
            {"unread_messages", json::array()}};
}

// The game on a headless phone with a scripted server, a user database of its own and the
// player signed in; each page is an empty group built by a stub the test may replace.
class TutorialTest : public ::testing::Test {
  protected:
    TutorialTest() {
        engine::resources::setRoot(testsupport::assetsDir());
        std::string dir = testsupport::freshDir("tutorial");
        dbBase::setDocumentsDirectory(dir);
        client.harness().runtime().install(std::make_unique<engine::secure::Storage>(
            std::filesystem::path(dir) / engine::secure::Storage::kFileName));
        for (const char* page : {"home", "rakkle", "trophies", "opponent_detail"}) {
            GamePages::registerPage(page, [this, page](const PageParams& params) {
                opened.push_back({page, params ? *params : json()});
                return GamePages::PageGroup{display::newGroup()};
            });
        }
        user::overwriteUser(player());
    }
    ~TutorialTest() override {
        resetGameGlobals();
        dbBase::setDocumentsDirectory("");
    }

    engine::testing::Harness& harness() { return client.harness(); }

    // The bubble on show, or null.
    std::shared_ptr<SpeechBubbleGroup> bubble() const {
        return std::dynamic_pointer_cast<SpeechBubbleGroup>(
            globalRegistry.current_text_bubble.lock());
    }
    // The panel of a bubble: the rounded rectangle in its front-most group.
    static std::shared_ptr<display::Rect> panelOf(const std::shared_ptr<SpeechBubbleGroup>& g) {
        auto front = std::dynamic_pointer_cast<display::Group>(g->child(g->numChildren() - 1));
        return std::dynamic_pointer_cast<display::Rect>(front->child(0));
    }
    static std::shared_ptr<display::Circle> dotOf(const std::shared_ptr<SpeechBubbleGroup>& g) {
        for (const auto& child : g->children()) {
            if (auto dot = std::dynamic_pointer_cast<display::Circle>(child)) {
                return dot;
            }
        }
        return nullptr;
    }
    // The first text object on show with the text.
    std::shared_ptr<display::Text> text(const std::string& t) const {
        return client.harness().findText(t);
    }
    // How many requests of the action went out.
    int sent(const std::string& action) {
        std::string prefix = std::string(testsupport::GameClient::kServerUrl) + action + "?";
        int n = 0;
        for (const std::string& url : client.network().urls()) {
            n += url.starts_with(prefix) ? 1 : 0;
        }
        return n;
    }

    struct Opened {
        std::string name;
        json params;
    };

    mutable testsupport::GameClient client;
    std::vector<Opened> opened;
};

}  // namespace tutorialtest
