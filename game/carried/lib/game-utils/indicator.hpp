#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "kit/lib-game-utils.hpp"

// The framework kit's tutorial arrow, the page tutorial's removal, the full-screen activity
// indicator and the preloading of downloadable content files.
namespace carried::framework::GameUtils {

struct ArrowOptions {
    double size = 9;        // the text size
    std::string direction;  // "left" turns the arrow around
};
// The picture "images/arrow_<size>.png" with the text in a box 0.64 x size wide; the caller
// places the group.
std::shared_ptr<engine::display::Group> GetArrowGroup(const std::string& text, int size,
                                                      const ArrowOptions& options = {});

// The page's tutorial record: groups kept on the page under a key each, removed together.
void AddTutorialGroup(engine::display::Group& page, const std::string& key,
                      const engine::display::ObjectPtr& group);
// Destroys every group of the current page's tutorial and forgets the record.
void KillTutorial();

// Always removes the page's tutorial first. True: the veil, a blocker that leaves the top and
// bottom bars usable, and the dancing loading icon (one indicator at a time); false or null:
// hides it; both answer true. Any other value shows or hides nothing and answers nothing.
std::optional<bool> ToggleActivityIndicator(const nlohmann::json& on = nullptr);
using ::GameUtils::ActivityIndicatorStatus;

// Downloads the files (relative paths) that neither come with the app (listed one a line in the
// resource shippedListName) nor lie in the documents folder yet, each from baseAddress followed
// by its path, through a temporary file into the documents folder under its path. The indicator
// is shown and left up. Every run ends with a callback: onComplete once all files are there,
// else onError for each file that failed or was refused (absolute, "..", backslashes). False when
// the list cannot be read.
bool PreloadContent(const std::vector<std::string>& files, const std::string& baseAddress,
                    const std::string& shippedListName, std::function<void()> onComplete,
                    std::function<void(const std::string&)> onError);

struct PreloadState {
    // Numbers each download's temporary file, so two downloads of one path never share one.
    unsigned long downloads = 0;
};
PreloadState& preloadState();

}  // namespace carried::framework::GameUtils
