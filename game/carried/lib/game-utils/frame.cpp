/*
 * Draws the kit's backgrounds, tabs, boxes and modal frame, and keeps a disk cache of profile
 * pictures. The configured layout version picks between two sets of artwork with different
 * geometry. For pictures, GetFBIcon returns the cached file or a placeholder remembered in the
 * page's variables, and FetchFBIcon downloads into the temporary folder. When the reply arrives,
 * keepPicture moves an image into the documents folder and replacePlaceholder swaps it in on
 * screen. The page variables and the cached files are the state these steps share.
 */
#include "carried/lib/game-utils/frame.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "carried/lib/game-utils/modal.hpp"
#include "engine/files.hpp"
#include "engine/network.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/lib-debug.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/registry.hpp"
#include "runtime/text-pieces.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;
using GroupPtr = std::shared_ptr<display::Group>;

constexpr std::string_view kIconPrefix = "fb_icon_images:";

bool layoutTwo() {
    return num(field(game_config, "layout_version")) == 2;
}

double setting(const nlohmann::json& config, std::string_view key, double fallback = 0) {
    return num(field(config, key), fallback);
}

display::Rect& contentRect(display::Group& group, const ColorTriple& colour) {
    auto rect = display::newRect(&group, 0, 0, gameWidth(), gameHeight());
    rect->setFillColor(colour.color());
    return *rect;
}

// The top-left anchor makes x and y the picture's corner; tabPictures relies on this when it lays
// pieces side by side.
std::shared_ptr<display::Image> picture(display::Group& group, const std::string& path, double left,
                                        double top) {
    auto image = display::newImage(&group, path);
    image->setAnchor(0, 0);
    image->setPosition(left, top);
    return image;
}

std::string titleFont() {
    return textForm(field(game_config, "title_font"));
}

}  // namespace

GroupPtr GetBG(bool, nlohmann::json* options) {
    auto bg = display::newGroup();
    if (debug_bg) {
        return bg;
    }
    contentRect(*bg, cl_contentBG);
    auto image =
        display::newImage(bg.get(), layoutTwo() ? "images/background.png" : "images/menu_bg.png");
    // Layout one may ship its background as PNG or JPG. The failed image is removed first so that
    // it does not stay in the group under the second one.
    if (image->loadFailed() && !layoutTwo()) {
        image->removeSelf();
        image = display::newImage(bg.get(), "images/menu_bg.jpg");
    }
    scaleWidthTo(*image, gameWidth(), true);
    image->setAnchor(0.5, 0);
    image->setPosition(gameWidth() / 2, 0);
    bool dark = false;
    if (options && options->is_object()) {
        // Writing the value back gives the caller's record an explicit `dark` even when it had
        // none.
        dark = options->value("dark", false);
        (*options)["dark"] = dark;
    }
    if (!dark) {
        return bg;
    }
    // The background goes into a new group first and the veil after it, so the veil is drawn on
    // top. The solid black from contentRect is replaced at once by a translucent one.
    auto veiled = display::newGroup();
    veiled->insert(bg);
    contentRect(*veiled, cl_black).setFillColor({0, 0, 0, 100});
    return veiled;
}

namespace {

// Returns the width the tab really takes, which GetBubbleTab needs to centre the label. Layout two
// ignores the width asked for.
double tabPictures(display::Group& tab, double width, bool selected) {
    if (layoutTwo()) {
        auto image =
            picture(tab, selected ? "images/menu_tab_b.png" : "images/menu_tab.png", 0, 11);
        // With a content width of 320 and an offset of 10 this is (320 - 20 + 20) / 2.5 = 128
        // units.
        scaleWidthTo(*image,
                     (gameWidth() - 2 * setting(overall_config, "menu_x_offset") + 20) / 2.5);
        return image->contentWidth();
    }
    auto left = picture(tab, "images/tab_left.png", 0, 0);
    auto middle = picture(tab, "images/tab_middle.png", left->width(), 0);
    // The middle piece is stretched to fill the width less 20 units for the two ends: 80 asked for
    // gives a middle of 60. The test avoids dividing by zero when the picture has no width.
    if (middle->width() > 0) {
        middle->setXScale((width - 20) / middle->width());
    }
    // Starts where the stretched middle ends. The tab is as wide as asked when the two end
    // pictures together measure 20 units.
    auto right = picture(tab, "images/tab_right.png", middle->x() + width - 20, 0);
    return right->x() + right->width();
}

std::shared_ptr<display::Text> tabLabel(const std::string& text, double x, double y,
                                        const ColorTriple& colour) {
    return centerText(text, scale320(x, true), y, 13, true, colour, {},
                      TextOptions{.font = "Futura-CondensedExtraBold"});
}

// The box's origin is the seam between body and cap: the body is anchored at its bottom and rises
// above y 0, the cap hangs below it.
GroupPtr layoutTwoBox(double height, double width) {
    auto box = display::newGroup();
    double h = height - 10;
    auto cap = picture(*box, "images/menu_pages/menu_bottomcap.png", 8, 0);
    scaleWidthTo(*cap, gameWidth() - 2 * setting(overall_config, "menu_x_offset") - 12);
    auto body = picture(*box, "images/menu_pages/menu_bgbody.png", 8, 0);
    body->setAnchor(0, 1);
    body->setXScale(cap->xScale());
    if (body->height() > 0) {
        body->setYScale(h / body->height());
    }
    // The whole box is scaled so that the cap shows at the requested width. That would change the
    // body's height too, so its vertical scale is divided by the same factor. A cap shown at 280
    // for a width of 140 gives 0.5, and the body's doubled scale keeps its height at h.
    double shown = cap->contentWidth();
    if (shown > 0) {
        double scale = width / shown;
        box->setScale(scale, scale);
        body->setYScale(body->yScale() / scale);
    }
    body->setPosition(8, 0);
    cap->setPosition(8, 0);
    box->setAnchor(0.5, 0);
    return box;
}

}  // namespace

GroupPtr GetBubbleTab(const std::string& text, double width, bool selected, bool shadow) {
    auto tab = display::newGroup();
    double tabWidth = tabPictures(*tab, width, selected);
    double y = layoutTwo() ? 24 : 15;
    // The shadow is inserted before the white label, one unit right and down, so that it lies
    // behind it.
    if (shadow) {
        auto copy = tabLabel(text, tabWidth / 2 + 1, y + 1, cl_black);
        copy->setAlpha(0.5);
        tab->insert(copy);
    }
    tab->insert(tabLabel(text, tabWidth / 2, y, cl_white));
    tab->setAnchor(0, 0);
    return tab;
}

GroupPtr GetBubbleBG(double height, double radius, std::optional<double> width) {
    // Without a width the configured default is used, and 0 when that is not set either.
    double w = width.value_or(setting(overall_config, "menu_default_width"));
    if (layoutTwo()) {
        return layoutTwoBox(height, w);
    }
    auto box = display::newGroup();
    // Leaves 10 units free on both sides: a width of 300 draws a rectangle of 280 starting at x
    // 10.
    auto rect = display::newRoundedRect(box.get(), 10, 0, w - 20, height, radius);
    rect->setFillColor(cl_contentbg.color());
    rect->setStrokeWidth(1);
    rect->setStrokeColor(cl_rowstroke.color());
    box->setAnchor(0, 0);
    return box;
}

namespace {

// The close control at the panel's top, 50 units in from the content's right edge.
std::shared_ptr<display::Image> closeControl(double top, std::function<void()> onclose) {
    auto close = closeButton(setting(overall_config, "close_button_size", 20));
    close->setAnchor(0.5, 0.5);
    // The anchor is the control's centre, so half its height is added to bring its upper edge
    // level with the panel's top.
    close->setPosition(gameWidth() - 50, top + close->contentHeight() / 2);
    close->addEventListener("tap", [onclose = std::move(onclose)](const display::TouchEvent&) {
        playSound("sounds/tap.mp3", 0.5);
        // The caller's callback runs while the modal still stands; KillModal follows. Returning
        // true marks the tap as handled, so it does not go on to the overlay behind.
        if (onclose) {
            onclose();
        }
        KillModal();
        return true;
    });
    return close;
}

}  // namespace

GroupPtr InitModal(double width, double height, const ModalOptions& opts) {
    // The open form is set aside before anything is built, and a close lock left by an earlier
    // dialog is cleared.
    HideForm();
    globalRegistry.lock_close = false;
    auto modal = display::newGroup();
    // Overlay, panel and title must stay the first three children in this order, because
    // FormDialog::title finds the title by index. The overlay gets onclose even when opts.close is
    // false.
    modal->insert(GetOverlayBg({.onclose = opts.onclose}));
    double top = field(game_config, "landscape_mode") == true ? 40 : 100;
    auto panel = GetModalBg(width, height);
    panel->setPosition(gameWidth() / 2, top);
    modal->insert(panel);
    modal->setRef("modal_bg", panel);
    // In portrait, with a title offset of 4, the title sits at 100 + 15 + 4 = 119.
    double titleY = top + 15 + setting(overall_config, "modal_title_offset");
    modal->insert(centerText(
        opts.title, scale320(gameWidth() / 2, true), titleY, 18, true, cl_itemtitle, 180,
        TextOptions{.font = titleFont().empty() ? std::nullopt : std::optional(titleFont()),
                    .embossed = true}));
    if (opts.close) {
        modal->insert(closeControl(top, opts.onclose));
    }
    TakeModalSlot(modal);
    return modal;
}

namespace {

// The id as digits; anything else would reach a file name and an address.
std::string digitsId(const nlohmann::json& id) {
    std::string text = idText(id);
    // An empty id needs its own test, since all_of accepts an empty range.
    if (text.empty() || !std::all_of(text.begin(), text.end(),
                                     [](unsigned char c) { return c >= '0' && c <= '9'; })) {
        throw std::invalid_argument("a social-network id is digits only: " + text);
    }
    return text;
}

std::string iconName(const std::string& id) {
    return "usericon_" + id + ".jpg";
}

// Callers pass an id that digitsId has checked, so the name holds no folder part.
std::filesystem::path iconFile(const std::string& id) {
    return *engine::files::current().documentsPath(iconName(id));
}

bool cached(const std::string& id) {
    std::error_code error;
    // The overload with an error code turns a file system failure into "not cached" instead of an
    // exception.
    return std::filesystem::is_regular_file(iconFile(id), error);
}

// The list lives in the page's variables and is made anew when it is missing or not an array, so
// callers can append without a check.
nlohmann::json& iconsNeeded() {
    auto& needed = globalRegistry.registeredPageVariables.values["fb_icons_needed"];
    if (!needed.is_array()) {
        needed = nlohmann::json::array();
    }
    return needed;
}

std::string placeholderKey(const std::string& id) {
    return std::string(kIconPrefix) + id;
}

// Goes by the leading bytes of JPEG, PNG and GIF files, not by the name: PNG and GIF pictures are
// stored under a .jpg name too.
bool isImage(std::string_view bytes) {
    return bytes.starts_with("\xFF\xD8\xFF") || bytes.starts_with("\x89PNG\r\n\x1A\n") ||
           bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a");
}

std::string pictureAddress(const std::string& id) {
    std::string base = textForm(field(gen_config, "facebook_graph_url"));
    // A throw here leaves FetchFBIcon before the download starts, so the id stays on the needed
    // list.
    if (!base.starts_with("https://")) {
        throw std::runtime_error("the picture service needs an https address");
    }
    if (!base.ends_with('/')) {
        base += '/';
    }
    return base + id + "/picture";
}

// The downloaded picture in the placeholder's place: same point, scaled to its shown width.
void replacePlaceholder(const std::string& id) {
    auto& objects = globalRegistry.registeredPageVariables.objects;
    auto it = objects.find(placeholderKey(id));
    if (it == objects.end()) {
        return;
    }
    // The entry is dropped before the placeholder is checked, so a stale one does not linger. If
    // the page has already removed the placeholder, the swap ends here and the picture simply
    // stays cached.
    auto placeholder = it->second.lock();
    objects.erase(it);
    auto parent = placeholder ? placeholder->parent() : nullptr;
    if (!parent) {
        return;
    }
    auto image = display::newImageFile(parent, iconFile(id).string());
    // Anchor, position and shown width are all copied from the placeholder, so it is removed last.
    image->setAnchor(placeholder->anchorX(), placeholder->anchorY());
    image->setPosition(placeholder->x(), placeholder->y());
    scaleWidthTo(*image, placeholder->contentWidth());
    image->toFront();
    killGroup(placeholder);
}

// Kept only when the reply is an image; the cache never holds an error page.
void keepPicture(const std::string& id, const engine::network::Response& response) {
    std::error_code error;
    auto bytes = response.isError ? std::nullopt : engine::files::readFile(response.file);
    if (!bytes || !isImage(*bytes)) {
        std::filesystem::remove(response.file, error);
        return;
    }
    // Renaming replaces an older picture of the same name, which is how a refresh takes effect. If
    // it fails, the temporary file is deleted and the placeholder stays.
    std::filesystem::rename(response.file, iconFile(id), error);
    if (error) {
        std::filesystem::remove(response.file, error);
        return;
    }
    replacePlaceholder(id);
}

}  // namespace

std::shared_ptr<display::Image> GetFBIcon(const nlohmann::json& id) {
    std::string text = digitsId(id);
    iconsNeeded();
    if (cached(text)) {
        return display::newImageFile(&display::stage(), iconFile(text).string());
    }
    // Starts no download itself: the id is listed as needed and the placeholder waits for a
    // FetchFBIcon call. Both kinds of image are put on the stage, for the caller to move.
    auto placeholder = display::newImage(&display::stage(), "images/icons/person_icon.png");
    AwaitFBIcon(text, placeholder);
    return placeholder;
}

std::optional<std::string> FBIconKey(const nlohmann::json& id) {
    std::optional<double> number = tonumber(id);
    if (!number || *number < 0) {
        return std::nullopt;
    }
    char text[64];
    // The format pads to 18 places, so 42 comes out behind 16 spaces, and trim takes them off.
    std::snprintf(text, sizeof text, "%18.0f", *number);
    return trim(text);
}

void AwaitFBIcon(const nlohmann::json& id, const std::shared_ptr<display::Image>& placeholder) {
    std::string text = digitsId(id);
    iconsNeeded().push_back(text);
    // One placeholder is remembered per id; a later one for the same person takes the earlier
    // one's entry.
    globalRegistry.registeredPageVariables.objects[placeholderKey(text)] =
        display::ObjectPtr(placeholder);
}

bool FetchFBIcon(const nlohmann::json& id, bool refresh) {
    std::string text = digitsId(id);
    if (refresh || !cached(text)) {
        const auto& temporary = engine::files::current().temporary();
        engine::network::current().download(
            pictureAddress(text), temporary, iconName(text),
            [text](const engine::network::Response& response) { keepPicture(text, response); });
    }
    auto& needed = iconsNeeded();
    // The id leaves the list once the download is asked for, not when it arrives, and duplicates
    // from several AwaitFBIcon calls go with it. A failed download does not list it again.
    needed.erase(std::remove(needed.begin(), needed.end(), nlohmann::json(text)), needed.end());
    return true;
}

std::optional<std::string> StoredFBIcon(const nlohmann::json& id) {
    std::string text = digitsId(id);
    return cached(text) ? std::optional(iconName(text)) : std::nullopt;
}

void GetBox(const nlohmann::json&) {}

}  // namespace carried::framework::GameUtils
