/*
 * Builds the menu bar in one of two forms and ties its buttons to page changes and dialogs.
 * GetButtonBar makes the group, adds the landscape backdrop, lets one builder fill it and then
 * positions the whole, so the builders work in the bar's own coordinates. Both builders get their
 * layered art from barButton and their press behaviour from buttonize. The pressed and inactive
 * looks are settled while building, from the current page, the block state and the match entry, so
 * a change in one of these needs a new bar.
 */
#include "carried/lib/game-utils/button-bar.hpp"

#include <array>

#include "carried/lib/game-utils/dialogs.hpp"
#include "carried/lib/game-utils/indicator.hpp"
#include "carried/lib/game-utils/modal.hpp"
#include "carried/lib/game-utils/pages.hpp"
#include "engine/system.hpp"
#include "models/model-user/social.hpp"
#include "runtime/appstate.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/pages.hpp"
#include "runtime/record.hpp"
#include "runtime/records/match.hpp"

namespace carried::framework::GameUtils {
namespace {

namespace display = engine::display;
using GroupPtr = std::shared_ptr<display::Group>;

bool landscape() {
    return field(game_config, "landscape_mode") == true;
}

double buttonWidth() {
    // In portrait four buttons fill the screen width exactly: a game width of 320 gives 80 each.
    // The landscape column has a fixed width.
    return landscape() ? 52 : gameWidth() / 4;
}

std::shared_ptr<display::Image> layer(display::Group& button, const std::string& path, double width,
                                      double alpha = 1) {
    auto image = display::newImage(&button, path);
    scaleWidthTo(*image, width);
    image->setAlpha(alpha);
    return image;
}

// The stem's _UP and _DN pictures, and for the sidebar its label and the play button's _IN.
struct BarButtonArt {
    std::string stem;
    std::string label;
    double labelInset = 20;
    bool inactive = false;
};

// Layers are drawn in the order they are added, so the masks lie over the main picture and the
// label over the masks, which keeps it readable in each state. The masks start at alpha 0 and are
// reached later through their refs. A label is narrower than its button by labelInset: 52 - 20 =
// 32 in landscape.
std::shared_ptr<Pressable> barButton(display::Group& bar, const BarButtonArt& art) {
    double width = buttonWidth();
    auto button = newPressable(&bar);
    button->setRef("main_image", layer(*button, art.stem + "_UP.png", width));
    button->setRef("active_mask", layer(*button, art.stem + "_DN.png", width, 0));
    if (art.inactive) {
        button->setRef("inactive_mask", layer(*button, art.stem + "_IN.png", width, 0));
    }
    if (!art.label.empty()) {
        layer(*button, art.label, width - art.labelInset);
    }
    return button;
}

// Without parameters the page change receives a null pointer, not a pointer to a JSON null.
void open(const std::string& page, nlohmann::json params = nullptr) {
    GamePages::ChangePage(
        page, params.is_null() ? nullptr : std::make_shared<nlohmann::json>(std::move(params)));
}

// This must run before the buttons are added, so that the backdrop lies behind them.
void placeSidebar(display::Group& bar) {
    if (!landscape()) {
        return;
    }
    auto sidebar = display::newImage(&bar, "images/menu_pages/menu_sidebar_RT_plain.png");
    scaleHeightTo(*sidebar, gameHeight());
    sidebar->setAnchor(0, 0);
    sidebar->setPosition(0, 0);
}

// A running game decides alone: the starter of the next game is looked at only when there is no
// current game. For player 7, a current game waiting on player 9 gives none even if 7 starts the
// next one. A missing player is turned away first, since it would compare equal to a missing turn
// holder.
PlayTarget playTarget(const records::MatchEntry& entry, std::optional<records::Id> playerId) {
    if (!playerId) {
        return PlayTarget::none;
    }
    if (entry.current_game) {
        return entry.current_game->current_user_id == playerId ? PlayTarget::play
                                                               : PlayTarget::none;
    }
    return entry.match.next_game_starting_user_id == playerId ? PlayTarget::setcategory
                                                              : PlayTarget::none;
}

}  // namespace

PlayTarget GetPlayTarget(const nlohmann::json& matchEntry, const nlohmann::json& playerId) {
    return playTarget(records::readMatchEntry(matchEntry).valueOr(), records::readId(playerId));
}

bool IsButtonBarButtonDisabled(const std::string& button, const std::string& pageName) {
    // Leaderboard and store each stand for two pages, so their names are tested apart; another
    // button matches just the page that shares its name.
    if (button == "leaderboard") {
        return pageName == "leaders" || pageName == "leadertypes";
    }
    if (button == "store") {
        return pageName == "store" || pageName == "categories";
    }
    return button == pageName;
}

namespace {

void chat(const nlohmann::json& matchId) {
    playSound("sounds/tap.mp3", 0.5);
    // With avatars disabled the message dialog opens over the current page and leads to the match
    // summary once sending completes. Otherwise the chat button goes to the avatar page with the
    // match id. The id is captured by value because the callback runs after this function has
    // returned.
    if (isSet(field(appstate, "avatars_disabled"))) {
        ShowMessagingModal(matchId, {.title = "Send Message", .onComplete = [matchId] {
                                         open("matchsummary", {{"match_id", matchId}});
                                     }});
        return;
    }
    open("setavatar", {{"match_id", matchId}, {"florish", true}});
}

std::string blockTitle(const records::MatchPlayer& opponent) {
    // An opponent without a display name gives the title "Block ?".
    return "Block " + DisplayNameOf(opponent).value_or("") + "?";
}

// The block state is the one at build time: the model reloads the page after each change.
void addBlockAction(Pressable& button, const records::MatchPlayer& opponent) {
    const nlohmann::json id = opponent.id ? nlohmann::json(*opponent.id) : nlohmann::json();
    bool blocked = ::user::isBlocking(id);
    if (blocked) {
        button.disable();
    }
    // The id, the block state and the title are copied into the listener, which outlives the
    // records they came from. Someone already blocked is handled at once with the flag true; a new
    // block asks for confirmation first and passes false.
    button.addEventListener(
        "tap", [id, blocked, title = blockTitle(opponent)](const display::TouchEvent&) {
            playSound("sounds/tap.mp3", 0.5);
            if (blocked) {
                ::user::blockUser(id, true);
                return true;
            }
            ShowConfirmationModal(title, "", "Block",
                                  [id](const display::TouchEvent&) {
                                      // The confirmation is closed before the model is called,
                                      // because the model's change reloads the page under it.
                                      KillModal();
                                      ::user::blockUser(id, false);
                                  },
                                  {.height = 130});
            return true;
        });
}

// Returns an empty action when the play button leads nowhere, and the caller tests for that to
// choose the inactive look. The target is worked out once, at build time, for the account signed
// in then.
TapAction playAction(const records::MatchEntry& entry, const nlohmann::json& matchId) {
    switch (playTarget(entry, ::user::face().account.id)) {
        case PlayTarget::play:
            return [matchId](const display::TouchEvent&) {
                ToggleActivityIndicator(true);
                open("play", {{"match_id", matchId}});
            };
        case PlayTarget::setcategory:
            return [matchId](const display::TouchEvent&) {
                open("setcategory", {{"match_id", matchId}});
            };
        case PlayTarget::none:
            break;
    }
    return {};
}

void matchSummaryButtons(display::Group& bar, const records::MatchEntry& entry) {
    const nlohmann::json matchId =
        entry.match.id ? nlohmann::json(*entry.match.id) : nlohmann::json();
    const std::string base = "images/buttons/matchstats_";
    auto chatButton = barButton(bar, {base + "chat", base + "text_chat.png"});
    buttonize(chatButton, [matchId](const display::TouchEvent&) { chat(matchId); });
    auto block = buttonize(barButton(bar, {base + "block", base + "text_block.png", 15}));
    addBlockAction(*block, entry.opponent_user);
    auto play = buttonize(barButton(bar, {base + "play", base + "text_play.png", 20, true}));
    // The play button was buttonized without an action, so its tap is filled in here. The inactive
    // mask exists only because this button's art was asked for with inactive set to true; for
    // another button the ref would not have been made.
    if (TapAction action = playAction(entry, matchId)) {
        play->tap = std::move(action);
    } else {
        play->ref("inactive_mask")->setAlpha(1);
    }
    const std::array<std::shared_ptr<Pressable>, 3> column = {chatButton, block, play};
    // The three buttons are anchored at their top centre and stand 68 apart, at y 112, 180 and
    // 248.
    for (std::size_t i = 0; i < column.size(); ++i) {
        column[i]->setAnchor(0.5, 0);
        column[i]->setPosition(buttonWidth() / 2, 112 + 68 * static_cast<double>(i));
    }
}

struct BarEntry {
    const char* name;
    const char* page;
};
// Left to right in portrait; the landscape column runs help, settings, store, leaderboard.
constexpr std::array<BarEntry, 4> kBarEntries = {{{"leaderboard", "leadertypes"},
                                                  {"store", "store"},
                                                  {"help", "help"},
                                                  {"settings", "settings"}}};
// Indexed like kBarEntries, with each value the slot counted from the top. Leaderboard has slot 3
// and lands at 60 + 67 * 3 = 261, help has slot 0 and lands at 60. A change to the order or number
// of entries must be made in both arrays.
constexpr std::array<std::size_t, 4> kColumnSlot = {3, 2, 0, 1};

void placeBarButton(Pressable& button, std::size_t index) {
    double width = buttonWidth();
    // In portrait the bar itself sits at the bottom edge of the screen, so y 0 with a bottom
    // anchor makes the buttons rise from that edge. For a width of 80 the second button is centred
    // at 80 * 1.5 = 120.
    if (!landscape()) {
        button.setAnchor(0.5, 1);
        button.setPosition(width * (static_cast<double>(index) + 0.5), 0);
        return;
    }
    button.setAnchor(0.5, 0);
    button.setPosition(width / 2, 60 + 67 * static_cast<double>(kColumnSlot[index]));
    if (engine::system::current().profile().model.starts_with("iPad")) {
        // The factor is applied to the scale already set, so the button keeps its width and loses
        // a tenth of its height.
        button.setYScale(button.yScale() * 0.9);
    }
}

void fourButtons(display::Group& bar) {
    std::vector<std::pair<std::shared_ptr<Pressable>, const char*>> buttons;
    for (std::size_t i = 0; i < kBarEntries.size(); ++i) {
        const BarEntry& entry = kBarEntries[i];
        auto button =
            buttonize(barButton(bar, {std::string("images/buttons/buttonbar_") + entry.name}),
                      [page = std::string(entry.page)](const display::TouchEvent&) { open(page); });
        placeBarButton(*button, i);
        buttons.emplace_back(button, entry.name);
    }
    // The test goes by the button's name, not by the page it opens, so the leaderboard button is
    // also held on the page "leaders", which it does not lead to.
    for (const auto& [button, name] : buttons) {
        if (IsButtonBarButtonDisabled(name, globalRegistry.current_page_name)) {
            button->disable();
        }
    }
}

}  // namespace

std::shared_ptr<display::Group> GetButtonBar(const nlohmann::json& data,
                                             const ButtonBarOptions& options) {
    auto bar = display::newGroup();
    placeSidebar(*bar);
    if (options.mode == "matchsummary") {
        matchSummaryButtons(*bar, records::readMatchEntry(data).valueOr());
    } else {
        fourButtons(*bar);
    }
    // The match summary uses the right edge in portrait too, since its buttons form a column in
    // both layouts. With a game width of 480 and 52 wide buttons the bar starts at x 428.
    if (landscape() || options.mode == "matchsummary") {
        bar->setPosition(gameWidth() - buttonWidth(), 0);
    } else {
        bar->setPosition(0, gameHeight());
    }
    return bar;
}

}  // namespace carried::framework::GameUtils
