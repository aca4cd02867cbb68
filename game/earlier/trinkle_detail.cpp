/*
 * Draws one trinkle on stacked panels and offers the actions its state allows. The buttons are
 * decided first, as data with a kind, label and colour, because their set also determines how long
 * the bars may be. Each panel returns the top of the next, and the bars return their middles so
 * that the kit buttons can line up with them. A tap goes through the button's kind to the player
 * model. The live page's rules decide which actions exist and which are refused.
 */
#include "earlier/trinkle_detail.hpp"

#include <algorithm>
#include <memory>

#include "earlier/frame.hpp"
#include "kit/buttons.hpp"
#include "kit/frame.hpp"
#include "kit/item-rows.hpp"
#include "models/model-content.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/catalogue.hpp"
#include "runtime/records/content.hpp"
#include "screens/trinkle_detail.hpp"

namespace earlier::GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;
using records::TrinkleRecord;
using records::TrinkleTypeRow;

std::string numberText(double value) {
    return number_format(numberValue(value));
}

constexpr double kIdentityHeight = 110;
constexpr double kFiguresHeight = 100;
constexpr double kProgressHeight = 80;
constexpr double kPanelGap = 8;
constexpr double kBarHeight = 15;
constexpr double kButtonHeight = 30;
constexpr double kAboveBottom = 80;
constexpr double kAttackX = 170;
constexpr double kDefenseX = 250;

// Returns where the next panel starts: a top of 50 and a height of 110 give 168. The caller draws
// on the panel afterwards, so the texts lie over the box.
double addPanel(display::Group& content, double top, double height) {
    auto box = ::GameUtils::GetBubbleBG(height);
    box->setY(top);
    content.insert(box);
    return top + height + kPanelGap;
}

// The action is moved into the listener, so whatever it needs must be captured by value: it runs
// after the caller has returned.
void tapTo(const std::shared_ptr<display::Group>& button, std::function<void()> action) {
    button->addEventListener("tap", [action = std::move(action)](const display::TouchEvent&) {
        action();
        return true;
    });
}

void addIdentity(display::Group& content, double top, const TrinkleRecord& trinkle,
                 const TrinkleTypeRow& type) {
    auto icon = display::newImage(&content, ::GameUtils::TypeIconPathFor(trinkle.type));
    // At 55 wide the icon covers 20 to 75, which leaves 10 before the texts at 85.
    scaleWidthTo(*icon, 55);
    icon->setAnchor(0, 0);
    icon->setPosition(20, top + 8);
    // In the plain text colour: the live page's rarity styles are not used here.
    content.insert(leftText(type.name, 85, top + 18, 14, true));
    content.insert(leftText("Q" + numberText(static_cast<double>(trinkle.quality)), 85, top + 36,
                            12, false, cl_infotext));
    content.insert(leftText(type.type, 85, top + 54, 14, false, cl_infotext));
    content.insert(::GameUtils::GetBreak(20, top + 70, 280));
    const std::string& quote = type.quote;
    content.insert(
        leftText(quote, 20, top + 88, ::GamePages::DetailQuoteSize(quote), false, cl_infotext));
}

void addHistoryButton(display::Group& content, double top, const TrinkleRecord& trinkle) {
    auto button = ::GameUtils::GetButton("History", 80, kButtonHeight, {.color = "cool"});
    button->setAnchor(1, 0);
    button->setPosition(gameWidth() - 20, top + 10);
    tapTo(button, [id = trinkle.id] {
        ::GamePages::ChangePage("trinkle_history",
                                std::make_shared<json>(json{{"trinkle_id", id}}));
    });
    content.insert(button);
}

void addFigureLine(display::Group& content, double y, const std::string& label,
                   const std::string& attack, const std::string& defense, bool bold) {
    content.insert(leftText(label, 20, y, 13, bold, cl_infotext));
    content.insert(centerText(attack, kAttackX, y, 13, bold, cl_infotext));
    content.insert(centerText(defense, kDefenseX, y, 13, bold, cl_infotext));
}

void addFigures(display::Group& content, double top, const TrinkleRecord& trinkle,
                const TrinkleTypeRow& type) {
    content.insert(centerText("Attack", kAttackX, top + 14, 14, true, cl_infotext));
    content.insert(centerText("Defense", kDefenseX, top + 14, 14, true, cl_infotext));
    addFigureLine(content, top + 36, "Base:", numberText(type.attack), numberText(type.defense),
                  false);
    // The bonus is worked out from the trinkle's own figure and its type's base. The total below
    // is the trinkle's figure as stored, not a sum of the two lines above.
    addFigureLine(content, top + 58, "v" + std::to_string(trinkle.quality) + " Quality:",
                  ::GamePages::DetailBonus(trinkle.attack, type.attack),
                  ::GamePages::DetailBonus(trinkle.defense, type.defense), false);
    content.insert(::GameUtils::GetBreak(20, top + 72, 280));
    addFigureLine(content, top + 86, "Total:", numberText(trinkle.attack),
                  numberText(trinkle.defense), true);
}

// A dark track, its fill (share 0 to 1 of the length) and a line along each long edge.
void addBar(display::Group& content, double y, double length, double share) {
    auto track = display::newRect(&content, 10, y, length, kBarHeight);
    track->setAnchor(0, 0);
    track->setFillColor({0, 0, 0, 60});
    // A share above 1 fills the track and no more. At 0 or below no fill is drawn at all, rather
    // than a rectangle without width.
    if (const double fill = length * std::clamp(share, 0.0, 1.0); fill > 0) {
        auto bar = display::newRect(&content, 10, y, fill, kBarHeight);
        bar->setAnchor(0, 0);
        bar->setFillColor(cl_infotext.color(60));
    }
    for (const double edge : {y, y + kBarHeight}) {
        auto line = display::newLine(&content, 10, edge, 10 + length, edge);
        line->setColor(cl_infotext.color(120));
    }
}

// The two bars; returns the middles of the research bar and of the life bar.
std::pair<double, double> addProgress(display::Group& content, double top,
                                      const TrinkleRecord& trinkle, double length) {
    content.insert(
        leftText(::GamePages::DetailResearchText(trinkle), 20, top + 12, 12, false, cl_infotext));
    // Research counts up to 100, which fills the bar; a trinkle without a research value gets an
    // empty track.
    addBar(content, top + 22, length, trinkle.research.value_or(0) / 100);
    const double life = static_cast<double>(trinkle.life);
    content.insert(leftText("Quality Life: " + numberText(life) + " attacks", 20, top + 48, 12,
                            false, cl_infotext));
    addBar(content, top + 58, length,
           ::GamePages::DetailLifeFill(
               life, records::readContentFace(GameContent::info).life_per_quality));
    // The bars' tops are 22 and 58 below the panel's top, so with half of the 15 height their
    // middles are at 29.5 and 65.5.
    return {top + 22 + kBarHeight / 2, top + 58 + kBarHeight / 2};
}

// Kits and the featured list are looked up again at the tap, so the action uses what the player
// holds then. The trinkle itself is the copy taken when the page was drawn.
void act(DetailButtonKind kind, const TrinkleRecord& trinkle) {
    const json id = trinkle.id;
    switch (kind) {
        case DetailButtonKind::Use:
            return user::workbenchInvoke(id);
        case DetailButtonKind::Upgrade:
            // The kit is the first argument and the trinkle it is used on the second; a trinkle
            // used by itself goes in alone, as above.
            return user::workbenchInvoke(user::repairPotionId(), id);
        case DetailButtonKind::Research:
            return user::workbenchInvoke(user::researchPotionId(), id);
        case DetailButtonKind::Trophy:
            // The step is worked out once more to tell a direct move from one that needs the
            // player's consent. A refused step doesn't get this far, because its button has no
            // tap.
            if (::GamePages::DetailTrophyStep(trinkle) == ::GamePages::TrophyStep::Confirm) {
                return ::GamePages::ConfirmTrophy(trinkle.id);
            }
            return user::putTrophy(id);
        case DetailButtonKind::Feature:
            if (::GamePages::DetailFeatured(trinkle, user::face().stats.featured_trophy_ids)) {
                return user::featureTrophyRemove(id);
            }
            return user::featureTrophyAdd(id);
    }
}

// Where a button goes: x is the point that anchorX picks out across its width (0 left, 0.5 middle,
// 1 right), and middleY its vertical centre.
struct Placing {
    double width;  // design units, as the kit's buttons take them
    double anchorX;
    double x;
    double middleY;
};

// The kit buttons stand right of their bars; the others along the bottom, or under the panels
// where a short screen brings the bottom line onto them.
Placing placing(DetailButtonKind kind, std::pair<double, double> bars, double panelsEnd) {
    // On a height of 480 with the panels ending at 340, this is max(400, 370) - 15 = 385. If they
    // end at 390, it is max(400, 420) - 15 = 405, which puts the button's top exactly at 390.
    const double bottom =
        std::max(gameHeight() - kAboveBottom, panelsEnd + kButtonHeight) - kButtonHeight / 2;
    switch (kind) {
        case DetailButtonKind::Use:
            // The width on screen is converted back to design units, so that the button leaves 10
            // free on both sides.
            return {scale320(gameWidth() - 20, true), 0, 10, bottom};
        case DetailButtonKind::Upgrade:
            return {130, 1, gameWidth() - 10, bars.second};
        case DetailButtonKind::Research:
            return {130, 1, gameWidth() - 10, bars.first};
        case DetailButtonKind::Trophy:
            return {160, 0.5, gameWidth() / 2, bottom};
        case DetailButtonKind::Feature:
            break;
    }
    return {200, 0.5, gameWidth() / 2, bottom};
}

void addButtons(display::Group& content, const std::vector<DetailButton>& buttons,
                const TrinkleRecord& trinkle, std::pair<double, double> bars, double panelsEnd) {
    for (const DetailButton& shown : buttons) {
        const Placing at = placing(shown.kind, bars, panelsEnd);
        auto button =
            ::GameUtils::GetButton(shown.label, at.width, kButtonHeight, {.color = shown.color});
        button->setAnchor(at.anchorX, 0.5);
        button->setPosition(at.x, at.middleY);
        // The colour also carries the decision: an inactive button is drawn but gets no listener.
        // Changing that word here or in DetailButtons alone would give refused actions a tap.
        if (shown.color != "inactive") {
            // The trinkle is copied into the closure, since the reference may not outlive the
            // drawing of the page.
            tapTo(button, [kind = shown.kind, trinkle] { act(kind, trinkle); });
        }
        content.insert(button);
    }
}

std::shared_ptr<display::Group> drawDetail(const TrinkleRecord& trinkle,
                                           const TrinkleTypeRow& type) {
    auto content = display::newGroup();
    const bool special = GameTrinkle::isSpecialType(trinkle.trinkletypeid);
    const auto buttons =
        DetailButtons(trinkle, special, GameTrinkle::isUsable(trinkle), DetailOwnerOfPlayer());
    // Each panel goes in before what stands on it.
    const double identity = GameUtils::UnderTopBar() + 5;
    const double figures = addPanel(*content, identity, kIdentityHeight);
    addIdentity(*content, identity, trinkle, type);
    // A special type gets neither the history button nor the progress panel.
    if (!special) {
        addHistoryButton(*content, identity, trinkle);
    }
    const double progress = addPanel(*content, figures, kFiguresHeight);
    addFigures(*content, figures, trinkle, type);
    // Stays at zero for a special type. Only the upgrade and research buttons read it, for their
    // height on the page.
    std::pair<double, double> bars;
    double panelsEnd = progress;
    if (!special) {
        panelsEnd = addPanel(*content, progress, kProgressHeight);
        // The bar length depends on the buttons, which is why they are decided before any panel is
        // drawn.
        bars = addProgress(*content, progress, trinkle, DetailBarLength(buttons));
    }
    addButtons(*content, buttons, trinkle, bars, panelsEnd);
    return content;
}

}  // namespace

// Gathers the player's side in one value, so that DetailButtons takes the player's state as an
// argument instead of reading it.
DetailOwner DetailOwnerOfPlayer() {
    const records::PlayerStats player = user::face().stats;
    return {.id = player.id,
            .repairKit = user::repairPotionId(),
            .researchKit = user::researchPotionId(),
            .featuredIds = player.featured_trophy_ids};
}

// The allowed action group comes first: none, a single button for use or featuring, or the three
// workbench buttons. Those three are shown together even when refused, and a refusal only changes
// the colour to inactive.
std::vector<DetailButton> DetailButtons(const TrinkleRecord& trinkle, bool special, bool usable,
                                        const DetailOwner& owner) {
    using ::GamePages::DetailActions;
    auto colour = [](bool active, const char* on) { return active ? on : "inactive"; };
    switch (::GamePages::DetailActionsFor(trinkle, owner.id, special, usable)) {
        case DetailActions::None:
            return {};
        case DetailActions::Use:
            return {{DetailButtonKind::Use, "Use it!", ""}};
        case DetailActions::Feature: {
            // The same button adds or removes, and its label and colour follow whether the trinkle
            // is featured now.
            const bool featured = ::GamePages::DetailFeatured(trinkle, owner.featuredIds);
            return {{DetailButtonKind::Feature,
                     featured ? "Un-feature from Trophy Case" : "Feature in Trophy Case",
                     featured ? "bad" : "good"}};
        }
        case DetailActions::Workbench:
            break;
    }
    const bool upgrade =
        !::GamePages::UpgradeRefusal(trinkle, owner.repairKit, ::GamePages::DetailScreen::Earlier);
    const bool research = !::GamePages::ResearchRefusal(trinkle, owner.researchKit);
    // A step that needs confirming still counts as available; only a refusal makes the button
    // inactive.
    const bool trophy = ::GamePages::DetailTrophyStep(trinkle) != ::GamePages::TrophyStep::Refuse;
    return {{DetailButtonKind::Upgrade, ::GamePages::DetailUpgradeLabel(trinkle),
             colour(upgrade, "cool")},
            {DetailButtonKind::Research, "Use Research Potion", colour(research, "good")},
            {DetailButtonKind::Trophy, "Add to Trophy Case", colour(trophy, "good")}};
}

// Bars start at 10. On a width of 320 they end at 310 alone, or at 170 beside the kit buttons,
// which are 130 wide and cover 180 to 310. Looking for the research button is enough, as the
// upgrade button is only ever listed with it.
double DetailBarLength(const std::vector<DetailButton>& buttons) {
    const bool kits = std::any_of(buttons.begin(), buttons.end(), [](const DetailButton& button) {
        return button.kind == DetailButtonKind::Research;
    });
    return gameWidth() - (kits ? 160 : 20);
}

PageGroup ShowTrinkleDetailPage(const PageParams& params) {
    auto page = display::newGroup();
    page->insert(::GameUtils::GetBG());
    const auto opening = ::GamePages::OpenDetail(params);
    // With nothing to show, the page is the background alone, and the type is not dereferenced.
    if (!opening.shown()) {
        return {.group = page};
    }
    page->insert(drawDetail(opening.trinkle, *opening.type));
    // The top bar goes in last, so it is drawn over the content.
    page->insert(::GameUtils::GetTopBar());
    return {.group = page};
}

}  // namespace earlier::GamePages
