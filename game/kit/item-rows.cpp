/*
 * Builds the rows of trinkle lists: trinkles, trinkle types, empty slots, ownership history and
 * store offers, with the header above a list and the text of a wanted-item post. JSON input is
 * read into a record first, and trinkles and types are then reduced to one Shown value, from which
 * itemRow makes the display objects. The numbers are laid out from the right before the name,
 * because each fitted text decides the room of the next. Calls to higher modules go through the
 * one shared RowLinks object. A swappable row keeps its own highlight, while the selection itself
 * lives in the page variables.
 */
#include "kit/item-rows.hpp"

#include "kit/panels.hpp"

#include "kit/fit-text.hpp"
#include "kit/plates.hpp"
#include "kit/player-rows.hpp"
#include "kit/rarity.hpp"
#include "protocol/request.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/page-variables.hpp"
#include "runtime/registry.hpp"
#include "runtime/text-pieces.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace GameUtils {
namespace display = engine::display;
namespace {

// Left edge of the row art in design units. The history row is the exception: it puts its art at
// 0.
constexpr double kArtLeft = 25;
const ColorTriple kTypeTint{200, 40, 0};
const ColorTriple kMaskTint{255, 0, 0};

// Read from game_config at each call, so a row takes the width the config holds when it is built.
double rowWidth() {
    return num(field(game_config, "nug_width_full"));
}

// Anchored at its top left corner, so `left` is the art's edge and not its middle. The builders
// read x() and contentWidth() of the result to find the row's right end, which works only because
// the art is already scaled and placed here.
std::shared_ptr<display::Image> art(display::Group& row, const std::string& path, double left) {
    auto image = display::newImage(&row, path);
    image->setAnchor(0, 0);
    image->setPosition(left, 0);
    scaleWidthTo(*image, rowWidth());
    return image;
}

void tint(display::Image& image, const ColorTriple& colour) {
    image.setTint(colour.color(255));
}

// What a row shows of a trinkle or of a trinkle type.
struct Shown {
    std::optional<records::Id> id;      // the trinkle's, for the swap selection
    std::optional<records::Id> typeId;  // asked whether it is a store item
    std::string name;
    std::string type;
    std::string location;
    std::optional<std::int64_t> quality;
    int rarity = 0;
    std::optional<double> research;
    double attack = 0;
    double defense = 0;
};

// An id of 0 or less becomes an empty optional, which toggleSwap later passes on as JSON null.
Shown shownOf(const records::TrinkleRecord& trinkle) {
    return {.id = trinkle.id > 0 ? std::optional<records::Id>(trinkle.id) : std::nullopt,
            .typeId = trinkle.trinkletypeid,
            .name = trinkle.name,
            .type = trinkle.type,
            .location = trinkle.location,
            .quality = trinkle.quality,
            .rarity = trinkle.rarity,
            .research = trinkle.research,
            .attack = trinkle.attack,
            .defense = trinkle.defense};
}

// A trinkle type row is the type itself: its own id is the type's.
Shown shownOf(const records::TrinkleTypeRow& type) {
    // The swap id, location, quality and research keep their defaults. A type row therefore shows
    // no research, since showsResearch needs a value there.
    return {.typeId = type.id > 0 ? std::optional<records::Id>(type.id) : std::nullopt,
            .name = type.name,
            .type = type.type,
            .rarity = type.rarity,
            .attack = type.attack,
            .defense = type.defense};
}

std::string numberText(double value) {
    return textForm(numberValue(value));
}

std::string shown(const std::string& text, bool hidden) {
    return hidden ? toHidden(text) : text;
}

// The link gets JSON null when the type id is absent, so it must accept null as well as a number.
bool isSpecialType(std::optional<records::Id> typeId) {
    const auto& isSpecial = rowLinks().isSpecial;
    return isSpecial && isSpecial(typeId ? nlohmann::json(*typeId) : nlohmann::json());
}

void addText(display::Group& row, std::shared_ptr<display::Text> text) {
    row.insert(std::move(text));
}

// Design units from the row's left edge, as the header art draws the columns.
constexpr double kResearchCentre = 205, kAttackCentre = 232, kDefenseCentre = 258;
// The layout of the numbers starts here and moves left. The first number, the defense, may reach
// this far and no further.
constexpr double kStatsRight = 270;  // short of the detail button
constexpr double kPlainlyReadable = 14;
constexpr double kNameLeft = 40;
constexpr double kQualityCentre = 32;
constexpr double kGap = 4;
// Smallest sizes, in design units: numbers go smaller than names before they are cut.
constexpr double kNameFloor = 10, kNumberFloor = 7, kQualityFloor = 6;
// The light well at the list-box art's left end that holds the quality, as fractions of the
// art's width and height.
constexpr double kWellLeft = 0.0063, kWellRight = 0.061, kWellTop = 0.06;

// The quality is centred at kQualityCentre inside the well: its room is twice the nearer edge's
// distance across, and twice the distance from its middle at y to the well's top down.
void fitToWell(display::Text& quality, const display::Image& listBox, double y) {
    const double centre = scale320(kQualityCentre);
    const double left = listBox.x() + listBox.contentWidth() * kWellLeft;
    const double right = listBox.x() + listBox.contentWidth() * kWellRight;
    const double top = listBox.y() + listBox.contentHeight() * kWellTop;
    FitText(quality, 2 * std::min(centre - left, right - centre), scale320(kQualityFloor),
            2 * (y - top));
}

// An absent research value hides the column, but a value of 0 does not: the test is on the
// optional, not on the number.
bool showsResearch(const Shown& item, bool special) {
    return item.research && item.type != "Permanent" && !special;
}

// Set smaller to make room, the research in its fixed colours needs a plate to read on the row.
void addResearch(display::Group& row, const std::shared_ptr<display::Text>& research) {
    addText(row, research);
    if (research->size() < kPlainlyReadable) {
        PlateBehind(research, Plate::dark, 1);
    }
}

// The numbers at the right, and where the name must end, in content units.
struct NumberTexts {
    std::shared_ptr<display::Text> research, attack, defense;
    double nameRight = 0;
};

// Centred on its column and kept left of `right` (content units), the number takes the room the
// text beside it leaves; returns where the next text to the left must end.
double fitCentred(display::Text& number, double centre, double right) {
    const double middle = scale320(centre);
    FitText(number, 2 * (right - middle), scale320(kNumberFloor));
    return middle - number.contentWidth() / 2 - scale320(kGap);
}

std::shared_ptr<display::Text> statText(double value, double centre, bool hidden) {
    return centerText(shown(numberText(value), hidden), centre, 11, 16, false, cl_infotext, 30,
                      TextOptions{.font = "Miso-Bold"});
}

// Laid out from the right, so a short defense or attack leaves the research its full size.
NumberTexts numberTexts(const Shown& item, bool special, const ItemRowOptions& options) {
    NumberTexts texts{.nameRight = scale320(kStatsRight)};
    // An alias of the field: each fitCentred call below moves nameRight further left, and the
    // value after the last one is where the name has to end. With no numbers at all it stays at
    // kStatsRight.
    double& right = texts.nameRight;
    if (!special && !options.hide_stats) {
        texts.defense = statText(item.defense, kDefenseCentre, options.hide_info);
        right = fitCentred(*texts.defense, kDefenseCentre, right);
        texts.attack = statText(item.attack, kAttackCentre, options.hide_info);
        right = fitCentred(*texts.attack, kAttackCentre, right);
    }
    // Outside the block above, so hide_stats leaves the research in place. It then has the whole
    // right side to itself: 2 * (270 - 205) = 130 design units instead of what attack and defense
    // leave over.
    if (showsResearch(item, special)) {
        const double value = *item.research;
        // Only the two ends of the scale are grey: 0 and 100 give cl_grey, 50 gives cl_red.
        const ColorTriple& colour = (value != 0 && value != 100) ? cl_red : cl_grey;
        texts.research = centerText(numberText(value) + "%", kResearchCentre, 11, 16, false, colour,
                                    {}, TextOptions{.font = "Miso"});
        right = fitCentred(*texts.research, kResearchCentre, right);
    }
    return texts;
}

// A missing quality still adds an empty text but no plate. Comparing an empty optional with 10 is
// false, so that case takes the size 22 as well.
void addQuality(display::Group& row, const display::Image& listBox, const Shown& item) {
    const std::string text = item.quality ? std::to_string(*item.quality) : "";
    // Ten is the value that starts smaller, as its two digits need more width than one; fitToWell
    // can still shrink either size.
    double size = item.quality == 10 ? 15 : 22;
    // Centred a unit lower than the other columns, where the well leaves a digit most height.
    constexpr double y = 12;
    auto quality = centerText(text, kQualityCentre, y, size, false, cl_infotextdark, {},
                              TextOptions{.font = "Miso-Bold"});
    fitToWell(*quality, listBox, y);
    addText(row, quality);
    if (item.quality) {
        // The well's light runs thin under a fitted digit; the plate keeps the tag behind it.
        PlateBehind(quality, Plate::light, 1);
    }
}

// The name ends at right, in content units.
void addName(display::Group& row, const std::string& text, int rarity, bool hidden, double right,
             double width = 245, double y = 11) {
    auto name = leftText(shown(text, hidden), kNameLeft, y, 18, false, GetRarityColor(rarity),
                         width, TextOptions{.font = "Miso-Bold"});
    FitText(*name, right - scale320(kNameLeft), scale320(kNameFloor));
    row.insert(name);
    if (auto depth = GetRarityPulse(rarity)) {
        PulseText(name, *depth);
    }
}

// The black layer joins the row after the texts and so dims them too. itemRow must call this after
// adding the texts and before adding the button, or the button would be darkened with them.
void darken(display::Group& row, display::Image& listBox) {
    tint(listBox, kTypeTint);
    auto layer = display::newRect(&row, scale320(37), 1, rowWidth() - scale320(20), 27);
    layer->setFillColor(display::Color{0, 0, 0, 100});
}

// Two pictures of the same size lie on top of each other, the pressed one at alpha 0, and are
// handed over as the refs main_image and active_mask. With an empty options.button the names are
// list_detail_UP.png and list_detail_DN.png.
void addDetailButton(display::Group& row, const display::Image& listBox,
                     const ItemRowOptions& options) {
    auto button = newPressable(&row);
    double widen = scale320(20);
    const std::string stem = "images/buttons/list_detail" + options.button;
    auto normal = scaleWidthTo(display::newImage(nullptr, stem + "_UP.png"), scale320(22));
    auto pressed = scaleWidthTo(display::newImage(nullptr, stem + "_DN.png"), scale320(22));
    // A transparent rectangle that starts 20 design units left of the picture, so a tap slightly
    // beside the small button still counts as one on it.
    auto area = display::newRect(button.get(), -widen, 0, normal->contentWidth() + widen,
                                 normal->contentHeight());
    area->setFillColor(display::Color{0, 0, 0, 0});
    for (const auto& look : {normal, pressed}) {
        look->setAnchor(0, 0);
        look->setPosition(0, 0);
        button->insert(look);
    }
    pressed->setAlpha(0);
    button->setRef("main_image", normal);
    button->setRef("active_mask", pressed);
    buttonize(button, options.tap);
    button->setAnchor(1, 0);
    button->setPosition(listBox.x() + listBox.contentWidth(), 0);
}

// Declared here because the tap handler below needs it. Both this and the definition near the end
// are in the file's unnamed namespace, so they are the same function.
nlohmann::json wantedPost(const std::string& name, const std::string& type);

void addPostIcon(display::Group& row, const display::Image& listBox, const Shown& item) {
    auto icon = scaleHeightTo(display::newImage(&row, "images/icons/facebook_block_icon.png"), 20);
    icon->setAlpha(0.7);
    icon->setAnchor(1, 0.5);
    icon->setPosition(listBox.x() + listBox.contentWidth() - scale320(8),
                      listBox.contentHeight() / 2);
    // Name and type are captured as copies because the Shown value belongs to the caller and may
    // be gone when the tap comes. The post is built at the tap, so it uses the config texts of
    // that moment.
    icon->addEventListener("tap", [name = item.name, type = item.type](const display::TouchEvent&) {
        nlohmann::json post = wantedPost(name, type);
        rowLinks().ShowFacebookPostingModal(post["message"].get<std::string>(), post);
        return true;
    });
}

// Any location other than "equipped" and "stash", the empty one included, falls into the rakkled
// list.
std::string_view selectionOf(const std::string& location) {
    if (location == "equipped") {
        return GamePages::kSelectedEquipped;
    }
    if (location == "stash") {
        return GamePages::kSelectedStash;
    }
    return GamePages::kSelectedRakkled;
}

// The selection in the page variables leads and the highlight follows: the mask is set from what
// ToggleSelection returns, not flipped on its own, so the two cannot drift apart here.
void toggleSwap(ItemRow& row, const Shown& item) {
    const nlohmann::json id = item.id ? nlohmann::json(*item.id) : nlohmann::json();
    if (GamePages::ToggleSelection(selectionOf(item.location), id)) {
        row.activate();
    } else {
        row.deactivate();
    }
    // The rakkle screen shows the equipped trinkles below the found ones: theirs is the up arrow.
    GamePages::LightSwapArrows(globalRegistry.current_page_name == "rakkle");
}

// " Sword " becomes "sword", and a type of nothing but blanks becomes "misc". The result is not
// checked for characters that have no place in a path or URL; the two users do that in their own
// way.
std::string pictureType(const std::string& type) {
    std::string text = trim(type);
    if (text.empty()) {
        return "misc";
    }
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A missing or non-string entry gives an empty text, so the caller can join it into a URL without
// a check of its own.
std::string configText(std::string_view key) {
    const auto& value = field(gen_config, key);
    return value.is_string() ? value.get<std::string>() : "";
}

}  // namespace

ItemRow::ItemRow() = default;

// Without the active_mask ref this does nothing, which is the state of an ItemRow that itemRow has
// not filled yet.
void ItemRow::activate() {
    if (auto mask = ref("active_mask")) {
        mask->setAlpha(1);
    }
}

void ItemRow::deactivate() {
    if (auto mask = ref("active_mask")) {
        mask->setAlpha(0);
    }
}

// Comparing with exactly 1 works because activate sets that very value. A highlight faded to some
// value in between would count as not selected.
bool ItemRow::selected() const {
    auto mask = ref("active_mask");
    return mask && mask->alpha() == 1;
}

// A local static is built at the first call, so a module can set its links during start-up without
// depending on the order in which files are initialised.
RowLinks& rowLinks() {
    static RowLinks links;
    return links;
}

void resetItemRows() {
    rowLinks() = {};
}

namespace {

// The order of the insertions is the drawing order: art, highlight, research, quality, name,
// attack and defense, the dark layer of a type row, then the button or icon and the tap areas on
// top.
std::shared_ptr<display::Group> itemRow(const Shown& item, const ItemRowOptions& options) {
    // Made directly as an ItemRow, since newGroup would give a plain group without activate and
    // deactivate; it therefore has to be put on the stage by hand.
    auto row = std::make_shared<ItemRow>();
    display::stage().insert(row);
    double left = scale320(kArtLeft);
    auto listBox = art(*row,
                       options.trinkletype ? "images/menu_pages/listbox_empty_inactive.png"
                                           : "images/menu_pages/listbox_empty.png",
                       left);
    auto mask = art(*row, "images/menu_pages/listbox_empty_active.png", left);
    tint(*mask, kMaskTint);
    mask->setAlpha(0);
    row->setRef("active_mask", mask);

    // Must come before addName, which needs nameRight, even though the attack and defense texts
    // are inserted only after the name.
    const NumberTexts numbers = numberTexts(item, isSpecialType(item.typeId), options);
    if (numbers.research) {
        addResearch(*row, numbers.research);
    }
    if (!options.trinkletype && !options.hide_stats && item.rarity != 16) {
        addQuality(*row, *listBox, item);
    }
    addName(*row, item.name, item.rarity, options.hide_info, numbers.nameRight);
    for (const auto& stat : {numbers.attack, numbers.defense}) {
        if (stat) {
            addText(*row, stat);
        }
    }
    if (options.trinkletype) {
        darken(*row, *listBox);
    }
    // This and the next condition exclude each other through hide_button, so the detail button and
    // the post icon never share the right end of the row.
    if (!options.hide_button && options.tap) {
        addDetailButton(*row, *listBox, options);
    }
    if (options.hide_button && options.type == "workbench") {
        addPostIcon(*row, *listBox, item);
    }
    // Stops 25 design units short of the art's right end, 3 more than the detail button's picture
    // is wide, so that the row's tap does not cover the picture.
    double areaWidth = listBox->contentWidth() - scale320(25);
    double height = listBox->contentHeight();
    if (options.mode == "swappable") {
        // The listener is held by a child of the row, so a shared pointer here would make the row
        // own itself and never be freed. The item is copied, as it has to outlive this call.
        std::weak_ptr<ItemRow> weak = row;
        GetTapArea(*row, left, 0, areaWidth, height)
            ->addEventListener("tap", [weak, item](const display::TouchEvent&) {
                if (auto self = weak.lock()) {
                    toggleSwap(*self, item);
                }
                return true;
            });
    }
    if (options.row_tap) {
        GetTapArea(*row, left, 0, areaWidth, height)->addEventListener("tap", options.row_tap);
    }
    row->data()["_is_tapable"] = true;
    return row;
}

}  // namespace

std::shared_ptr<display::Group> GetItemRow(const records::TrinkleRecord& item,
                                           const ItemRowOptions& options) {
    return itemRow(shownOf(item), options);
}

// Options are taken by value, so that forcing the flag does not change the caller's object.
std::shared_ptr<display::Group> GetItemRow(const records::TrinkleTypeRow& type,
                                           ItemRowOptions options) {
    options.trinkletype = true;
    return itemRow(shownOf(type), options);
}

std::shared_ptr<display::Group> GetEmptyItemRow() {
    auto row = display::newGroup();
    art(*row, "images/menu_pages/listbox_empty.png", scale320(kArtLeft));
    row->insert(leftText(" - Nothing - ", 40, 11, 18, false, cl_infotext, 170,
                         TextOptions{.font = "Miso"}));
    return row;
}

std::shared_ptr<display::Group> GetItemRow(const nlohmann::json& item,
                                           const ItemRowOptions& options) {
    // Tested before the kind of record, so null gives the empty row with or without trinkletype.
    // That row is a plain group: a cast of it to ItemRow yields null.
    if (item.is_null()) {
        return GetEmptyItemRow();
    }
    if (options.trinkletype) {
        return itemRow(shownOf(records::trinkleTypeAsShown(item)), options);
    }
    return itemRow(shownOf(records::trinkleAsShown(item)), options);
}

std::shared_ptr<display::Group> GetItemHeaderRow(double y) {
    auto header = display::newGroup();
    auto bracket = display::newImage(header.get(), "images/menu_pages/assemble_bracket_top.png");
    bracket->setAnchor(0, 0);
    scaleWidthTo(*bracket, scale320(278));
    bracket->setPosition(scale320(20), 0);
    auto columns = display::newImage(header.get(), "images/menu_pages/list_header.png");
    columns->setAnchor(0, 0);
    scaleWidthTo(*columns, scale320(270));
    columns->setPosition(scale320(24), 4);
    header->setPosition(0, y);
    return header;
}

std::shared_ptr<display::Group> GetItemHistoryRow(const records::TrinkleHistoryEntry& entry) {
    auto row = display::newGroup();
    auto listBox = art(*row, "images/menu_pages/listbox_empty.png", 0);
    const TextOptions font{.font = "Miso"};
    auto optional = [](const auto& value) { return value ? numberText(*value) : std::string(); };
    row->insert(
        leftText("Q" + optional(entry.quality), 2, 11, 10, false, cl_infotextdark, {}, font));
    row->insert(leftText(entry.note, 18, 9, 15, false, cl_infotext, 340, font));
    // A missing creation time counts as 0, so the age is then the whole clock value.
    double age = static_cast<double>(adjusted_os_time()) - entry.created.value_or(0);
    row->insert(leftText(prettyTimeLong(age, true), 18, 22, 10, false, cl_infotext, 170, font));
    if (!isSpecialType(entry.trinkletypeid)) {
        // rightText scales what it is given, so the content length is turned back into design
        // units first. At 2 content units to a design unit, an art 500 wide gives 500 - 12 = 488,
        // and so 244.
        double right = scale320(listBox->contentWidth() - scale320(6), true);
        row->insert(
            rightText(optional(entry.attack) + ":A", right, 9, 12, false, cl_infotext, {}, font));
        row->insert(
            rightText(optional(entry.defense) + ":D", right, 21, 12, false, cl_infotext, {}, font));
    }
    row->setAnchor(0, 0);
    return row;
}

std::shared_ptr<display::Group> GetItemHistoryRow(const nlohmann::json& entry) {
    return GetItemHistoryRow(records::readTrinkleHistoryEntry(entry));
}

std::string TypeIconPathFor(const std::string& kind) {
    const std::string type = pictureType(kind);
    // The server's word becomes a path: anything but these could climb out of the icons.
    const bool plain = std::all_of(type.begin(), type.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    const std::string path = "images/icons/" + type + "_icon.png";
    // The name is tested first, so imageExists is never asked about a path with other characters.
    // "Two Handed" turns into "two handed", fails on the space and gets the misc icon.
    return plain && display::imageExists(path) ? path : "images/icons/misc_icon.png";
}

std::string TypeIconPath(const nlohmann::json& item) {
    return TypeIconPathFor(records::trinkleAsShown(item).type);
}

std::shared_ptr<display::Group> GetSpecialItemRow(const records::BuyableRecord& offer,
                                                  const SpecialItemRowOptions& options) {
    auto row = display::newGroup();
    auto listBox = art(*row, "images/menu_pages/listbox_empty.png", scale320(kArtLeft));
    const TextOptions font{.font = "Miso"};
    // Narrowed so a long name stops short of the price.
    addName(*row, offer.name, offer.rarity, false, scale320(kNameLeft + 150), 150, 9);
    row->insert(leftText(offer.quote, 40, 22, 10, false, cl_infotext, 150, font));
    const std::string price = SpecialItemPrice(offer);
    // The colour is chosen by the end of the text, so the " Cash" written by SpecialItemPrice and
    // the one tested here must stay alike.
    row->insert(rightText(price, 262, 11, 14, true,
                          price.ends_with(" Cash") ? cl_goodthings : cl_gold, 70, font));
    if (options.tap) {
        addDetailButton(*row, *listBox, ItemRowOptions{.tap = options.tap});
    }
    return row;
}

std::shared_ptr<display::Group> GetSpecialItemRow(const nlohmann::json& offer,
                                                  const SpecialItemRowOptions& options) {
    return GetSpecialItemRow(records::buyableAsShown(offer), options);
}

// Gold wins whenever it is not 0: cost 100 with premium 5 gives "100 Gold", cost 0 with premium 5
// gives "5 Cash", and 0 for both gives "0 Gold".
std::string SpecialItemPrice(const records::BuyableRecord& offer) {
    if (offer.cost == 0 && offer.cost_premium > 0) {
        return std::to_string(offer.cost_premium) + " Cash";
    }
    return std::to_string(offer.cost) + " Gold";
}

std::string SpecialItemPrice(const nlohmann::json& offer) {
    return SpecialItemPrice(records::buyableAsShown(offer));
}

nlohmann::json WantedItemPost(const records::TrinkleTypeRow& type) {
    return wantedPost(type.name, type.type);
}

nlohmann::json WantedItemPost(const nlohmann::json& item) {
    return WantedItemPost(records::trinkleTypeAsShown(item));
}

namespace {

// The type is escaped for the picture's URL instead of being checked as in TypeIconPathFor, and
// whether that picture exists is not asked. The nested values are dumped to strings, so privacy
// travels as the text {"value":"EVERYONE"} and not as an object.
nlohmann::json wantedPost(const std::string& name, const std::string& type) {
    const std::string appStore = configText("app_store_url");
    const std::string socialPage = configText("facebook_page_url");
    const std::string webServer = configText("production_web_url");
    return {
        {"message", "I'm looking for a " + name + " in Drossmoor! Do you have one? Thx"},
        {"picture", webServer + "img/client_images/icons/" +
                        protocol::escapeQueryValue(pictureType(type)) + "_icon.png"},
        {"link", appStore},
        {"name", "Drossmoor"},
        {"actions",
         nlohmann::json::array({{{"name", "Play on Facebook"}, {"link", socialPage}}}).dump()},
        {"privacy", nlohmann::json{{"value", "EVERYONE"}}.dump()},
        {"description",
         "Join the war! Rakkle, fight, collect.\n Read reviews, get customer ratings, see "
         "screenshots, and learn more about Drossmoor on the App Store. Download Drossmoor and "
         "enjoy it on your iPhone, iPad, and iPod touch."},
    };
}

}  // namespace

}  // namespace GameUtils
