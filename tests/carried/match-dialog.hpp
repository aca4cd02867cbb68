#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "kit/lib-game-utils.hpp"

// The dialogs whose forms the match game's player model reads.
namespace matchtest {

// A dialog on the modal slot whose form holds the inputs with their texts and the empty text
// lines.
inline void dialog(const std::map<std::string, std::string>& inputs,
                   const std::vector<std::string>& lines = {"error"}) {
    auto modal = GameUtils::ShowConfirmationModal("Dialog", "", "Submit", [](const auto&) {});
    auto& form = GameUtils::NewDialogForm();
    for (const auto& [key, text] : inputs) {
        auto input = engine::native::newTextField(modal.get(), 10, 10, 100, 20);
        input->setText(text);
        form.inputs[key] = input;
    }
    for (const std::string& key : lines) {
        form.labels[key] =
            engine::display::newText(modal.get(), "", 30, 200, engine::display::kSystemFont, 12);
    }
}

}  // namespace matchtest
