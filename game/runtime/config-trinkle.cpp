/*
 * Holds the program's configuration: server addresses, three json records of settings and sizes,
 * and the named colours. loadConfig first resets everything to defaults and then lays the given
 * settings over them, so it must run before the addresses or the device model are used.
 * syncConfigOrientation later rescales the sizes in place from the orientation and gameWidth,
 * keeping the unscaled ones in a stash inside game_config. The colours are separate constants: a
 * shared palette, roles that copy from it, and two lookups that find a role by its name.
 */
#include "config-trinkle.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "engine/system.hpp"
#include "lib-debug.hpp"
#include "protocol/number_text.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/overlay.hpp"
#include "runtime/record.hpp"
#include "runtime/registry.hpp"

std::string APP_LABEL = "trinkle";
std::string SERVER_URL;
std::string WEB_URL;
// The three records are null until resetConfig or loadConfig fills them.
nlohmann::json gen_config;
nlohmann::json game_config;
nlohmann::json overall_config;

namespace {

// Empty until loadConfig has finished, and canLandscape answers false as long as it is.
std::string deviceModel;
// The value debug_devmode had at the last loadConfig; a later change of the flag does not reach
// it.
bool devServer = false;

// The entries of game_config that are stashed and scaled together. Each needs a default in
// defaultGameConfig, since indexing a missing key would put a null into the record and the stash.
const std::array<const char*, 6> kGameSizes = {"nug_width_full",  "nug_height_small",
                                               "nug_height_full", "nug_height_full_snug",
                                               "button_width",    "icon_scale_small"};

// The store product ids of the three cash packs, smallest first; each can be set.
constexpr std::array<std::pair<const char*, const char*>, 3> kStoreProducts = {
    {{"store_product_10", "com.drossmoor.cash10"},
     {"store_product_70", "com.drossmoor.cash70"},
     {"store_product_350", "com.drossmoor.cash350"}}};

// The sites of the forum, the how-to page and the Twitter registration page.
constexpr std::array<const char*, 4> kWebSites = {"maker_site_url", "howto_site_url",
                                                  "main_site_url", "admob_server_url"};

// The product ids form an array in the order of kStoreProducts, and loadConfig replaces them by
// the same index, so the two orders must stay equal.
nlohmann::json defaultGenConfig() {
    nlohmann::json products = nlohmann::json::array();
    for (const auto& [key, id] : kStoreProducts) {
        products.push_back(id);
    }
    return {{"close_button_size", 15}, {"scroll_offset", 80}, {"store_products", products}};
}

// Read only by the earlier dark map prototype.
nlohmann::json darkMapConfig() {
    // nlohmann reads a braced list as an object when each element is a pair starting with a
    // string, and as an array otherwise. So "sounds" becomes an object here and "floor_materials"
    // an array.
    return {
        {"map_width", 10},
        {"map_height", 15},
        {"floor_proportion", 60},
        {"floor_materials", {"carpet", "hardwood", "tile", "leaves", "water"}},
        {"ambient_sounds",
         {"sounds/ambiance_city.mp3", "sounds/ambiance_metalic.mp3", "sounds/ambiance_waves.mp3"}},
        {"colors",
         {{"carpet", {200, 30, 50}},
          {"hardwood", {170, 140, 120}},
          {"tile", {30, 230, 150}},
          {"leaves", {190, 230, 50}},
          {"water", {70, 70, 250}},
          {"wall", {0, 0, 0}}}},
        {"sounds",
         {{"carpet", "sounds/carpet_steps.mp3"},
          {"hardwood", "sounds/hardwood_steps.mp3"},
          {"tile", "sounds/tile_steps.mp3"},
          {"leaves", "sounds/leaves_steps.mp3"},
          {"water", "sounds/wet_steps.mp3"},
          {"wall", "sounds/wall.mp3"},
          {"wall_left", "sounds/wall_left.mp3"},
          {"wall_right", "sounds/wall_right.mp3"},
          {"animal", "sounds/monster.mp3"},
          {"animal_left", "sounds/monster_left.mp3"},
          {"animal_right", "sounds/monster_right.mp3"},
          {"armor", "sounds/metal_rattling.mp3"},
          {"armor_left", "sounds/metal_shucking_left.mp3"},
          {"armor_right", "sounds/metal_shucking_right.mp3"},
          {"food", "sounds/sizzle.mp3"},
          {"food_left", "sounds/sizzle_left.mp3"},
          {"food_right", "sounds/sizzle_right.mp3"},
          {"music", "sounds/music.mp3"},
          {"music_left", "sounds/music_left.mp3"},
          {"music_right", "sounds/music_right.mp3"},
          {"tech", "sounds/sizzle.mp3"},
          {"tech_left", "sounds/sizzle_left.mp3"},
          {"tech_right", "sounds/sizzle_right.mp3"},
          {"vehicle", "sounds/engine.mp3"},
          {"vehicle_left", "sounds/engine_left.mp3"},
          {"vehicle_right", "sounds/engine_right.mp3"}}}};
}

// The sizes here are the unscaled ones, which syncConfigOrientation stashes on its first call
// after a reset.
nlohmann::json defaultGameConfig() {
    return {{"research_kit_id", 20000},
            {"repair_kit_id", 20001},
            {"active_notification_methods", {"push", "sms", "email", "facebook", "twitter"}},
            {"icon_scale_small", 17},
            {"nug_width_full", 267},
            {"nug_height_small", 34},
            {"nug_height_full", 55},
            {"nug_height_full_snug", 48},
            {"button_width", 72}};
}

nlohmann::json defaultOverallConfig() {
    return {{"character_width_multiple", 0.6},
            {"scale_multiplier", 1},
            {"user_refresh_interval", 900},
            {"app_version", 2.2}};
}

std::string devServerUrl(const protocol::Settings& settings) {
    return "http://" + settings.text("devserver_host") + ":" +
           protocol::numberText(settings.number("devserver_port")) + "/";
}

// The hosts of the fixed pages and the ad server; the development server serves them all itself.
void loadWebSites(const protocol::Settings& settings) {
    // Outside development mode a site the settings lack stays absent from gen_config instead of
    // becoming an empty string.
    for (const char* key : kWebSites) {
        if (debug_devmode) {
            gen_config[key] = devServerUrl(settings);
        } else if (settings.has(key)) {
            gen_config[key] = settings.text(key);
        }
    }
}

// This and isPortrait are not opposites: an orientation such as "faceUp" matches neither, and
// syncConfigOrientation then leaves the sizes as they are.
bool isLandscape(const std::string& orientation) {
    return orientation == "landscapeLeft" || orientation == "landscapeRight";
}

bool isPortrait(const std::string& orientation) {
    return orientation == "portrait" || orientation == "portraitUpsideDown";
}

}  // namespace

// Assigning whole new records also drops what was added later, including orientation_stash and
// orientation_adjust, so the next syncConfigOrientation starts again from unscaled sizes.
void resetConfig() {
    APP_LABEL = "trinkle";
    SERVER_URL.clear();
    WEB_URL.clear();
    gen_config = defaultGenConfig();
    game_config = defaultGameConfig();
    // The map entries are merged into the top level of game_config, so a key present in both would
    // take the map's value.
    game_config.update(darkMapConfig());
    overall_config = defaultOverallConfig();
    deviceModel.clear();
    devServer = false;
}

// Starting from a reset means a second load keeps nothing of the first. It also undoes any
// scaling, so the sizes need syncConfigOrientation again afterwards.
void loadConfig(const protocol::Settings& settings) {
    resetConfig();
    devServer = debug_devmode;
    if (debug_devmode) {
        SERVER_URL = WEB_URL = devServerUrl(settings);
    } else {
        SERVER_URL = settings.text("server_url");
        WEB_URL = settings.text("web_url");
    }
    loadWebSites(settings);
    gen_config["facebook_appid"] = settings.text("facebook_appid");
    gen_config["flurry_app_key"] = settings.text("flurry_app_key");
    gen_config["api_salt"] = settings.text("api_salt");
    // Addresses the social wall posts name; the production ones even in development mode.
    gen_config["production_web_url"] = settings.text("web_url");
    // These settings are optional: one that is not set leaves its key absent from gen_config.
    for (const char* key :
         {"app_store_url", "facebook_page_url", "facebook_graph_url", "support_email",
          "offerwall_ios_appid", "offerwall_ios_token", "offerwall_android_appid",
          "offerwall_android_token", "admob_services_host", "admob_test_slot", "app_package_id",
          "app_store_host", "app_store_id"}) {
        if (settings.has(key)) {
            gen_config[key] = settings.text(key);
        }
    }
    // Each id is replaced on its own and keeps its place; setting only store_product_70 changes
    // index 1 and leaves the other two at their defaults.
    for (std::size_t i = 0; i < kStoreProducts.size(); ++i) {
        if (settings.has(kStoreProducts[i].first)) {
            gen_config["store_products"][i] = settings.text(kStoreProducts[i].first);
        }
    }
    deviceModel = engine::system::current().profile().model;
}

// The colon after the host is part of the match, so a longer host name that merely begins with
// "localhost" does not count.
bool usingDevServer() {
    // The development server is on this machine, chosen by debug_devmode or pointed at directly.
    return devServer || SERVER_URL.starts_with("http://127.0.0.1:") ||
           SERVER_URL.starts_with("http://localhost:");
}

// With kill_modal set this is more than a question: it closes an open modal first, even on a
// device for which the answer is then false.
bool canLandscape(bool kill_modal) {
    if (kill_modal && globalRegistry.modal_mode) {
        if (debug_system_info) {
            std::puts("CANT ROTATE WHILE IN MODAL - just gonna kill it");
        }
        GameUtils::KillModal();
    }
    return deviceModel == "iPad" || deviceModel == "iPad Simulator";
}

// The width is halved only when the device can rotate, is in landscape, and a loaded player record
// has the split-screen chat set to 1. A stage 1024 wide then gives 512. The null check covers the
// time before the record arrives.
double gameWidth() {
    double width = engine::display::stage().contentWidth();
    bool split = canLandscape() && isLandscape(engine::system::current().orientation()) &&
                 !user::info.is_null() && num(field(user::info, "chat_splitscreen_enabled")) == 1;
    return split ? width / 2 : width;
}

double gameHeight() {
    return engine::display::stage().contentHeight();
}

double orientationMultiplier() {
    return 1;
}

// Fits the sizes to the current orientation. In landscape they are multiplied by a factor worked
// out from the width; in portrait they are copied back from the stash. Calling it again in
// landscape after a shrink does not shrink twice, because the widths then differ from the stash
// and the ratio comes out above 1.
void syncConfigOrientation() {
    if (debug_system_info) {
        std::puts("SyncConfigOrientation");
    }
    // Taken once per reset, before any scaling below, so later calls still find the original
    // sizes. scroll_offset is stashed here too although it lives in gen_config.
    if (!game_config.contains("orientation_stash")) {
        nlohmann::json stash;
        for (const char* key : kGameSizes) {
            stash[key] = game_config[key];
        }
        stash["scroll_offset"] = gen_config["scroll_offset"];
        game_config["orientation_stash"] = stash;
    }
    // The reference stays valid while orientation_adjust is added or erased below, because
    // nlohmann::json keeps object members in a std::map.
    const auto& stash = game_config["orientation_stash"];
    double w = num(game_config["nug_width_full"]);
    double target = num(stash["nug_width_full"]);
    // Equal widths mean no shrink is in force, so the target comes from the game width against
    // 320: at 240, 267 * 240 / 320 is 200.25. Otherwise the target stays the stashed width.
    if (target == w) {
        target = w * gameWidth() / 320;
    } else {
        if (debug_system_info) {
            std::puts("using stashed widths");
        }
    }
    double ratio = target / w;
    double factor = 1;
    // At a game width of 240 the ratio and factor are 0.75. At 480 the ratio is 1.5 and the factor
    // stays 1, so a wider screen does not enlarge the sizes.
    if (ratio < 1) {
        factor = ratio;
        game_config["orientation_adjust"] = ratio;
    } else if (ratio == 1 && game_config.contains("orientation_adjust")) {
        factor = 1 / num(game_config["orientation_adjust"]);
        game_config.erase("orientation_adjust");
    }
    const std::string orientation = engine::system::current().orientation();
    if (isLandscape(orientation)) {
        for (const char* key : kGameSizes) {
            game_config[key] = num(game_config[key]) * factor;
        }
        // Scaled beside the loop because it sits in the other record; with a factor of 0.75 the
        // default 80 becomes 60.
        gen_config["scroll_offset"] = num(gen_config["scroll_offset"]) * factor;
    } else if (isPortrait(orientation)) {
        for (const char* key : kGameSizes) {
            // Copying the stash instead of dividing by the factor restores the exact numbers, with
            // no rounding left over.
            game_config[key] = stash[key];
        }
        gen_config["scroll_offset"] = stash["scroll_offset"];
    }
}

// The alpha argument wins over the colour's own alpha, and 255 applies when neither is given:
// clear_brown_dark gives 230 by itself and 100 when asked for 100. Channels are clamped before
// narrowing, so 300 becomes 255 instead of wrapping.
engine::display::Color ColorTriple::color(std::optional<int> alpha) const {
    auto byte = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    return {byte(r), byte(g), byte(b), byte(alpha.value_or(a.value_or(255)))};
}

namespace {

// The named colours the roles share.
namespace palette {
// The roles below copy these values, so this block must stay above them. A fourth number is the
// alpha; a colour without one is drawn opaque unless the caller passes an alpha.
const ColorTriple manila{250, 230, 145}, forest_green{41, 73, 34}, sunburst_orange{203, 121, 24},
    clear_brown_dark{33, 70, 25, 230}, white{255, 255, 255}, light_brown_gray{163, 140, 100},
    clear_brown_light{33, 70, 25, 120}, saddle_brown{74, 46, 0}, black{0, 0, 0},
    gold{230, 204, 128}, bright_green{30, 255, 0}, dark_green{10, 185, 0}, blue{150, 170, 250},
    red{255, 66, 8}, medium_grey{150, 150, 150}, kiwi_plus{106, 129, 38}, blood_orange{210, 47, 31},
    dark_blood{155, 0, 0}, zwayli{237, 148, 23}, musk{98, 86, 36}, light_grey{220, 220, 220},
    copper_top_dark{124, 47, 30}, duckie{253, 250, 197}, dark_grey{100, 100, 100},
    marine_blue{9, 110, 165}, manila_blue{210, 230, 255}, seal_blue{82, 82, 70}, clear{0, 0, 0, 20},
    lightshade{0, 0, 0, 100}, black_peet{46, 35, 34}, greeny_blue{0, 202, 255}, yellow{255, 230, 8},
    royal_blue{0, 112, 255}, purple_sky{163, 53, 238}, orange{255, 128, 4},
    lightpink{255, 192, 203}, supergold{255, 198, 26}, pink{255, 103, 154},
    aquamarine{102, 254, 203};
}  // namespace palette

// The gradient's bottom: the given channels less 30, as an absolute value.
ColorTriple darker(const ColorTriple& c, bool red, bool green, bool blue) {
    // The absolute value keeps a channel under 30 from going negative: 20 becomes 10. Alpha is
    // passed through unchanged.
    return {red ? std::abs(c.r - 30) : c.r, green ? std::abs(c.g - 30) : c.g,
            blue ? std::abs(c.b - 30) : c.b, c.a};
}

}  // namespace

// Changing a palette entry moves all the roles that copy it, so to recolour one role, point it at
// another entry. Case matters: cl_contentBG is the orange and cl_contentbg the translucent dark
// green. A new role also needs a line in paletteColor to be found by name.
const ColorTriple cl_infotext = palette::manila, cl_infotextdark = palette::forest_green,
                  cl_contentBG = palette::sunburst_orange, cl_contentbg = palette::clear_brown_dark,
                  cl_contentbgactive = palette::white, cl_rowstroke = palette::light_brown_gray,
                  cl_header = palette::clear_brown_light, cl_headertext = palette::saddle_brown,
                  cl_headertext_light = palette::white, cl_headertextlight = palette::white,
                  cl_white = palette::white, cl_black = palette::black, cl_gold = palette::gold,
                  cl_green = palette::bright_green, cl_dark_green = palette::dark_green,
                  cl_blue = palette::blue, cl_red = palette::red,
                  cl_orange = palette::sunburst_orange, cl_grey = palette::medium_grey,
                  cl_goodthings = palette::bright_green, cl_goodthingsdark = palette::kiwi_plus,
                  cl_badthings = palette::blood_orange, cl_badthingsdark = palette::dark_blood,
                  cl_alertheader = palette::dark_blood, cl_noticetitle = palette::zwayli,
                  cl_itemtitle = palette::saddle_brown, cl_itemtext = palette::black,
                  cl_itemdesc = palette::musk, cl_passivetext = palette::light_grey,
                  cl_darkpassivetext = palette::medium_grey, cl_modalbg = palette::manila,
                  cl_bubbletext = palette::black, cl_bubblebg = palette::white,
                  cl_bubbleborder = palette::light_grey;
const ColorTriple cl_buttonbg = palette::copper_top_dark, cl_buttontext = palette::white,
                  cl_buttonstroke = palette::light_brown_gray, cl_badbuttonbg = palette::red,
                  cl_badbuttontext = palette::duckie, cl_badbuttonstroke = palette::musk,
                  cl_goodbuttonbg = palette::kiwi_plus, cl_goodbuttontext = palette::duckie,
                  cl_goodbuttonstroke = palette::musk, cl_inactivebuttonbg = palette::medium_grey,
                  cl_inactivebuttontext = palette::white,
                  cl_inactivebuttonstroke = palette::dark_grey,
                  cl_coolbuttonbg = palette::marine_blue, cl_coolbuttontext = palette::manila_blue,
                  cl_coolbuttonstroke = palette::seal_blue, cl_clearbutton = palette::clear,
                  cl_shadedbutton = palette::lightshade, cl_lightbuttontext = palette::black_peet;
// These read the button colours while globals are being set up, which happens in order of
// definition, so they must follow them. The plain button runs from 124, 47, 30 to 94, 17, 0. The
// cool one keeps its red of 9, since lowering it would give 21, a brighter value.
const ColorGradient cl_buttonbg_gradient{cl_buttonbg, darker(cl_buttonbg, true, true, true)},
    cl_badbuttonbg_gradient{cl_badbuttonbg, darker(cl_badbuttonbg, false, true, false)},
    cl_goodbuttonbg_gradient{cl_goodbuttonbg, darker(cl_goodbuttonbg, false, true, false)},
    cl_coolbuttonbg_gradient{cl_coolbuttonbg, darker(cl_coolbuttonbg, false, true, true)};
// The numbering has gaps: there is no role for 11 to 13, and paletteColor returns null for such a
// name.
const ColorTriple cl_rare_1 = palette::medium_grey, cl_rare_2 = palette::white,
                  cl_rare_3 = palette::bright_green, cl_rare_4 = palette::greeny_blue,
                  cl_rare_5 = palette::yellow, cl_rare_6 = palette::royal_blue,
                  cl_rare_7 = palette::purple_sky, cl_rare_8 = palette::orange,
                  cl_rare_9 = palette::red, cl_rare_10 = palette::gold,
                  cl_rare_14 = palette::lightpink, cl_rare_15 = palette::supergold,
                  cl_rare_16 = palette::pink, cl_rare_200 = palette::aquamarine;

// The table is built on the first call, and ROLE makes the key from the identifier itself, so name
// and constant cannot differ. The returned pointer refers to a global constant and must not be
// freed; callers have to handle null for an unknown role.
const ColorTriple* paletteColor(std::string_view role) {
    static const std::map<std::string_view, const ColorTriple*> roles = {
#define ROLE(name) {#name, &name}
        ROLE(cl_infotext),
        ROLE(cl_infotextdark),
        ROLE(cl_contentBG),
        ROLE(cl_contentbg),
        ROLE(cl_contentbgactive),
        ROLE(cl_rowstroke),
        ROLE(cl_header),
        ROLE(cl_headertext),
        ROLE(cl_headertext_light),
        ROLE(cl_headertextlight),
        ROLE(cl_white),
        ROLE(cl_black),
        ROLE(cl_gold),
        ROLE(cl_green),
        ROLE(cl_dark_green),
        ROLE(cl_blue),
        ROLE(cl_red),
        ROLE(cl_orange),
        ROLE(cl_grey),
        ROLE(cl_goodthings),
        ROLE(cl_goodthingsdark),
        ROLE(cl_badthings),
        ROLE(cl_badthingsdark),
        ROLE(cl_alertheader),
        ROLE(cl_noticetitle),
        ROLE(cl_itemtitle),
        ROLE(cl_itemtext),
        ROLE(cl_itemdesc),
        ROLE(cl_passivetext),
        ROLE(cl_darkpassivetext),
        ROLE(cl_modalbg),
        ROLE(cl_bubbletext),
        ROLE(cl_bubblebg),
        ROLE(cl_bubbleborder),
        ROLE(cl_buttonbg),
        ROLE(cl_buttontext),
        ROLE(cl_buttonstroke),
        ROLE(cl_badbuttonbg),
        ROLE(cl_badbuttontext),
        ROLE(cl_badbuttonstroke),
        ROLE(cl_goodbuttonbg),
        ROLE(cl_goodbuttontext),
        ROLE(cl_goodbuttonstroke),
        ROLE(cl_inactivebuttonbg),
        ROLE(cl_inactivebuttontext),
        ROLE(cl_inactivebuttonstroke),
        ROLE(cl_coolbuttonbg),
        ROLE(cl_coolbuttontext),
        ROLE(cl_coolbuttonstroke),
        ROLE(cl_clearbutton),
        ROLE(cl_shadedbutton),
        ROLE(cl_lightbuttontext),
        ROLE(cl_rare_1),
        ROLE(cl_rare_2),
        ROLE(cl_rare_3),
        ROLE(cl_rare_4),
        ROLE(cl_rare_5),
        ROLE(cl_rare_6),
        ROLE(cl_rare_7),
        ROLE(cl_rare_8),
        ROLE(cl_rare_9),
        ROLE(cl_rare_10),
        ROLE(cl_rare_14),
        ROLE(cl_rare_15),
        ROLE(cl_rare_16),
        ROLE(cl_rare_200),
#undef ROLE
    };
    auto it = roles.find(role);
    return it == roles.end() ? nullptr : it->second;
}

// Gradients have a table of their own, so their names give null in paletteColor, and plain colour
// names give null here.
const ColorGradient* paletteGradient(std::string_view role) {
    static const std::map<std::string_view, const ColorGradient*> roles = {
        {"cl_buttonbg_gradient", &cl_buttonbg_gradient},
        {"cl_badbuttonbg_gradient", &cl_badbuttonbg_gradient},
        {"cl_goodbuttonbg_gradient", &cl_goodbuttonbg_gradient},
        {"cl_coolbuttonbg_gradient", &cl_coolbuttonbg_gradient},
    };
    auto it = roles.find(role);
    return it == roles.end() ? nullptr : it->second;
}
