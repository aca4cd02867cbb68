#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace protocol {

// The settings the client and the development server share: hosts, the API salt, ids and keys.
// One JSON file of top-level text and number values; an environment variable
// DROSSMOOR_<KEY IN UPPER CASE> replaces the file's value of that key.
class Settings {
  public:
    using Lookup = std::function<std::optional<std::string>(const std::string& name)>;

    // DROSSMOOR_SETTINGS when set, else the shipped settings/drossmoor.json.
    static std::string defaultPath();
    // Throws std::runtime_error, naming the file, when it cannot be read or is not a record of
    // text and number values.
    static Settings load(const std::string& path);
    static Settings fromJson(const nlohmann::json& values);

    // Applies the overrides of the keys the settings have; an override of a number must be a
    // number (std::runtime_error otherwise).
    void applyEnvironment(const Lookup& lookup = systemEnvironment);

    bool has(std::string_view key) const;
    // Throw std::out_of_range for a missing key; number() also for a key holding text.
    std::string text(std::string_view key) const;
    double number(std::string_view key) const;
    std::vector<std::string> keys() const;

    // "key = value" lines for every setting, secrets masked.
    std::string describe() const;

    static std::string environmentName(std::string_view key);
    static std::optional<std::string> systemEnvironment(const std::string& name);

  private:
    explicit Settings(nlohmann::json values) : values_(std::move(values)) {}
    const nlohmann::json& value(std::string_view key) const;

    nlohmann::json values_;
};

// Names whose values are never printed, in settings, requests, records and dumps: those that are
// or end in "_" and a word of the list salt, key, token, secret, password, email, the player's
// e-mail address and cell number under their other names, the store's receipts, the
// password's confirmation, the Twitter link and the device id (`device_id`, `_id`); not the
// player record's flags items_token and has_fb_token. Masking by name happens here and nowhere
// else.
bool isSecretName(std::string_view name);
// The value fit for printing: secrets as "********", everything else unchanged.
std::string printable(std::string_view name, std::string_view value);
// As printable, for a parameter of a request that carries a secret parameter or not: with one,
// its `sig` and `ts` are masked too.
std::string printableParam(std::string_view name, std::string_view value, bool carriesSecret);

}  // namespace protocol
