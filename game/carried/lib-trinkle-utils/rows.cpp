/*
 * Builds display groups for the zoo game's lists and pages: a player card, a category header, a
 * page background and the splash cover. The card, row and background go back to the caller, while
 * their taps leave through hooks or the friend prompt, so no game data is changed here. The splash
 * differs: SetSplash keeps its cover in the registry's splash_group, where its next call finds and
 * replaces or removes it.
 */
#include "carried/lib-trinkle-utils/rows.hpp"

#include <array>
#include <utility>

#include "carried/hooks.hpp"
#include "carried/lib-trinkle-utils/controls.hpp"
#include "carried/lib-trinkle-utils/dialogs.hpp"
#include "carried/lib-trinkle-utils/modal.hpp"
#include "carried/lib-trinkle-utils/zoo.hpp"
#include "engine/runtime.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/records/zoo.hpp"
#include "runtime/registry.hpp"

namespace carried::trinkle_utils::GameUtils {
namespace {

namespace display = engine::display;
using GroupPtr = std::shared_ptr<display::Group>;

std::string counted(std::int64_t value) {
    return number_format(value);
}

void relationButton(display::Group& card, const nlohmann::json& player,
                    const std::optional<records::Id>& uid, const std::string& relation) {
    std::function<void()> action;
    std::string label;
    if (relation == "unknown") {
        label = "Add +";
        // The uid is captured as JSON, so a player without one sends a null uid to the hook and
        // the card is still built.
        action = [uid = uid ? nlohmann::json(*uid) : nlohmann::json()] {
            callHook("user.modifyFriend", {{"uid", uid}, {"action", "add"}});
        };
    } else if (relation == "friend") {
        label = "More";
        action = [player] { PromptFriendActions(player); };
    } else {
        // Leaves before a button is made. Past this point both label and action are set, so the
        // tap listener never calls an empty function.
        return;
    }
    auto button = GetButton(label, 42, 20);
    button->setPosition(6, 24);
    // The listener owns its action, which holds copies of the uid or the player, so a later tap
    // does not depend on the caller's record still existing.
    OnSingleTap(*button, [action = std::move(action)](const display::TouchEvent&) { action(); });
    card.insert(button);
}

// Two columns of a label over its value, all size 9.
void statsBox(display::Group& card, const records::ZooPlayer& player) {
    auto box = display::newRect(&card, 58, 38, 255, 40);
    box->setFillColor({0, 0, 0, 0});
    box->setStrokeWidth(1);
    box->setStrokeColor(cl_modalstroke.color());
    struct Stat {
        const char* label;
        std::string value;
        bool bold;
    };
    const std::array<Stat, 6> stats = {{
        {"Zoo Reputation", counted(player.acclaim), true},
        {"Challenge Level", std::to_string(player.level), false},
        {"Visitors", counted(player.visitors), false},
        {"Residing", counted(player.animals_count) + "/" + counted(player.species_count), true},
        {"Bred", counted(player.animals_bred_count) + "/" + counted(player.species_bred_count),
         false},
        {"Reintroduced", counted(player.animals_reintroduced), false},
    }};
    for (std::size_t i = 0; i < stats.size(); ++i) {
        // Fills the left column first: entries 0 to 2 start at x 62, entries 3 to 5 at x 190, with
        // rows 12 apart. Entry 4, "Bred", lands at x 190, y 57, and its value at x 265.
        double x = i < 3 ? 62 : 190, y = 45 + 12 * static_cast<double>(i % 3);
        card.insert(leftText(stats[i].label, x, y, 9, stats[i].bold, cl_itemdesc));
        card.insert(leftText(stats[i].value, x + 75, y, 9, stats[i].bold, cl_itemdesc));
    }
}

}  // namespace

GroupPtr GetUserInfogroup(const nlohmann::json& player, const nlohmann::json& number,
                          const std::string& relation) {
    auto card = display::newGroup();
    // Inserted first so that it lies behind the rest of the card. The height of 1 is provisional,
    // because the real one is known only once the content is in.
    auto bg = display::newRect(card.get(), 0, 0, gameWidth(), 1);
    bg->setFillGradient(cl_rowbg_gradient.top.color(), cl_rowbg_gradient.bottom.color());
    card->insert(leftText(number_format(number), 8, 12, 11, true, cl_activequantity));
    const records::ZooPlayer read = records::readZooPlayer(player);
    // Gets the raw player beside the parsed uid, because the friend prompt takes the JSON record
    // and not the ZooPlayer.
    relationButton(*card, player, read.uid, relation);
    card->insert(leftText(read.user_name, 60, 12, 11, true, cl_itemtext));
    auto since = static_cast<double>(engine::runtime().clock().osTime()) - read.created_ts;
    card->insert(
        leftText("Established: " + prettyTimeLong(since), 60, 26, 9, true, cl_passivetext));
    statsBox(*card, read);
    // Must follow the last insert, since the bounds decide the background's height. Content
    // spanning 70 units gives a background 78 high, positioned at y 39.
    auto bounds = card->localBounds();
    double height = bounds.yMax - bounds.yMin + 8;
    bg->setSize(gameWidth(), height);
    bg->setPosition(gameWidth() / 2, height / 2);
    return card;
}

GroupPtr GetCategoryRow(const std::string& label, const nlohmann::json& key,
                        const nlohmann::json& context, bool collapsible, bool collapsed,
                        const CategoryRowOptions& options) {
    std::string text = label;
    // The content hook is called only for an empty label, so rows with their own text work without
    // it. A key with no category leaves the title empty, and the row is still built.
    if (text.empty()) {
        const auto categories = records::readZooContent(contentInfo()).categories;
        const auto named = categories.find(idText(key));
        text = named == categories.end() ? "" : named->second;
    }
    auto row = display::newGroup();
    auto bar = display::newRect(row.get(), 0, 0, options.width.value_or(gameWidth()), 18);
    bar->setFillColor(cl_header.color());
    row->insert(leftText(text, 6, 9, 11, true, cl_headertext));
    // A caller's width gives a plain header: collapsible, collapsed and context have no effect, as
    // the toggle is never made.
    if (options.width) {
        return row;
    }
    // The box and its mark answer a tap as one.
    auto toggle = display::newGroup(row.get());
    // Drawn before the collapsible test, so a fixed row shows the same box at its right end,
    // without a mark and without a tap listener.
    display::newRect(toggle.get(), gameWidth() - 30, 0, 30, 17)->setFillColor({0, 0, 0, 255});
    if (!collapsible) {
        return row;
    }
    toggle->insert(centerText(collapsed ? "[ + ]" : "[ - ]", scale320(gameWidth() - 15, true), 8.5,
                              9, false, cl_passivetext));
    // With a null context the mark is shown but does not answer taps. Otherwise the listener keeps
    // its own copies of key and context for the hook.
    if (!context.is_null()) {
        OnSingleTap(*toggle, [key, context](const display::TouchEvent&) {
            callHook("UserUtils.HideCategory", {{"key", key}, {"context", context}});
        });
    }
    return row;
}

display::ObjectPtr GetMainBG(bool image) {
    if (image) {
        return display::newImage(nullptr, "images/zoo_bg.png");
    }
    auto bg = display::newRect(nullptr, 0, 0, gameWidth(), gameHeight());
    bg->setFillColor({120, 200, 80, 255});
    return bg;
}

std::optional<bool> SetSplash(const nlohmann::json& show, const std::string& text) {
    // Runs before show is looked at, so the standing cover goes in either case and repeated calls
    // cannot stack covers.
    killGroup(globalRegistry.splash_group.lock());
    globalRegistry.splash_group.reset();
    // Only a JSON false matches. Null, 0 and an empty string are different JSON types, so they put
    // up a cover.
    if (show == false) {
        globals().splashed = false;
        ToggleActivityIndicator(false);
        return true;
    }
    auto cover = display::newGroup();
    auto sand = display::newRect(cover.get(), 0, 0, gameWidth(), gameHeight() * 2);
    sand->setFillColor({230, 200, 100, 255});
    cover->insert(centerText(text, 160, gameHeight() / 2, 15, true, cl_black));
    auto logo = display::newImage(cover.get(), "images/splash_logo.png");
    logo->setPosition(gameWidth() / 2, 130);
    // Without this the next call could not find the cover to take it down. The empty result tells
    // the caller that a cover was put up, as against true for one taken away.
    globalRegistry.splash_group = cover;
    return std::nullopt;
}

}  // namespace carried::trinkle_utils::GameUtils
