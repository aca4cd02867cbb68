#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.hpp"
#include "engine/store.hpp"
#include "engine/text_input.hpp"
#include "kit/dialogs.hpp"
#include "runtime/general-utils.hpp"

namespace accounttest {

// The smallest pack of the store, as the platform lists it.
inline const engine::store::Product kPack{.productIdentifier = "com.drossmoor.cash10",
                                          .title = "10 Drossmoor Cash",
                                          .localizedPrice = "$0.99"};

// The dialog forms the account dialogs would have built; the form holds its fields and lines
// weakly, so they live as long as this does.
class Forms {
  public:
    // A new dialog form of text fields holding the texts and of empty text lines.
    void open(const std::vector<std::pair<std::string, std::string>>& inputs,
              const std::vector<std::string>& lines) {
        DialogForm& made = GameUtils::NewDialogForm();
        for (const auto& [key, text] : inputs) {
            auto input = engine::native::newTextField(nullptr, 160, 200, 200, 30);
            input->setText(text);
            made.inputs[key] = input;
            inputs_.push_back(input);
        }
        for (const auto& key : lines) {
            auto line = leftText("", 20, 300, 11);
            made.labels[key] = line;
            lines_.push_back(line);
        }
    }

  private:
    std::vector<std::shared_ptr<engine::native::TextInput>> inputs_;
    std::vector<std::shared_ptr<engine::display::Text>> lines_;
};

}  // namespace accounttest
