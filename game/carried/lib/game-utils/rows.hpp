#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "kit/lib-game-utils.hpp"
#include "runtime/general-utils.hpp"

// The framework kit's friend actions, difficulty wording, list scroll restore (the live one), a
// reload button, the separator line and the text row of its lists.
namespace carried::framework::GameUtils {

// A friend record (`user_name`, `uid`): "Send Message" (hook GameUtils.PromptMessageSend with the
// record), "Remove Alliance" (hook user.modifyFriend with {uid, "remove"}) and "See Requests"
// (page "requests"); each closes the modal first. Returns true.
bool PromptFriendActions(const nlohmann::json& friendRecord);

// "Very Difficult" (1), "Difficult" (2), "Somewhat Difficult" (3), "Average" (any other level
// below 6), "Relatively Easy" (below 10), "Very Easy".
std::string TranslateDifficulty(double level);

using ::GameUtils::CheckDoScroll;
using ::GameUtils::LockTableScroll;

// A 30 x 30 dark square with the reload picture; onTap is its tap listener.
std::shared_ptr<engine::display::Group> GetReloadButton(TapAction onTap);

// A line from (x, y) to (x + width, y), in cl_breaks when the palette has it, else cl_infotext.
std::shared_ptr<engine::display::Line> GetBreak(double x, double y, double width,
                                                double lineWidth = 1);

// A list row of a label. The options record (height 10 and hide_button false written in when
// absent) also reads stroke, wrapped_label, subtitle, unread, complete_achievement and alert.
// The row's `activate` and `deactivate` tint its background; it has no tap of its own.
class TextItemRow : public engine::display::Group {
  public:
    void activate();
    void deactivate();
};
std::shared_ptr<TextItemRow> GetTextItemRow(const nlohmann::json& label, nlohmann::json& options);

}  // namespace carried::framework::GameUtils
