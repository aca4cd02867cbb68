#pragma once

#include "engine/display.hpp"
#include "models/model-user/energy.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/registry.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The page frame: background, top bar with its stat strip, panels, the empty state and dividers
// (the aprons around the game area are GetScreenAprons of lib-game-utils). Each builder returns a
// new group (or object) that the caller inserts into its page.
namespace GameUtils {

// The background picture for a page name; rakkle pages use the player's site picture.
std::string GetBGPath(const std::string& pageName);

// The page background: the content colour and the picture of the page on show, under a dark
// veil with options' `dark` true. Empty while debug_bg is on. The flag changes nothing.
std::shared_ptr<engine::display::Group> GetBG(bool flag = false,
                                              const nlohmann::json& options = nullptr);

// Where the top bar's back button leads: the entry below the top of the back stack, or home.
struct BackTarget {
    std::string page_name;
    PageParams params;
    std::string image;  // "home", "more" or "back"
};
// The back button of the page on show, or none when it shows the inert placeholder.
std::optional<BackTarget> GetBackTarget();

// The top bar; options' `title` replaces the page table's title, `color` "bad" draws it in the
// alert colour and `hide_backtrack` true leaves the back button out.
std::shared_ptr<engine::display::Group> GetTopBar(const nlohmann::json& options = nullptr);

// The texts of the stat strip, as the player record has them now.
struct StatTexts {
    std::string attack, defense, energy, status, countdown, gold;
    bool charging = false;
};
StatTexts GetStatTexts(const user::EnergyWording& wording = user::statStripWording());

// The top bar's row of figures; registers its energy texts in display_items.
std::shared_ptr<engine::display::Group> GetStatGroup();

// The framed panel behind a list of rows, gameWidth() - 10 wide.
std::shared_ptr<engine::display::Group> GetItemsBG(double height);
// An inner framed panel of the given height and width.
std::shared_ptr<engine::display::Group> GetItemsSubBG(double height, double width,
                                                      bool solid = false);
// An outlined content box; the caller sets its y (its top edge).
std::shared_ptr<engine::display::Rect> GetBubbleBG(double height);
// The empty-state veil with a title and a subtitle; a board's veil names its title's size and
// colour (the default text colour when absent).
struct NothingTitle {
    double size = 24;
    std::optional<ColorTriple> colour;
    double subtitle_size = 11;
};
std::shared_ptr<engine::display::Group> GetNothing(const std::string& title,
                                                   const std::string& subtitle,
                                                   const NothingTitle& style = {});
// A horizontal divider; lengths are content units.
std::shared_ptr<engine::display::Line> GetBreak(double x, double y, double width,
                                                double lineWidth = 1);

}  // namespace GameUtils
