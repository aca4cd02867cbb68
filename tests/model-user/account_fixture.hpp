/*
 * Extends the signed-in game of the base fixture with one fresh directory that the database,
 * protected storage and store share. The constructor sets the directory and installs the storage;
 * a test then calls form or installStore as needed, runs an action, and reads the outcome through
 * formText and requestsTo. The database directory is process-wide, so the destructor resets it.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/secure.hpp"
#include "engine/store.hpp"
#include "engine/text_input.hpp"
#include "lib-game-utils/dialogs.hpp"
#include "lib/db-utils.hpp"
#include "lib/general-utils.hpp"
#include "tests/model-user/actions_fixture.hpp"
#include "tests/support/paths.hpp"

namespace accounttest {

using nlohmann::json;

// The player actions' fixture with a device of the test's own (user database, protected storage,
// store) and a dialog form of the given inputs and text lines.
class AccountTest : public actiontest::ActionTest {
  protected:
    AccountTest() {
        dir = testsupport::freshDir("account");
        dbBase::setDocumentsDirectory(dir);
        client.harness().runtime().install(std::make_unique<engine::secure::Storage>(
            std::filesystem::path(dir) / engine::secure::Storage::kFileName));
    }
    ~AccountTest() override { dbBase::setDocumentsDirectory(""); }

    void form(const std::vector<std::pair<std::string, std::string>>& inputs,
              const std::vector<std::string>& lines) {
        DialogForm& made = GameUtils::NewDialogForm();
        for (const auto& [key, text] : inputs) {
            auto input = engine::native::newTextField(nullptr, 160, 200, 200, 30);
            input->setText(text);
            made.inputs[key] = input;
            // The fixture holds its own reference, so a test can still use the input whatever
            // becomes of the form.
            kept.push_back(input);
        }
        for (const auto& key : lines) {
            auto line = leftText("", 20, 300, 11);
            made.labels[key] = line;
            texts.push_back(line);
        }
    }
    std::string formText(const std::string& key) {
        // The marker tells a missing text from an empty one.
        return GameUtils::FormText(key).value_or("<none>");
    }

    engine::store::Store& installStore(const std::vector<engine::store::Product>& products = {},
                                       bool canLoadProducts = true) {
        engine::store::Settings settings;
        settings.products = products;
        settings.canLoadProducts = canLoadProducts;
        settings.dataDir = dir;
        // The returned reference is to the store the runtime now holds.
        return client.harness().runtime().install(std::make_unique<engine::store::Store>(settings));
    }

    int requestsTo(const std::string& action) {
        int n = 0;
        for (const auto& request : client.network().requests()) {
            // The slash and question mark delimit the name, so counting "buy" skips "rebuy" and
            // "buy_all".
            n += request.url.find("/" + action + "?") != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::string dir;
    std::vector<std::shared_ptr<engine::native::TextInput>> kept;
    std::vector<std::shared_ptr<engine::display::Text>> texts;
};

}  // namespace accounttest
