#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"

// The framework kit's backgrounds, tab label, content box, modal frame and the social network's
// profile pictures, cached in the documents folder.
namespace carried::framework::GameUtils {

// The content colour and the background picture; a dark veil when options' `dark` is true (an
// object options record without it gets `dark` false). Empty while debug_bg is on.
std::shared_ptr<engine::display::Group> GetBG(bool flag, nlohmann::json* options = nullptr);

std::shared_ptr<engine::display::Group> GetBubbleTab(const std::string& text, double width = 80,
                                                     bool selected = false, bool shadow = false);
std::shared_ptr<engine::display::Group> GetBubbleBG(double height, double radius = 10,
                                                    std::optional<double> width = {});

struct ModalOptions {
    bool close = true;
    // Runs when the player closes the modal (its close control or the overlay).
    std::function<void()> onclose;
    std::string title;
};
// Overlay, panel (also the ref `modal_bg`), title and close control, holding the slot; the open
// form is set aside first. Not inserted into any group.
std::shared_ptr<engine::display::Group> InitModal(double width, double height,
                                                  const ModalOptions& opts = {});

// The cached picture of the person, or the placeholder the page waits to replace. Ids are
// digits; any other id is refused.
std::shared_ptr<engine::display::Image> GetFBIcon(const nlohmann::json& id);
// The person's id as whole decimal digits ("%18.0f"), never an exponent form: a fifteen-digit id
// held as a number keeps its fifteen digits. Nothing for a value that is not a number of zero or
// more.
std::optional<std::string> FBIconKey(const nlohmann::json& id);
// Lists the picture as needed and remembers the placeholder that the fetched picture replaces.
void AwaitFBIcon(const nlohmann::json& id,
                 const std::shared_ptr<engine::display::Image>& placeholder);
// Fetches the picture over https when it is not cached (or always, with refresh); the reply is
// kept only when it is an image, and then takes the page's placeholder's place. Returns true.
bool FetchFBIcon(const nlohmann::json& id, bool refresh = false);
// The file name of the person's stored picture, or nothing when none is stored.
std::optional<std::string> StoredFBIcon(const nlohmann::json& id);

// Builds nothing and leaves nothing on the screen.
void GetBox(const nlohmann::json& value);

}  // namespace carried::framework::GameUtils
