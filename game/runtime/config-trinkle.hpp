#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/display.hpp"
#include "protocol/settings.hpp"

// The game's configuration: the app label, the two server addresses, the three settings records
// and the colour palette. Hosts, salts, ids and keys come from the settings file.

extern std::string APP_LABEL;
extern std::string SERVER_URL;
extern std::string WEB_URL;
extern nlohmann::json gen_config;
extern nlohmann::json game_config;
extern nlohmann::json overall_config;

// Loads the configuration; the addresses follow debug_devmode as it is now.
void loadConfig(const protocol::Settings& settings);
// True when the configuration loaded with the development server's addresses.
bool usingDevServer();

// True only on an iPad; with kill_modal, first closes an open modal on every device.
bool canLandscape(bool kill_modal = false);
double gameWidth();
double gameHeight();
double orientationMultiplier();
// Re-lays out the seven layout sizes for the current orientation.
void syncConfigOrientation();

// A colour as red, green, blue and an optional alpha, each 0 to 255.
struct ColorTriple {
    int r = 0, g = 0, b = 0;
    std::optional<int> a;
    bool operator==(const ColorTriple&) const = default;
    // The engine colour, with the given alpha (else the triple's own, else opaque).
    engine::display::Color color(std::optional<int> alpha = std::nullopt) const;
};

struct ColorGradient {
    ColorTriple top, bottom;
};

// The palette roles, read directly.
extern const ColorTriple cl_infotext, cl_infotextdark, cl_contentBG, cl_contentbg,
    cl_contentbgactive, cl_rowstroke, cl_header, cl_headertext, cl_headertext_light,
    cl_headertextlight, cl_white, cl_black, cl_gold, cl_green, cl_dark_green, cl_blue, cl_red,
    cl_orange, cl_grey, cl_goodthings, cl_goodthingsdark, cl_badthings, cl_badthingsdark,
    cl_alertheader, cl_noticetitle, cl_itemtitle, cl_itemtext, cl_itemdesc, cl_passivetext,
    cl_darkpassivetext, cl_modalbg, cl_bubbletext, cl_bubblebg, cl_bubbleborder;
extern const ColorTriple cl_buttonbg, cl_buttontext, cl_buttonstroke, cl_badbuttonbg,
    cl_badbuttontext, cl_badbuttonstroke, cl_goodbuttonbg, cl_goodbuttontext, cl_goodbuttonstroke,
    cl_inactivebuttonbg, cl_inactivebuttontext, cl_inactivebuttonstroke, cl_coolbuttonbg,
    cl_coolbuttontext, cl_coolbuttonstroke, cl_clearbutton, cl_shadedbutton, cl_lightbuttontext;
extern const ColorGradient cl_buttonbg_gradient, cl_badbuttonbg_gradient, cl_goodbuttonbg_gradient,
    cl_coolbuttonbg_gradient;
extern const ColorTriple cl_rare_1, cl_rare_2, cl_rare_3, cl_rare_4, cl_rare_5, cl_rare_6,
    cl_rare_7, cl_rare_8, cl_rare_9, cl_rare_10, cl_rare_14, cl_rare_15, cl_rare_16, cl_rare_200;

// A role by its name ("cl_red"), or nothing for a name the palette does not have.
const ColorTriple* paletteColor(std::string_view role);
const ColorGradient* paletteGradient(std::string_view role);

// Puts the configuration back as it loads, for tests.
void resetConfig();
