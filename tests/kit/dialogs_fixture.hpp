#pragma once

#include <gtest/gtest.h>

#include <string>

#include "lib-game-utils/dialogs.hpp"
#include "tests/model-user/actions_fixture.hpp"

namespace dialogtest {

using nlohmann::json;

// The pages the dialogs' models open, recorded like the action fixture's.
inline const char* const kGuildPages[] = {"trinkleforsale", "guild_detail", "guild_forum",
                                          "guild_thread",   "guild_bank",   "settings"};

class DialogTest : public actiontest::ActionTest {
  protected:
    DialogTest() { recordPages(kGuildPages); }

    void type(const std::string& key, const std::string& text) {
        auto input = GameUtils::FormInput(key);
        ASSERT_NE(input, nullptr) << key;
        input->setText(text);
    }

    std::string formText(const std::string& key) {
        return GameUtils::FormText(key).value_or("<none>");
    }

    // Taps the labelled button of the open dialog; twice is a double tap.
    void press(const std::string& label, int times = 1) {
        auto button = client.harness().findText(label);
        ASSERT_NE(button, nullptr) << label;
        for (int i = 0; i < times; ++i) {
            client.harness().tap(button);
        }
    }

    bool dialogOpen() { return globalRegistry.modal_mode && globalRegistry.modal.alive(); }

    std::size_t requestCount() { return client.network().requests().size(); }
};

}  // namespace dialogtest
