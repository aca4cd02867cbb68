/*
 * Reads store offers, achievements, tutorial data and a few player settings from loose JSON.
 * Offers come in two strengths: one reader demands an id and serves the lists, the other accepts
 * anything for display, and the strict one is built on the lenient one. The remaining readers have
 * no failing result in practice; they mark what is missing with none, an empty text or a default,
 * and the caller decides what that means.
 */
#include "runtime/records/store.hpp"

#include <algorithm>

#include "runtime/loose-record.hpp"
#include "runtime/records/player.hpp"

namespace records {

namespace {

std::optional<std::string> onlyText(const nlohmann::json& record, std::string_view key) {
    // Stricter than member::text, which would turn the number 5 into "5": here it gives none, so a
    // step's odd page name or trigger reads as not set.
    const nlohmann::json& value = field(record, key);
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

}  // namespace

Read<BuyableRecord> readBuyable(const nlohmann::json& record) {
    std::optional<Id> id = member::id(record, "id");
    if (!id) {
        return Read<BuyableRecord>::incomplete("store offer without an id");
    }
    // The id is checked before this call because buyableAsShown hides a missing one behind 0.
    BuyableRecord offer = buyableAsShown(record);
    offer.id = *id;
    return offer;
}

BuyableRecord buyableAsShown(const nlohmann::json& record) {
    BuyableRecord offer;
    // 0 can stand for "no type" because member::id accepts only positive numbers.
    offer.id = member::id(record, "id").value_or(0);
    offer.name = member::text(record, "name");
    offer.quote = member::text(record, "quote");
    offer.type = member::text(record, "type");
    offer.cost = member::whole(record, "cost", 0, kLargestAmount, 0);
    offer.cost_premium = member::whole(record, "cost_premium", 0, kLargestAmount, 0);
    // Held within 0 to 1000 before the cast, so the narrowing to int loses nothing; 5000 becomes
    // 1000.
    offer.rarity = static_cast<int>(member::whole(record, "rarity", 0, 1000, 0));
    return offer;
}

std::vector<BuyableRecord> readContentBuyables(const nlohmann::json& content) {
    return readBuyables(field(content, "buyables")).valueOr();
}

Read<std::vector<BuyableRecord>> readBuyables(const nlohmann::json& list) {
    return readList<BuyableRecord>(list, readBuyable, "buyables");
}

std::optional<std::vector<BuyableRecord>> readHeldBuyables(const nlohmann::json& info) {
    // None tells the caller that nothing is held yet. Once the member is there, even a wrong kind
    // gives an empty list, not none.
    if (!member::has(info, "buyables")) {
        return std::nullopt;
    }
    return readBuyables(field(info, "buyables")).valueOr();
}

std::vector<std::pair<nlohmann::json, BuyableRecord>> heldBuyableRows(const nlohmann::json& info) {
    std::vector<std::pair<nlohmann::json, BuyableRecord>> rows;
    const nlohmann::json& offers = field(info, "buyables");
    if (offers.is_array()) {
        for (const nlohmann::json& offer : offers) {
            if (Read<BuyableRecord> read = readBuyable(offer)) {
                // The offer's JSON is copied into the row, so the rows stay usable after info
                // changes or goes away.
                rows.emplace_back(offer, *read);
            }
        }
    }
    return rows;
}

Read<AchievementEntry> readAchievement(const nlohmann::json& record) {
    // member::text turns a number id 7 into "7", so such an entry can still match an earned "7",
    // although a 7 sent as a number in the player's list is skipped.
    return AchievementEntry{member::text(record, "id"), member::text(record, "name"),
                            member::text(record, "quote")};
}

std::vector<std::string> readEarnedAchievements(const nlohmann::json& info) {
    std::vector<std::string> earned;
    eachMember(field(field(info, "data"), "achievements"),
               [&earned](const nlohmann::json&, const nlohmann::json& id) {
                   if (id.is_string()) {
                       earned.push_back(id.get<std::string>());
                   }
                   return false;
               });
    return earned;
}

bool isAchievementEarned(const AchievementEntry& entry, const std::vector<std::string>& earned) {
    // An entry without an id reads as "", and without the first test it would count as earned if
    // the player's list held an empty text.
    return !entry.id.empty() && std::find(earned.begin(), earned.end(), entry.id) != earned.end();
}

TutorialStep readTutorialStep(const nlohmann::json& record) {
    TutorialStep step;
    step.page_name = onlyText(record, "page_name");
    step.trigger = onlyText(record, "trigger");
    step.threshold = member::optionalNumber(record, "threshold");
    const nlohmann::json& text = field(record, "text");
    // Unlike the page name, a text that arrives as another type is kept in its text form; null is
    // caught first and becomes "".
    step.text = text.is_null() ? std::string() : textForm(text);
    step.pointer_x = member::optionalNumber(record, "pointer_x");
    step.pointer_y = member::optionalNumber(record, "pointer_y");
    step.scroll = member::optionalNumber(record, "scroll");
    // The member's own default is passed as the fallback, so an absent scroll_time stays at 1000
    // and the default is kept in one place.
    step.scroll_time = member::number(record, "scroll_time", step.scroll_time);
    return step;
}

TutorialProgress readTutorialProgress(const nlohmann::json& info) {
    TutorialProgress progress;
    // An absent flag reads as 0 and so as not done; 1 or "1" is done, and other numbers such as 2
    // are not.
    progress.tutorial_done = member::number(info, "tutorial") == 1;
    progress.tutorials_complete = member::optionalNumber(info, "tutorials_complete");
    const nlohmann::json& stats = field(info, "data");
    progress.rakkle = member::optionalNumber(stats, "rakkle");
    progress.level = member::optionalNumber(stats, "level");
    progress.mode = member::optionalNumber(stats, "mode");
    const nlohmann::json& summary = field(info, "summary");
    progress.num_total = member::optionalNumber(summary, "num_total");
    progress.num_sets = member::optionalNumber(summary, "num_sets");
    return progress;
}

PlayerArrival readPlayerArrival(const nlohmann::json& info) {
    PlayerArrival arrival;
    if (!info.is_object()) {
        return arrival;
    }
    // Only presence is tested, so an id that is not null makes the player known even if member::id
    // would refuse it, such as 0.
    arrival.known = member::has(info, "id");
    arrival.user_name = member::optionalText(info, "user_name");
    arrival.username = member::text(info, "username");
    return arrival;
}

namespace {

bool settingOn(const nlohmann::json& info, std::string_view key) {
    // The fallback 1 makes an absent or unreadable value count as on; 0, "0" and 2 are numbers
    // other than 1 and turn it off.
    return member::number(info, key, 1) == 1;
}

}  // namespace

ChatSettings readChatSettings(const nlohmann::json& info) {
    return {settingOn(info, "chat_bar_enabled"), settingOn(info, "chat_splitscreen_enabled")};
}

bool readFacebookLinked(const nlohmann::json& info) {
    const nlohmann::json& token = field(info, "facebook_access_token");
    // The text is looked at by reference, so the token is not copied just to test it. A value that
    // is no text is left to isSet.
    return token.is_string() ? !token.get_ref<const std::string&>().empty() : isSet(token);
}

}  // namespace records
