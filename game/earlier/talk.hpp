#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "earlier/pages.hpp"

// The earlier talk page, page "talk": the forums, the chat and, where chat runs, its settings.
namespace earlier::GamePages {

// A chat setting's button: "Turn Off" in "bad" while the setting is on, else "Turn On" in "good".
struct ChatToggleLook {
    std::string label;
    std::string color;
};
ChatToggleLook ChatToggle(bool on);

// The outlined box's height: 130, 70 more where chat runs and 70 more with split screen.
double TalkBoxHeight();

PageGroup ShowTalkPage(const PageParams& params);

}  // namespace earlier::GamePages
