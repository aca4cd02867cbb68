// The player's profile: cell number, e-mail address, list order and chat colour, password,
// notification switches and the Facebook link.
#include "server/actions.hpp"
#include "server/encoding.hpp"
#include "server/moor.hpp"
#include "server/players.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace devserver {
namespace {

using moor::changing;

using nlohmann::json;

// Measured on the decoded password, not on the base64 text that arrives: "ab" travels as "YWI",
// three characters before padding, and is still too short.
constexpr std::size_t kShortestPassword = 3;
constexpr const char* kSortOrders[] = {"strength", "quality", "rarity", "research", "name"};

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of a cell number written with blanks, dashes, dots or brackets, and a leading "+".
std::string cellDigits(const std::string& text) {
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (isDigit(c)) {
            // Only digits are kept, so "+12 34-567" becomes "1234567". A plus sign is accepted in
            // first place only and is dropped. Any other character gives an empty result, the same
            // as text without digits, so the caller has to look at the original text to tell them
            // apart.
            digits += c;
        } else if (!(c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' ||
                     (c == '+' && i == 0))) {
            return "";
        }
    }
    return digits;
}

std::string setCellNumber(Call& call, json& player) {
    const std::string given = call.param("cell_number");
    const std::string digits = cellDigits(given);
    // Empty input is let through and clears the stored number. Anything else needs 7 to 15 digits,
    // which also catches the empty result cellDigits gives for a bad character.
    if (!given.empty() && (digits.size() < 7 || digits.size() > 15)) {
        return "That is not a cell number";
    }
    player["user"]["cell_number"] = digits;
    return "";
}

bool looksLikeEmail(const std::string& text) {
    auto at = text.find('@');
    // Requires exactly one "@" with something before it, and no blanks, quotes or angle brackets.
    // The test for npos comes before the search from at + 1, which would otherwise wrap round to
    // the start.
    if (text.size() > 254 || at == 0 || at == std::string::npos ||
        text.find('@', at + 1) != std::string::npos ||
        text.find_first_of(" \t\r\n<>\"") != std::string::npos) {
        return false;
    }
    auto dot = text.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < text.size();
}

std::string setEmail(Call& call, json& player) {
    const std::string email = call.param("email");
    if (!looksLikeEmail(email)) {
        return "That is not an e-mail address";
    }
    const int own = player["user"].value("id", 0);
    for (const auto& [id, other] : call.world.part("users").items()) {
        const json account = other.value("user", json::object());
        // The player's own record is skipped, so saving the same address again or with other
        // capitals works. Others are compared without regard to case, though the address is stored
        // as typed. Accounts without one read as empty text, which can't equal an accepted
        // address.
        if (account.value("id", 0) != own &&
            lowerCase(account.value("email", "")) == lowerCase(email)) {
            return "That e-mail address belongs to another player";
        }
    }
    player["user"]["email"] = email;
    player["user"]["email_username"] = email;
    return "";
}

bool isChatColor(const std::string& text) {
    // Allows forms such as "red", "#ff8800" and "255,128,0". Blanks, quotes and markup characters
    // are kept out, and the length ends at 20.
    return !text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), [](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#' ||
               c == ',';
    });
}

std::string setOptions(Call& call, json& player) {
    const std::string sort = call.param("preferred_trinkle_sort");
    const std::string color = call.param("chat_color");
    // An empty parameter means that the setting stays as it is, so a request can change the sort
    // order, the colour or both.
    if (!sort.empty()) {
        if (std::find(std::begin(kSortOrders), std::end(kSortOrders), sort) ==
            std::end(kSortOrders)) {
            return "Trinkles can't be sorted that way";
        }
        player["user_data"]["preferred_trinkle_sort"] = sort;
    }
    if (!color.empty()) {
        if (!isChatColor(color)) {
            return "That is not a chat colour";
        }
        player["user_data"]["chat_color"] = color;
    }
    return "";
}

// The password arrives in URL-safe base64 and is kept only as its salted hash.
std::string setPassword(Call& call, json& player) {
    auto password = decodeBase64Url(call.param("password"));
    if (!password) {
        return "That password could not be read. Try that again";
    }
    if (password->size() < kShortestPassword) {
        return "That password is too short";
    }
    if (!players::setPassword(player, *password)) {
        return "The password could not be changed. Try that again";
    }
    return "";
}

bool listed(const json& list, const std::string& text) {
    // The array check makes a list of another type in the content count as empty, so every option
    // is then refused.
    return list.is_array() && std::find(list.begin(), list.end(), text) != list.end();
}

// Each option names a message type and a notification method of the content record.
std::string setNotifications(Call& call, json& player) {
    const auto& content = call.world.part("content");
    const json types = content.value("message_types", json::array());
    const json methods = content.value("message_methods", json::array());
    json options = json::array();
    std::set<std::string> seen;
    for (const auto& option : moor::idList(call.param("options"))) {
        // Splits at the last underscore, so a type may contain underscores but a method may not:
        // "guild_news_email" is looked up as type "guild_news" and method "email".
        auto cut = option.rfind('_');
        if (cut == std::string::npos || !listed(types, option.substr(0, cut)) ||
            !listed(methods, option.substr(cut + 1))) {
            return "Unknown notification option";
        }
        // insert reports whether the option is new, so repeats are dropped while the order of the
        // request is kept. The saved list is replaced only after every option has passed, and a
        // request without options saves an empty one.
        if (seen.insert(option).second) {
            options.push_back(option);
        }
    }
    player["user_data"]["notification_options"] = std::move(options);
    return "";
}

// The token is kept with the sign-in data and never leaves the server.
std::string setFacebook(Call& call, json& player) {
    const std::string facebookId = call.param("facebook_id");
    const std::string token = call.param("facebook_access_token");
    if (facebookId.empty() || token.empty()) {
        return "Log in to Facebook first";
    }
    const int own = player["user"].value("id", 0);
    for (const auto& [id, other] : call.world.part("users").items()) {
        const json account = other.value("user", json::object());
        // One Facebook account can belong to one player only. The player's own record is left out,
        // so linking again with a fresh token is allowed.
        if (account.value("id", 0) != own && account.value("facebook_id", "") == facebookId) {
            return "That Facebook account is linked to another player";
        }
    }
    auto& account = player["user"];
    account["facebook_id"] = facebookId;
    account["facebook_name"] = call.param("facebook_name");
    account["facebook_email"] = call.param("facebook_email");
    // The user record gets just this flag, while the token itself goes under auth, where
    // hasFacebookToken looks for it.
    account["has_fb_token"] = 1;
    player["auth"]["facebook_access_token"] = token;
    return "";
}

bool hasFacebookToken(const json& player) {
    // Players who never linked may have no auth part at all, so it is looked up with find, which
    // adds nothing and can be compared with end().
    auto auth = player.find("auth");
    return auth != player.end() && !auth->value("facebook_access_token", "").empty();
}

// This server's Facebook: every other player with a linked account is a friend.
json getFacebookFriends(Call& call) {
    json* player = moor::caller(call);
    if (player == nullptr) {
        return moor::notSignedIn();
    }
    if (!hasFacebookToken(*player)) {
        return refusal("Link your Facebook account first");
    }
    const int own = (*player)["user"].value("id", 0);
    json friends = json::array();
    for (const auto& [id, other] : call.world.part("users").items()) {
        const json account = other.value("user", json::object());
        const std::string facebookId = account.value("facebook_id", "");
        if (account.value("id", 0) != own && !facebookId.empty()) {
            // The player list shows a friend as an opponent record, which carries `user`.
            json entry = moor::opponentRecord(other);
            // Replaces whatever id the opponent record has with the Facebook id, so the entry is
            // keyed by the linked account. The player's own details remain under user.
            entry["id"] = facebookId;
            entry["name"] = account.value("facebook_name", "");
            friends.push_back(std::move(entry));
        }
    }
    return ok({{"fb_friends", std::move(friends)}});
}

}  // namespace

void addProfileActions(ActionTable& table) {
    // The name changing is moor's, brought in by the using declaration above. The friends list
    // changes nothing and is therefore registered directly, with its own sign-in check.
    table["api/set_cell_number"] = changing(setCellNumber);
    table["api/set_email"] = changing(setEmail);
    table["api/set_options"] = changing(setOptions);
    table["api/set_password"] = changing(setPassword);
    table["api/set_notifications"] = changing(setNotifications);
    table["api/set_facebook"] = changing(setFacebook);
    table["api/get_facebook_friends"] = getFacebookFriends;
}

}  // namespace devserver
