// Guilds from the player's side (the list, applying, inviting, leaving, founding and the bank),
// the leaderboards, the trophy lists, the player search and the tutorial flag. Guilds are the
// world's "guilds" part, keyed by id.
#include "server/achievements.hpp"
#include "server/actions.hpp"
#include "server/guilds.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace devserver {
namespace {

using nlohmann::json;

// The only orders a request may ask for. guildList splits each at its blank, so the first word
// must be a field of the guild record and the ending must say the direction.
constexpr const char* kOrders[] = {"shortname asc", "name asc", "num_members desc",
                                   "num_achievements desc"};
constexpr const char* kDefaultOrder = "num_achievements desc";

// The member under key, or null (which iterates as empty) when the record lacks it.
const json& member(const json& record, const char* key) {
    // The null is static because the function returns a reference, which would dangle if it named
    // a local. For the same reason the record passed in must outlive the use of the result.
    static const json none;
    return record.contains(key) ? record[key] : none;
}

int idOf(const json& player) {
    return player.at("user").value("id", 0);
}

// A whole positive number of gold as typed, or nothing.
std::optional<int> goldAmount(const std::string& text) {
    int amount = 0;
    // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" are refused along with
    // "12x", "0", "-5" and amounts beyond the range of int. Callers can therefore subtract the
    // result without turning a withdrawal into a deposit or the reverse.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (error != std::errc() || end != text.data() + text.size() || amount <= 0) {
        return std::nullopt;
    }
    return amount;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

json guildRow(const json& guild) {
    // Works on a copy, so the world's guild keeps its lists. Guild rows go to any signed-in
    // player, so a new field with members-only content has to be erased here as well.
    json row = guild;
    row.erase("members");
    row.erase("applications");
    row.erase("invites");
    row.erase("bank");
    row.erase("warehouse");
    row.erase("forum");
    row.erase("register");
    return row;
}

// Runs a change on the signed-in player and the world; every change makes its refusals before
// it changes anything.
json changeWorld(Call& call, const std::function<std::string(json& player)>& change) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    // An empty string means success. Only then is the world touched and the full user result
    // built; a refusal returns before both. The caller is looked up again for the result, so it
    // doesn't depend on the pointer taken before the change.
    if (auto problem = change(*player); !problem.empty()) {
        return refusal(problem);
    }
    call.world.touch();
    return ok(players::fullUserResult(call.world, *moor::caller(call)));
}

// Turns a plain change function into a table entry. The outer lambda copies the function pointer,
// because it lives on in the action table; the inner one may hold references since it runs and
// ends within the same request.
Action changing(std::string (*change)(Call&, json&)) {
    return [change](Call& call) {
        return changeWorld(call, [&](json& player) { return change(call, player); });
    };
}

json guildList(Call& call) {
    if (moor::caller(call) == nullptr) {
        return moor::notSignedIn();
    }
    std::string order = call.param("orderby");
    // An unknown or missing order falls back to the default instead of being refused, so the
    // column below is always one from the list.
    if (std::find(std::begin(kOrders), std::end(kOrders), order) == std::end(kOrders)) {
        order = kDefaultOrder;
    }
    std::string column = order.substr(0, order.find(' '));
    bool descending = order.ends_with("desc");
    std::vector<json> rows;
    for (const auto& [id, guild] : call.world.part("guilds").items()) {
        rows.push_back(guildRow(guild));
    }
    // A guild that lacks the column, or holds another type there, sorts as empty text or as 0.
    // Both readers check the type first, because get would throw on a mismatch.
    auto text = [&](const json& row) {
        return row.contains(column) && row[column].is_string()
                   ? lowerCase(row[column].get<std::string>())
                   : std::string();
    };
    auto number = [&](const json& row) {
        return row.contains(column) && row[column].is_number() ? row[column].get<double>() : 0.0;
    };
    bool byText = column == "name" || column == "shortname";
    // The stable sort leaves guilds with equal values in the order of the world's object, whose
    // keys are compared as text, so "10" comes before "2". That keeps ties in the same place from
    // page to page.
    std::stable_sort(rows.begin(), rows.end(), [&](const json& a, const json& b) {
        if (byText) {
            return descending ? text(a) > text(b) : text(a) < text(b);
        }
        return descending ? number(a) > number(b) : number(a) < number(b);
    });
    // goldAmount serves here as a parser for positive whole numbers. A start of "0" is rejected by
    // it and comes out as 0 all the same, while a max of "0" counts as not given and becomes 30.
    std::size_t start = goldAmount(call.param("start")).value_or(0);
    std::size_t most = goldAmount(call.param("max")).value_or(30);
    json list = json::array();
    for (std::size_t i = start; i < rows.size() && list.size() < most; ++i) {
        list.push_back(rows[i]);
    }
    return ok({{"list", list}, {"total_guilds", rows.size()}});
}

std::string guildApply(Call& call, json& player) {
    if (guilds::of(call.world, player) != nullptr) {
        return "You are already in a guild";
    }
    json* guild = guilds::find(call.world, call.param("guildid"));
    if (guild == nullptr) {
        return "Guild not found";
    }
    auto& applications = guilds::listOf(*guild, "applications");
    // Only an application with status 0 blocks a new one. One with any other status stays in the
    // list, and the player may apply to the same guild again.
    if (std::any_of(applications.begin(), applications.end(), [&](const json& application) {
            return application.value("userid", 0) == idOf(player) &&
                   application.value("status", 0) == 0;
        })) {
        return "You have already applied to that guild";
    }
    applications.push_back({{"id", guilds::nextId(call.world, "applications")},
                            {"userid", idOf(player)},
                            {"status", 0}});
    return "";
}

std::string guildInvite(Call& call, json& player) {
    json* guild = guilds::of(call.world, player);
    if (guild == nullptr || !guilds::leads(*guild, idOf(player))) {
        return "Only the guild master and officers can invite";
    }
    json* target = players::find(call.world, call.param("targetid"));
    if (target == nullptr) {
        return "No such player";
    }
    if ((*target)["user_data"].contains("guildid")) {
        return "That player is already in a guild";
    }
    auto& invites = guilds::listOf(*guild, "invites");
    // Inviting someone who already has an invite from this guild adds nothing and still succeeds.
    // The sourceid of the first invite stays, even when another officer repeats it.
    if (std::none_of(invites.begin(), invites.end(), [&](const json& invite) {
            return invite.value("userid", 0) == idOf(*target);
        })) {
        invites.push_back({{"id", guilds::nextId(call.world, "invites")},
                           {"userid", idOf(*target)},
                           {"sourceid", idOf(player)}});
    }
    return "";
}

std::string guildRemoveSelf(Call& call, json& player) {
    json* guild = guilds::of(call.world, player);
    if (guild == nullptr) {
        return "You are not in a guild";
    }
    auto& members = guilds::listOf(*guild, "members");
    // A master may leave only as the last member. With two or more members the guild would be left
    // without a master, so the departure is refused before anything is dropped.
    if (guilds::roleIn(*guild, idOf(player)) == "master" && members.size() > 1) {
        return "Hand the guild to another master before you leave";
    }
    guilds::dropMember(*guild, idOf(player), call.now,
                       player["user_data"].value("user_name", "") + " left the guild");
    // The last member takes the guild along. The id is read before the erase, and from then on
    // both guild and members refer to a destroyed record, so nothing after this line may use them.
    if (members.empty()) {
        call.world.part("guilds").erase(std::to_string(guild->value("id", 0)));
    }
    guilds::setStanding(player, nullptr, "");
    return "";
}

std::string nameInUse(World& world, const std::string& name, const std::string& tag) {
    for (const auto& [id, guild] : world.part("guilds").items()) {
        // Both comparisons ignore case, so "Owls" blocks "OWLS". A guild stored without a tag
        // reads as empty text, which can't match here because guildCreate has already required
        // three letters or more.
        if (lowerCase(guild.value("name", "")) == lowerCase(name)) {
            return "That guild name is taken";
        }
        if (lowerCase(guild.value("shortname", "")) == lowerCase(tag)) {
            return "That guild tag is taken";
        }
    }
    return "";
}

std::string guildCreate(Call& call, json& player) {
    if (guilds::of(call.world, player) != nullptr) {
        return "You are already in a guild";
    }
    std::string name = call.param("name");
    std::string tag = call.param("shortname");
    if (name.empty()) {
        return "Your guild needs a name";
    }
    // all_of is true for an empty tag, so the length test that follows is what refuses it. As with
    // tolower, isalpha needs an unsigned char.
    bool letters =
        std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
    if (tag.size() < 3 || tag.size() > 4 || !letters) {
        return "Your guild tag must be 3 to 4 letters";
    }
    if (auto taken = nameInUse(call.world, name, tag); !taken.empty()) {
        return taken;
    }
    auto& data = player["user_data"];
    // Content without a guild_create_cost makes founding free. The price is checked after the name
    // and tag and taken only when nothing can refuse any more.
    int cost = call.world.part("content").value("guild_create_cost", 0);
    if (data.value("money", 0) < cost) {
        return "You need " + std::to_string(cost) + " gold to start a guild";
    }
    data["money"] = data.value("money", 0) - cost;
    int id = 1;
    // The new id is one above the highest in use, so guilds 3 and 7 give 8, and a world without
    // guilds gives 1.
    for (const auto& [key, guild] : call.world.part("guilds").items()) {
        id = std::max(id, guild.value("id", 0) + 1);
    }
    json guild = {{"id", id},
                  {"name", name},
                  {"shortname", tag},
                  {"description", call.param("description")},
                  {"members", {{{"id", idOf(player)}, {"role", "master"}}}},
                  {"bank", 0},
                  {"num_members", 1}};
    // The award has to come before the guild is stored, because the assignment into the world
    // copies the record and later changes to this local one would not reach it.
    achievements::awardGuild(guild, achievements::kGuildFounded);
    call.world.part("guilds")[std::to_string(id)] = guild;
    guilds::setStanding(player, &guild, "master");
    return "";
}

std::string bankAdd(Call& call, json& player) {
    json* guild = guilds::find(call.world, call.param("guildid"));
    // The guild comes from the request, not from the player, so the role lookup is what ties the
    // two together: naming another guild gives an empty role and a refusal. Any role will do for a
    // deposit, whereas bankRemove asks for one that leads.
    if (guild == nullptr || guilds::roleIn(*guild, idOf(player)).empty()) {
        return "You can only deposit into your own guild's bank";
    }
    auto amount = goldAmount(call.param("money"));
    if (!amount) {
        return "Enter the gold to deposit";
    }
    auto& data = player["user_data"];
    if (data.value("money", 0) < *amount) {
        return "You don't have that much gold";
    }
    data["money"] = data.value("money", 0) - *amount;
    (*guild)["bank"] = guild->value("bank", 0) + *amount;
    guilds::note(*guild, call.now, "moneyin",
                 data.value("user_name", "") + " deposited " + std::to_string(*amount) + " gold");
    return "";
}

std::string bankRemove(Call& call, json& player) {
    json* guild = guilds::of(call.world, player);
    if (guild == nullptr || !guilds::leads(*guild, idOf(player))) {
        return "Only the guild master and officers can withdraw";
    }
    auto amount = goldAmount(call.param("money"));
    if (!amount) {
        return "Enter the gold to withdraw";
    }
    // Tested before either balance moves, so the bank can't fall below zero here: a bank of 100
    // refuses 150 and allows exactly 100. What leaves the bank is the same amount that reaches the
    // player.
    if (guild->value("bank", 0) < *amount) {
        return "The guild bank doesn't hold that much";
    }
    (*guild)["bank"] = guild->value("bank", 0) - *amount;
    auto& data = player["user_data"];
    data["money"] = data.value("money", 0) + *amount;
    guilds::note(*guild, call.now, "moneyout",
                 data.value("user_name", "") + " withdrew " + std::to_string(*amount) + " gold");
    return "";
}

int trophiesOf(const json& player, const std::string& rarity) {
    // Missing parts count as 0 at each level, so a player without a summary, or without that
    // rarity in it, still ranks. The totals are read from the stored summary, not counted from the
    // trophy case.
    const json summary = player.value("summary", json::object());
    if (rarity.empty()) {
        return summary.value("num_total", 0);
    }
    return summary.value("num_rarity", json::object()).value(rarity, 0);
}

json leaders(Call& call) {
    if (moor::caller(call) == nullptr) {
        return moor::notSignedIn();
    }
    std::string rarity = call.param("rarity");
    std::vector<std::pair<int, json>> ranked;
    if (call.param("type") == "guilds") {
        for (const auto& [id, guild] : call.world.part("guilds").items()) {
            int count = 0;
            // The call to member in the loop's range is resolved before the loop variable of the
            // same name exists, so it still means the function. Members whose player record can't
            // be found add nothing to the guild's count.
            for (const auto& member : member(guild, "members")) {
                if (json* p = players::find(call.world, std::to_string(member.value("id", 0)))) {
                    count += trophiesOf(*p, rarity);
                }
            }
            ranked.push_back({count, {{"guild", guildRow(guild)}, {"num_trophies", count}}});
        }
    } else {
        for (const auto& [id, player] : call.world.part("users").items()) {
            int count = trophiesOf(player, rarity);
            json row = moor::opponentRecord(player);
            row["num_trophies"] = count;
            ranked.push_back({count, std::move(row)});
        }
    }
    // Compares the counts alone; the default order of pairs would go on to compare the rows. Being
    // stable, it keeps equal counts in the order of the world's keys.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    json list = json::array();
    for (auto& [count, row] : ranked) {
        list.push_back(std::move(row));
    }
    return ok({{"leaders", list},
               {"total_rarity", call.world.part("content").value("total_rarity", json::object())}});
}

// Attack and defense of the equipped trinkles, of one rarity when given.
double strengthOf(const json& player, const std::string& rarity) {
    // The matching trinkles are gathered into a new object because attackOf and defenseOf rate a
    // whole set at once. Rarity is compared as text, so the parameter "3" matches a stored 3, and
    // an empty parameter counts everything equipped.
    json counted = json::object();
    for (const auto& [id, trinkle] : member(player, "user_items_equipped").items()) {
        if (rarity.empty() || std::to_string(trinkle.value("rarity", 0)) == rarity) {
            counted[id] = trinkle;
        }
    }
    return moor::attackOf(counted) + moor::defenseOf(counted);
}

json strengthLeaders(Call& call) {
    if (moor::caller(call) == nullptr) {
        return moor::notSignedIn();
    }
    std::string rarity = call.param("rarity");
    // Holds pointers into the world's users, so only pointers move during the sort and rows are
    // built afterwards. This relies on the users not being changed while the list is in use.
    std::vector<std::pair<double, const json*>> ranked;
    for (const auto& [id, player] : call.world.part("users").items()) {
        ranked.push_back({strengthOf(player, rarity), &player});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    json list = json::array();
    for (const auto& [strength, player] : ranked) {
        json row = moor::opponentRecord(*player);
        row["strength"] = strength;
        list.push_back(std::move(row));
    }
    json result = {{"leaders", list}};
    // Guards front(), which is undefined on an empty vector. When a rarity is given, the leader is
    // the strongest in that rarity, not overall.
    if (!ranked.empty()) {
        const auto& top = ranked.front().second->at("user_data");
        json king = {{"id", top.value("id", 0)}, {"user_name", top.value("user_name", "")}};
        // The development world keeps no history: the strongest holds every hill.
        for (const char* hill : {"cur_hour_leader", "cur_day_leader", "alltime_leader"}) {
            result[hill] = king;
        }
    }
    return ok(result);
}

json trophies(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    std::string rarity = call.param("rarity");
    json list = json::array();
    for (const auto& [id, trophy] : member(*player, "trophy_case").items()) {
        if (rarity.empty() || std::to_string(trophy.value("rarity", 0)) == rarity) {
            list.push_back(trophy);
        }
    }
    return ok({{"trophies", list}, {"summary", player->value("summary", json::object())}});
}

json featuredTrophies(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    json* owner = call.param("id").empty() ? player : players::find(call.world, call.param("id"));
    if (owner == nullptr) {
        return refusal("No such player");
    }
    json list = json::array();
    const json& cased = member(*owner, "trophy_case");
    // Featured ids no longer in the trophy case are skipped. The position is the list's size after
    // the push, so it starts at 1 and has no gaps: ids "7", "9", "3" with "9" gone give "7"
    // position 1 and "3" position 2.
    for (const auto& id : member((*owner)["user_data"], "featured_trophy_ids")) {
        if (id.is_string() && cased.contains(id.get<std::string>())) {
            list.push_back(cased[id.get<std::string>()]);
            list.back()["_position"] = list.size();
        }
    }
    return ok({{"featured_trinkles", list}});
}

json search(Call& call) {
    if (moor::caller(call) == nullptr) {
        return moor::notSignedIn();
    }
    std::string name = lowerCase(call.param("user_name"));
    // An empty name must stop here, because find matches empty text in every string and a fuzzy
    // search would return all players.
    if (name.empty()) {
        return refusal("Type a name to search for");
    }
    if (call.param("fuzzy") != "1") {
        json* found = players::findByName(call.world, name);
        return found == nullptr ? refusal("No such player") : ok(moor::opponentRecord(*found));
    }
    json matches = json::array();
    for (const auto& [id, player] : call.world.part("users").items()) {
        // Fuzzy means that the name occurs anywhere in the user name, ignoring case, so "ann"
        // finds "Joanna". No match gives an empty list, while the exact search above refuses.
        if (lowerCase(player["user_data"].value("user_name", "")).find(name) != std::string::npos) {
            matches.push_back(moor::opponentRecord(player));
        }
    }
    return ok({{"matches", matches}});
}

std::string setTutorial(Call& call, json& player) {
    std::string value = call.param("value");
    // Compared as text, so "01" or an absent value is refused instead of being read as a number.
    // The flag is stored as the number 1 or 0.
    if (value != "0" && value != "1") {
        return "The tutorial flag is 0 or 1";
    }
    player["user"]["tutorial"] = value == "1" ? 1 : 0;
    return "";
}

}  // namespace

void addGuildsActions(ActionTable& table) {
    // Entries wrapped in changing get the signed-in player handed to them and answer with the full
    // user result. The others only read, so they check the caller themselves and build their own
    // answers.
    table["api/guild_list"] = guildList;
    table["api/guild_apply"] = changing(guildApply);
    table["api/guild_invite"] = changing(guildInvite);
    table["api/guild_remove_self"] = changing(guildRemoveSelf);
    table["api/guild_create"] = changing(guildCreate);
    table["api/guild_bank_add"] = changing(bankAdd);
    table["api/guild_bank_remove"] = changing(bankRemove);
    table["api/leaders"] = leaders;
    table["api/leaders_attack_defense"] = strengthLeaders;
    table["api/trophies"] = trophies;
    table["api/featured_trophies_get"] = featuredTrophies;
    table["api/search"] = search;
    table["api/set_tutorial"] = changing(setTutorial);
}

}  // namespace devserver
