/*
 * Finds a trinkle and its type, draws the one against the other and wires up the owner's buttons.
 * OpenDetail runs first and ends in one of three ways: both records are there and the page is
 * drawn, the type is being fetched and only a background shows, or the player has been sent home.
 * The drawing steps hand one y down the page, so their order is the layout. The rules behind the
 * buttons sit in functions that return a decision and draw nothing; the taps apply them to the
 * trinkle as it was when the page was drawn.
 */
#include "screens/trinkle_detail.hpp"

#include <algorithm>
#include <utility>

#include "engine/text_fit.hpp"
#include "kit/buttons.hpp"
#include "kit/conventions.hpp"
#include "kit/dialogs.hpp"
#include "kit/frame.hpp"
#include "kit/lib-game-utils.hpp"
#include "kit/rarity.hpp"
#include "models/model-content.hpp"
#include "models/model-trinkle.hpp"
#include "models/model-trinkletype.hpp"
#include "models/model-user/model-user.hpp"
#include "models/model-user/trinkles.hpp"
#include "runtime/config-trinkle.hpp"
#include "runtime/general-utils.hpp"
#include "runtime/loose-record.hpp"
#include "runtime/record.hpp"
#include "runtime/records/content.hpp"

namespace GamePages {
namespace {

namespace display = engine::display;
using nlohmann::json;
using records::TrinkleRecord;
using records::TrinkleTypeRow;

constexpr double kPanelHeight = 280;
constexpr double kBarWidth = 160;
constexpr const char* kNiceTrophy =
    "That is some nice trinkle you are trying to put in your trophy case.  I want to make sure "
    "you mean it.";

bool inTrophyCase(const TrinkleRecord& trinkle) {
    return trinkle.location == "trophy";
}

std::string numberText(double value) {
    return number_format(numberValue(value));
}

void addTitle(display::Group& content, double& y, const TrinkleRecord& trinkle,
              const TrinkleTypeRow& type) {
    auto box = AddWideImage(content, "images/menu_pages/trinkledetails_titlebox.png", 290, y);
    // The name, the type and the quality differ in size, so all three are placed on the box's
    // middle line to look level.
    const double middle = y + box->contentHeight() / 2;
    const int rarity = trinkle.rarity;
    auto name = leftText(type.name, 25, middle, 16, GameUtils::GetRarityBold(rarity),
                         GameUtils::GetRarityColor(rarity), 170);
    content.insert(name);
    // Only some rarities have a pulse depth; for the others the name stays still.
    if (auto depth = GameUtils::GetRarityPulse(rarity)) {
        GameUtils::PulseText(name, *depth);
    }
    content.insert(rightText(type.type, 262, middle, 12, false, cl_infotext, 70));
    content.insert(
        rightText("Q" + std::to_string(trinkle.quality), 298, middle, 14, true, cl_infotext));
    y += box->contentHeight() + 2;
    // A type without a quote takes no room, and the summary moves up by 16.
    if (!type.quote.empty()) {
        content.insert(centerText(type.quote, 160, y + 8, DetailQuoteSize(type.quote), false,
                                  cl_infotext, 300));
        y += 16;
    }
}

// One line of the summary: a label at the left and the attack and defense columns.
void addStatLine(display::Group& content, double y, const std::string& label,
                 const std::string& attack, const std::string& defense, bool bold) {
    content.insert(leftText(label, 35, y, 13, bold, cl_infotext, 80));
    content.insert(centerText(attack, 150, y, 14, bold, cl_infotext, 60));
    content.insert(centerText(defense, 210, y, 14, bold, cl_infotext, 60));
}

// The summary on the left between the brackets, the history button at their upper right.
void addSummary(display::Group& content, double& y, const TrinkleRecord& trinkle,
                const TrinkleTypeRow& type) {
    auto top = AddWideImage(content, "images/menu_pages/assemble_bracket_top.png", 278, y);
    y += top->contentHeight() + 2;
    // This does not move y, because the button stands beside the summary picture. It is 50 wide
    // around 272, so it starts at 247, just right of the summary, which ends at 25 + 220 = 245.
    AddImageButton(content, "trinkledetails_history", 50, 272, y, [id = trinkle.id](const auto&) {
        ChangePage("trinkle_history", std::make_shared<json>(json{{"trinkle_id", id}}));
    });
    auto summary = scaleWidthTo(
        display::newImage(&content, "images/menu_pages/trinkledetails_objectsummary.png"),
        scale320(220));
    summary->setAnchor(0, 0);
    summary->setPosition(scale320(25), y);
    // The picture is treated as four equal lines, and each row is placed at the middle of its
    // line. With a line of 20 the icons sit at 10 and the three rows of figures at 30, 50 and 70
    // below the top.
    const double line = summary->contentHeight() / 4;
    const std::pair<const char*, double> icons[] = {{"images/icons/attack.png", 150},
                                                    {"images/icons/defense.png", 210}};
    for (const auto& [icon, x] : icons) {
        auto image = scaleHeightTo(display::newImage(&content, icon), line - 4);
        image->setPosition(scale320(x), y + line / 2);
    }
    addStatLine(content, y + line * 1.5, "Base", numberText(type.attack), numberText(type.defense),
                false);
    // This row is the trinkle's value less its type's, so the first two rows add up to the third:
    // base 10 and total 14 give "+4" here.
    addStatLine(content, y + line * 2.5, "Q" + std::to_string(trinkle.quality),
                DetailBonus(trinkle.attack, type.attack),
                DetailBonus(trinkle.defense, type.defense), false);
    addStatLine(content, y + line * 3.5, "Total", numberText(trinkle.attack),
                numberText(trinkle.defense), true);
    y += summary->contentHeight() + 2;
    y += AddWideImage(content, "images/menu_pages/assemble_bracket_bottom.png", 278, y)
             ->contentHeight() +
         4;
}

// Expects a fill from 0 to 1, which both callers ensure. The track is 2 wider and 2 taller than a
// full bar, and the bar is set in by 1, leaving an even rim. A fill of 0.5 gives a bar 80 design
// units wide out of 160.
void addBar(display::Group& content, double& y, const std::string& label, double fill) {
    content.insert(leftText(label, 30, y + 7, 13, false, cl_infotext, 260));
    y += 14;
    auto back = display::newImage(&content, "images/menu_pages/progressbar_bg.png");
    scaleTo(*back, scale320(kBarWidth) + 2, 12);
    back->setAnchor(0, 0);
    back->setPosition(scale320(30), y);
    // With nothing to show, the bar is left out rather than scaled to no width.
    if (fill > 0) {
        auto bar = display::newImage(&content, "images/menu_pages/progressbar.png");
        scaleTo(*bar, scale320(kBarWidth) * fill, 10);
        bar->setAnchor(0, 0);
        bar->setPosition(scale320(30) + 1, y + 1);
    }
    y += 16;
}

void addProgress(display::Group& content, double& y, const TrinkleRecord& trinkle) {
    // Research is a percentage, so 40 fills 0.4 of the bar. A missing value counts as 0, and
    // anything above 100 stops at the full bar.
    addBar(content, y, DetailResearchText(trinkle),
           std::clamp(trinkle.research.value_or(0) / 100, 0.0, 1.0));
    addBar(content, y, "Quality Life: " + std::to_string(trinkle.life) + " attacks",
           DetailLifeFill(static_cast<double>(trinkle.life),
                          records::readContentFace(GameContent::info).life_per_quality));
}

// A kit button answers a tap with the refusal after its own 1 ms timer and keeps looking
// disabled.
void addKitButton(display::Group& content, double y, double middle, const std::string& image,
                  const std::string& label, std::function<std::optional<Refusal>()> refusal,
                  std::function<void()> use) {
    content.insert(centerText(label, middle, y + 6, 13, true, cl_infotext, 130));
    auto button = AddImageButton(content, image, 120, middle, y + 13, {});
    // The button owns its tap handler, so a shared pointer captured there would keep the button
    // alive for good. The weak one avoids that cycle.
    std::weak_ptr<Pressable> weak = button;
    // This has to come before the handler below, which moves refusal away.
    if (refusal()) {
        button->showDisabled(true);
    }
    button->tap = [refusal = std::move(refusal), use = std::move(use),
                   weak](const display::TouchEvent&) {
        // Asked again on each tap, since the answer can differ from the one at drawing: the kit
        // and potion ids are read afresh, while the trinkle is the captured copy.
        auto reason = refusal();
        if (!reason) {
            use();
            return;
        }
        if (auto self = weak.lock()) {
            self->showDisabled(true);
        }
        // The text is copied into the deferred call because reason is gone by the time it runs.
        DeferTap(reason->timer, [text = reason->text] { GameUtils::ShowError(text); });
    };
}

void addTrophyButton(display::Group& content, double y, const TrinkleRecord& trinkle) {
    auto button = AddImageButton(content, "trinkledetails_addtrophy", 110, 160, y, {});
    std::weak_ptr<Pressable> weak = button;
    // The trinkle is captured by value, as both the tap and its deferred step run after the
    // caller's reference may have ended. The button is held weakly for the same reason as in
    // addKitButton.
    button->tap = [trinkle, weak](const display::TouchEvent&) {
        DeferTap("addtrophyTap", [trinkle, weak] {
            const records::Id id = trinkle.id;
            switch (DetailTrophyStep(trinkle)) {
                case TrophyStep::Refuse:
                    GameUtils::ShowError(
                        "Item must be fully researched in order to add to your trophy case");
                    if (auto self = weak.lock()) {
                        self->showDisabled();
                    }
                    return;
                case TrophyStep::Confirm:
                    // The question is deferred a second time under its own name, so it opens after
                    // this step has finished and not from within it.
                    DeferTap("addtrophyConfirm", [id] { ConfirmTrophy(id); });
                    return;
                case TrophyStep::Put:
                    user::putTrophy(json(id));
            }
        });
    };
}

void addWorkbench(display::Group& content, double& y, const TrinkleRecord& trinkle) {
    const json id = trinkle.id;
    // For both kits the item used goes first and the trinkle it works on second. The kit's id is
    // looked up at the tap, not stored when the button is made.
    addKitButton(
        content, y, 90, "trinkledetails_upgrade", DetailUpgradeLabel(trinkle),
        [trinkle] { return UpgradeRefusal(trinkle, user::repairPotionId()); },
        [id] { user::workbenchInvoke(user::repairPotionId(), id); });
    addKitButton(
        content, y, 230, "trinkledetails_research", "Research Item",
        [trinkle] { return ResearchRefusal(trinkle, user::researchPotionId()); },
        [id] { user::workbenchInvoke(user::researchPotionId(), id); });
    // The two kit buttons stand side by side on one y, so it moves once for both. The 19 is the 13
    // by which the picture sits below its label, plus a gap of 6.
    y += scale320(32) + 19;
    addTrophyButton(content, y, trinkle);
    y += scale320(32) + 8;
}

void addFeatureButton(display::Group& content, double& y, const TrinkleRecord& trinkle,
                      const records::PlayerStats& player) {
    // One flag, fixed at drawing, picks the label, the colour and the action, so a tap does what
    // the button says even if the featured list has changed since.
    const bool featured = DetailFeatured(trinkle, player.featured_trophy_ids);
    auto button =
        GameUtils::GetButton(featured ? "Un-feature from Trophy Case" : "Feature in Trophy Case",
                             260, 30, {.color = featured ? "bad" : "good"});
    button->setAnchor(0.5, 0);
    button->setPosition(gameWidth() / 2, y);
    const json id = trinkle.id;
    button->addEventListener("tap", [featured, id](const display::TouchEvent&) {
        featured ? user::featureTrophyRemove(id) : user::featureTrophyAdd(id);
        return true;
    });
    content.insert(button);
    y += button->contentHeight() + 10;
}

void addActions(display::Group& content, double& y, const TrinkleRecord& trinkle, bool special) {
    // A copy, so the ownership test and the featured list come from the same state of the player.
    const records::PlayerStats player = user::face().stats;
    switch (DetailActionsFor(trinkle, player.id, special, GameTrinkle::isUsable(trinkle))) {
        // The trinkle is itself the thing used here, so its id is passed alone, without a second
        // one to work on.
        case DetailActions::Use: {
            const json id = trinkle.id;
            AddImageButton(content, DetailUseImage(trinkle), 110, 160, y,
                           [id](const auto&) { user::workbenchInvoke(id); });
            y += scale320(32) + 10;
            return;
        }
        case DetailActions::Workbench:
            addWorkbench(content, y, trinkle);
            return;
        case DetailActions::Feature:
            addFeatureButton(content, y, trinkle, player);
            return;
        case DetailActions::None:
            return;
    }
}

std::shared_ptr<display::Group> drawDetail(const TrinkleRecord& trinkle,
                                           const TrinkleTypeRow& type) {
    auto content = display::newGroup();
    // Never visible: it only gives the content something that reaches from 0 down to kPanelHeight,
    // however few controls follow.
    auto floor = display::newRect(content.get(), 0, 0, 1, kPanelHeight);
    floor->setVisible(false);
    double y = 8;
    addTitle(*content, y, trinkle, type);
    addSummary(*content, y, trinkle, type);
    // Special types get no research or life bars, and the same flag later keeps them away from the
    // workbench.
    const bool special = GameTrinkle::isSpecialType(trinkle.trinkletypeid);
    if (!special) {
        addProgress(*content, y, trinkle);
    }
    y += 4;
    addActions(*content, y, trinkle, special);
    return content;
}

}  // namespace

std::optional<TrinkleRecord> DetailTrinkle(const json& params) {
    const json& id = field(params, "item_id");
    // Once an item_id is given it decides alone: if neither list holds it the result is empty, and
    // a trinkle under "item" is not tried.
    if (!id.is_null()) {
        // Going through a number lets an id that arrives as text match too. One that cannot be
        // read as a number leaves this empty and matches nothing.
        const std::optional<double> wanted = tonumber(id);
        for (const auto& trinkles : {user::equipped(), user::stashed()}) {
            for (const TrinkleRecord& trinkle : trinkles) {
                if (wanted && static_cast<double>(trinkle.id) == *wanted) {
                    return trinkle;
                }
            }
        }
        return std::nullopt;
    }
    records::Read<TrinkleRecord> item = records::readTrinkle(field(params, "item"));
    return item ? std::optional(*item) : std::nullopt;
}

std::string DetailBonus(double value, double typeValue) {
    const double bonus = value - typeValue;
    // Only the plus has to be added: a negative number brings its own sign, and zero gets none.
    return (bonus > 0 ? "+" : "") + number_format(numberValue(bonus));
}

double DetailQuoteSize(const std::string& quote) {
    const int characters = engine::native::characterCount(quote);
    return characters > 50 ? 11 : characters > 45 ? 12 : 13;
}

// A life of 4 with no content value gives 4 / 10 = 0.4. A life of 15 raises the whole to 15 and
// fills the bar. When both are 0 the last test returns 0 instead of dividing by zero.
double DetailLifeFill(double life, std::optional<double> lifePerQuality) {
    const double left = life;
    const double whole = std::max(lifePerQuality.value_or(10), left);
    return whole > 0 ? std::clamp(left / whole, 0.0, 1.0) : 0;
}

std::string DetailResearchText(const TrinkleRecord& trinkle) {
    return std::string("Research") + (inTrophyCase(trinkle) ? "" : " Progress") + ": " +
           numberText(trinkle.research.value_or(0)) + "%";
}

DetailActions DetailActionsFor(const TrinkleRecord& trinkle, std::optional<records::Id> playerId,
                               bool special, bool usable) {
    // The owner must be present as well as equal, since an empty owner would otherwise match a
    // player without an id.
    if (!trinkle.ownerid || trinkle.ownerid != playerId) {
        return DetailActions::None;
    }
    // The trophy case is tested before usability, so a special trinkle kept there has no controls
    // even when it is usable.
    if (inTrophyCase(trinkle)) {
        return special ? DetailActions::None : DetailActions::Feature;
    }
    if (special) {
        return usable ? DetailActions::Use : DetailActions::None;
    }
    return DetailActions::Workbench;
}

std::string DetailUseImage(const TrinkleRecord& trinkle) {
    // Goes by the name, not the type: the words may stand anywhere in it, but the capitals must
    // match.
    const bool drink = trinkle.name.find("Energy Drink") != std::string::npos;
    return drink ? "energydrink" : "Use_It";
}

std::string DetailUpgradeLabel(const TrinkleRecord& trinkle) {
    return trinkle.quality == 0 ? "Repair Item" : "Upgrade Item";
}

std::optional<Refusal> UpgradeRefusal(const TrinkleRecord& trinkle, const json& repairKit,
                                      DetailScreen screen) {
    // The missing kit is tested first, so a player without one is sent to the Store even if the
    // trinkle's quality or rarity would be refused afterwards.
    if (repairKit.is_null()) {
        return Refusal{"repairkitTap", "You need a Repair Kit - go visit the Store to get one!"};
    }
    const std::int64_t quality = trinkle.quality;
    // At quality 5 the live screen refuses, since 5 >= 5, while the earlier one lets it through
    // and refuses from 6 on.
    if (screen == DetailScreen::Earlier ? quality > 5 : quality >= 5) {
        return Refusal{"repairkitTap2",
                       "Trinkle cannot be upgraded past quality level 5 via Repair Kits.  To get "
                       "higher quality trinkle you've got to rakkle or steal it!"};
    }
    if (trinkle.rarity == 16) {
        return Refusal{"repairkitTap3", "This trinkle cannot be repaired or upgraded"};
    }
    return std::nullopt;
}

std::optional<Refusal> ResearchRefusal(const TrinkleRecord& trinkle, const json& researchPotion) {
    // Unlike the upgrade, this looks at the trinkle before the potion, so nobody is sent to buy
    // one for an item already at 100.
    if (trinkle.research.value_or(0) >= 100) {
        return Refusal{"researchTap", "This trinkle is already fully researched"};
    }
    if (researchPotion.is_null()) {
        return Refusal{"researchTap2",
                       "You need a Research Potion - go visit the Store to get one!"};
    }
    if (trinkle.rarity == 16) {
        return Refusal{"researchTap3", "This trinkle cannot be researched"};
    }
    return std::nullopt;
}

TrophyStep DetailTrophyStep(const TrinkleRecord& trinkle) {
    // Research must reach 100 in full: 99.5 is still refused, and a missing value counts as 0.
    if (trinkle.research.value_or(0) < 100) {
        return TrophyStep::Refuse;
    }
    // Either measure is enough. Rarity 7 at quality 0 brings up the question, while rarity 6 at
    // quality 8 goes straight into the case.
    const bool fine = trinkle.rarity >= 7 || trinkle.quality >= 9;
    return fine ? TrophyStep::Confirm : TrophyStep::Put;
}

void ConfirmTrophy(records::Id id) {
    GameUtils::ShowConfirmationModal(
        "Are you sure?", kNiceTrophy, "Yes",
        [id](const display::TouchEvent&) { user::putTrophy(json(id)); });
}

bool DetailFeatured(const TrinkleRecord& trinkle, const std::vector<records::Id>& featuredIds) {
    // An id of 0 or below never counts as featured, even if the list contains the same number.
    return trinkle.id > 0 &&
           std::find(featuredIds.begin(), featuredIds.end(), trinkle.id) != featuredIds.end();
}

DetailOpening OpenDetail(const PageParams& params) {
    DetailOpening opening;
    std::optional<TrinkleRecord> trinkle = DetailTrinkle(*params);
    if (!trinkle) {
        ShowElsewhere("home", "Item not there anymore");
        return opening;
    }
    // Set before the type is known, so a result that cannot be shown may carry a trinkle too.
    // Callers should go by shown(), not by this field.
    opening.trinkle = *trinkle;
    const std::optional<records::Id> typeId = trinkle->trinkletypeid;
    if (typeId) {
        opening.type = GameTrinkletype::GetRowById(*typeId);
        if (opening.type) {
            return opening;
        }
    }
    // The fetch came back without a readable type: asking again would loop.
    if (isSet(field(*params, "api_call"))) {
        ShowElsewhere("home", "Trinkle item not found");
        return opening;
    }
    // The page's own params go along with the request. A trinkle without a type id also gets here,
    // and null is passed in place of the id.
    GameTrinkle::FetchTrinkletype(typeId ? json(*typeId) : json(), params);
    // Set only on the path that started a fetch; it is how the page tells waiting from having been
    // sent home.
    opening.fetching = true;
    return opening;
}

PageGroup trinkle_detail(const PageParams& params) {
    auto page = display::newGroup();
    const DetailOpening opening = OpenDetail(params);
    // While the fetch runs, the page shows a plain background and keeps the tutorial off. After a
    // move to home it returns an empty group with neither.
    if (!opening.shown()) {
        if (opening.fetching) {
            page->insert(GameUtils::GetBG());
        }
        return {.group = page, ._tutorial_not_allowed = opening.fetching};
    }
    auto content = drawDetail(opening.trinkle, *opening.type);
    FrameListPage(*page, content);
    return {.group = page, .scroll_group = content};
}

}  // namespace GamePages
