/*
 * Holds a flat JSON object of text and numbers, lets environment variables replace its values, and
 * decides by name which values are masked in print. load and fromJson both run checkValues before
 * the private constructor, so the accessors can rely on each value being text or a number.
 * Overrides are a separate step: a caller that wants them runs applyEnvironment before reading.
 * The printing functions all leave the choice of what is secret to isSecretName, and
 * printableParam adds the signature and time stamp to it.
 */
#include "protocol/settings.hpp"

#include "protocol/number_text.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>

namespace protocol {
namespace {

constexpr std::string_view kMask = "********";
constexpr std::string_view kSecretWords[] = {"salt", "key", "token", "secret", "password", "email"};
// Secrets whose names the words above do not catch: what the player types, the player's
// addresses, what the store hands over, and the device id, which signs the device in (`_id` in
// the second sender's requests).
constexpr std::string_view kSecretNames[] = {"password_confirm",    "twitter_usertoken",
                                             "email_address",       "email_username",
                                             "cell_number",         "sms_username",
                                             "transaction_receipt", "transaction_signature",
                                             "device_id",           "_id"};
// A request's signature and the time stamp it covers: with the salt, they let a secret in the
// same request be found by guessing.
constexpr std::string_view kSecretGuards[] = {"sig", "ts"};
// Names the words catch that hold no secret: flags of the player record.
constexpr std::string_view kPlainNames[] = {"items_token", "has_fb_token"};

bool listed(std::string_view name, std::span<const std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The origin leads the message: the file's path from load, the word "settings" from fromJson.
// Booleans, null, lists and records are refused, so a nested setting cannot get in.
void checkValues(const nlohmann::json& values, const std::string& origin) {
    if (!values.is_object()) {
        throw std::runtime_error(origin + ": settings must be a JSON object");
    }
    for (const auto& [key, value] : values.items()) {
        if (!value.is_string() && !value.is_number()) {
            throw std::runtime_error(origin + ": setting '" + key + "' must be text or a number");
        }
    }
}

}  // namespace

std::string Settings::defaultPath() {
    if (auto path = systemEnvironment("DROSSMOOR_SETTINGS")) {
        return *path;
    }
    return DROSSMOOR_DEFAULT_SETTINGS;
}

Settings Settings::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error(path + ": cannot read the settings file");
    }
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: malformed text, an empty file included, gives a
    // discarded value, which is turned into an error naming the file.
    auto values = nlohmann::json::parse(text.str(), nullptr, false);
    if (values.is_discarded()) {
        throw std::runtime_error(path + ": the settings file is not valid JSON");
    }
    checkValues(values, path);
    return Settings(std::move(values));
}

Settings Settings::fromJson(const nlohmann::json& values) {
    checkValues(values, "settings");
    return Settings(values);
}

void Settings::applyEnvironment(const Lookup& lookup) {
    // value refers into values_, so assigning to it replaces the setting in place. A variable that
    // matches no existing key has no effect, because the walk goes over the settings and not over
    // the environment.
    for (auto& [key, value] : values_.items()) {
        auto name = environmentName(key);
        auto override = lookup(name);
        if (!override) {
            continue;
        }
        // The type already stored decides how the override is read. A number stays a number, so
        // number() keeps working on that key; a text setting takes the override as it is, even
        // when it looks like a number.
        if (value.is_number()) {
            auto number = numberFromText(*override);
            if (!number) {
                throw std::runtime_error(name + " must be a number");
            }
            value = *number;
        } else {
            value = *override;
        }
    }
}

bool Settings::has(std::string_view key) const {
    return values_.contains(key);
}

// The reference points into values_ and lasts no longer than this object.
const nlohmann::json& Settings::value(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        throw std::out_of_range("no setting '" + std::string(key) + "'");
    }
    return *it;
}

std::string Settings::text(std::string_view key) const {
    const auto& v = value(key);
    // The second branch needs no type check, since checkValues and applyEnvironment let in nothing
    // but text and numbers.
    return v.is_string() ? v.get<std::string>() : numberText(v.get<double>());
}

double Settings::number(std::string_view key) const {
    const auto& v = value(key);
    if (!v.is_number()) {
        throw std::out_of_range("setting '" + std::string(key) + "' is not a number");
    }
    return v.get<double>();
}

std::vector<std::string> Settings::keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_.items()) {
        keys.push_back(key);
    }
    return keys;
}

std::string Settings::describe() const {
    std::string lines;
    for (const auto& key : keys()) {
        lines += key + " = " + printable(key, text(key)) + "\n";
    }
    return lines;
}

std::string Settings::environmentName(std::string_view key) {
    std::string name = "DROSSMOOR_";
    for (char c : key) {
        // Changes ASCII letters alone, whatever the locale: "api_salt" gives "DROSSMOOR_API_SALT".
        name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return name;
}

std::optional<std::string> Settings::systemEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // A variable set to empty text is not null, so it still counts as an override.
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

bool isSecretName(std::string_view name) {
    if (listed(name, kSecretNames)) {
        return true;
    }
    // Has to come before the word test, which would catch both names by their "_token" ending.
    if (listed(name, kPlainNames)) {
        return false;
    }
    for (auto word : kSecretWords) {
        if (name == word) {
            return true;
        }
        // The size test keeps the index below from wrapping around. "api_key" has "_" at 7 - 3 - 1
        // = 3 and is secret; "monkey" has "n" at 6 - 3 - 1 = 2 and is not.
        if (name.size() > word.size() && name.ends_with(word) &&
            name[name.size() - word.size() - 1] == '_') {
            return true;
        }
    }
    return false;
}

std::string printable(std::string_view name, std::string_view value) {
    return std::string(isSecretName(name) ? kMask : value);
}

std::string printableParam(std::string_view name, std::string_view value, bool carriesSecret) {
    // Without a secret beside them, sig and ts fall through to printable, which shows them.
    if (carriesSecret && listed(name, kSecretGuards)) {
        return std::string(kMask);
    }
    return printable(name, value);
}

}  // namespace protocol
