#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "models/model-user/model-user.hpp"
#include "runtime/pages.hpp"
#include "runtime/registry.hpp"
#include "tests/screens/app_screens.hpp"

namespace screens_test {

// The app's screens against the development server, signed in as mira (player 1), with tomas
// (player 2) acting on his own device straight on the server.
class TwoPlayers : public ::testing::Test, public testsupport::ScreenFixture {
  protected:
    TwoPlayers() : ScreenFixture({.devServer = true}) { GamePages::registerScreens(); }
    void SetUp() override { signInAsMira(*this); }

    // The action sent straight to the server by that player; the test fails unless it succeeds.
    void asMira(const std::string& action, const protocol::Params& params) {
        EXPECT_EQ(server().payload(action, params)["success"], 1) << action;
    }
    void asTomas(const std::string& action, const protocol::Params& params) {
        EXPECT_EQ(server().payload(action, params, "2", "drossmoor-dev-device-2")["success"], 1)
            << action;
    }
    // mira's record as the server holds it now.
    void refresh() {
        user::getUser(device_id, {}, false);
        awaitReplies(*this);
    }
    void visit(const std::string& page, nlohmann::json params = nlohmann::json::object()) {
        GamePages::ChangePage(page, std::make_shared<nlohmann::json>(std::move(params)));
        awaitReplies(*this);
    }
    // A tap on the text in the list, and the replies it asks for.
    void tapText(const std::string& text) {
        tapInList(*this, harness().findText(text));
        harness().advance(20);
        awaitReplies(*this);
    }
    bool onShow(const std::string& page) const { return globalRegistry.current_page_name == page; }
};

}  // namespace screens_test
