/*
 * Finds, creates and signs in players, kept as JSON records in the world's "users" part, and
 * checks and sets their passwords. The lookups hand out pointers into that part, so a change made
 * through one lands in the world at once, but it is kept for saving only when the action also
 * calls World::touch(); signIn and setPassword leave that to their caller. Device ids and the
 * salted hash sit under a record's "auth" member. Replies are built by copying a fixed list of
 * other members, which keeps "auth" out of them.
 */
#include "server/players.hpp"

#include "server/encoding.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace devserver::players {
namespace {

// Members of a player that go out with every full player reply.
constexpr const char* kPublicMembers[] = {"user",
                                          "user_data",
                                          "user_items_equipped",
                                          "user_items_stashed",
                                          "unread_messages",
                                          "user_trades",
                                          "summary",
                                          "guild",
                                          "is_guild_master",
                                          "is_guild_officer"};

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    return lower;
}

// Takes two digits per byte, so "0aff" gives 10 and 255. An odd last digit is dropped, and a pair
// with no hex digit, such as "zz", makes std::stoi throw.
std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

std::vector<unsigned char> passwordHash(std::string_view password,
                                        const std::vector<unsigned char>& salt, int iterations,
                                        std::size_t length) {
    std::vector<unsigned char> hash(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(hash.size()), hash.data()) != 1) {
        hash.clear();
    }
    return hash;
}

nlohmann::json account(const nlohmann::json& player) {
    return player.value("user", nlohmann::json::object());
}

// One above the highest id, so gaps stay unused: ids 1 and 5 give 6. With no players the result is
// 1.
int nextId(const nlohmann::json& users) {
    int highest = 0;
    for (const auto& [id, player] : users.items()) {
        highest = std::max(highest, account(player).value("id", 0));
    }
    return highest + 1;
}

// The client's own test: the summary holds at least the trophies and sets the content asks.
bool meetsBeginnerGoals(const nlohmann::json& player, const nlohmann::json& content) {
    auto summary = player.find("summary");
    if (summary == player.end() || !summary->is_object()) {
        return false;
    }
    // A goal the content leaves out counts as 0, so with both absent even an empty summary passes.
    return summary->value("num_total", 0.0) >= content.value("beginner_mode_trophies", 0.0) &&
           summary->value("num_sets", 0.0) >= content.value("beginner_mode_sets", 0.0);
}

void leaveBeginnerModeWhenReady(World& world, nlohmann::json& player) {
    auto& data = player["user_data"];
    if (data.value("mode", 0) == 0 && meetsBeginnerGoals(player, world.part("content"))) {
        data["mode"] = 1;
        world.touch();
    }
}

}  // namespace

nlohmann::json* find(World& world, std::string_view id) {
    auto& users = world.part("users");
    auto it = users.find(id);
    return it == users.end() ? nullptr : &*it;
}

// Both names are folded to lower case for ASCII letters only; the first match in key order wins,
// and keys sort as text ("10" before "2").
nlohmann::json* findByName(World& world, std::string_view name) {
    auto wanted = lowerCase(name);
    for (auto& [id, player] : world.part("users").items()) {
        if (lowerCase(account(player).value("user_name", "")) == wanted) {
            return &player;
        }
    }
    return nullptr;
}

nlohmann::json* findByDevice(World& world, std::string_view deviceId) {
    for (auto& [id, player] : world.part("users").items()) {
        if (signedInOn(player, deviceId)) {
            return &player;
        }
    }
    return nullptr;
}

bool signedInOn(const nlohmann::json& player, std::string_view deviceId) {
    // A request without a device id must not match a player, whatever the list holds.
    if (deviceId.empty()) {
        return false;
    }
    auto auth = player.find("auth");
    if (auth == player.end() || !auth->contains("devices")) {
        return false;
    }
    const auto& devices = (*auth)["devices"];
    return std::find(devices.begin(), devices.end(), deviceId) != devices.end();
}

void signIn(nlohmann::json& player, const std::string& deviceId) {
    // operator[] makes "auth" and "devices" where they are missing, and push_back turns the new
    // null into an array.
    if (!signedInOn(player, deviceId)) {
        player["auth"]["devices"].push_back(deviceId);
    }
}

// Lengths are counted in bytes, 3 to 20 inclusive, before the characters are looked at. The
// underscore passes too, so "a_1" is accepted while "a 1" is not.
std::string nameProblem(std::string_view name) {
    if (name.size() < 3) {
        return "That name is too short. Try that again";
    }
    if (name.size() > 20) {
        return "That name is too long. Try that again";
    }
    auto allowed = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    if (!std::all_of(name.begin(), name.end(), allowed)) {
        return "Names can only contain letters or numbers";
    }
    return "";
}

nlohmann::json& create(World& world, const std::string& name, const std::string& deviceId) {
    auto& users = world.part("users");
    int id = nextId(users);
    nlohmann::json player = world.part("rules")["new_player"];
    player["user"]["id"] = id;
    player["user"]["user_name"] = name;
    player["user_data"]["id"] = id;
    player["user_data"]["user_name"] = name;
    player["auth"] = {{"devices", nlohmann::json::array({deviceId})}};
    auto& stored = users[std::to_string(id)];
    stored = std::move(player);
    world.touch();
    return stored;
}

bool passwordMatches(const nlohmann::json& player, std::string_view password) {
    auto auth = player.find("auth");
    if (auth == player.end() || !auth->contains("password_hash")) {
        return false;
    }
    auto expected = fromHex(auth->value("password_hash", ""));
    auto salt = fromHex(auth->value("password_salt", ""));
    // Salt, iteration count and length come from the record, so a password set under another count
    // still matches.
    auto actual =
        passwordHash(password, salt, auth->value("password_iterations", 0), expected.size());
    // A missing or blank stored hash gives no expected bytes; without the first test, two empty
    // results would compare as equal. CRYPTO_memcmp takes the same time wherever the bytes differ.
    return !expected.empty() && actual.size() == expected.size() &&
           CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

bool setPassword(nlohmann::json& player, std::string_view password) {
    constexpr int kIterations = 20000;
    constexpr std::size_t kSaltBytes = 16;
    constexpr std::size_t kHashBytes = 32;
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        return false;
    }
    auto hash = passwordHash(password, salt, kIterations, kHashBytes);
    if (hash.empty()) {
        return false;
    }
    // Nothing is written before this point, since salt and hash can each fail and a half-replaced
    // pair would lock the player out.
    auto& auth = player["auth"];
    auth["password_salt"] = toHex(salt);
    auth["password_hash"] = toHex(hash);
    auth["password_iterations"] = kIterations;
    player["user"]["password_set"] = 1;
    return true;
}

nlohmann::json fullUserResult(World& world, nlohmann::json& player) {
    // Runs before the copy, so that the reply already carries the new mode.
    leaveBeginnerModeWhenReady(world, player);
    nlohmann::json result = nlohmann::json::object();
    for (const char* member : kPublicMembers) {
        if (player.contains(member)) {
            result[member] = player[member];
        }
    }
    return result;
}

}  // namespace devserver::players
