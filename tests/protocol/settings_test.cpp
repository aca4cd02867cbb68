/*
 * Covers the settings from the shipped JSON file or a literal record, through overrides from the
 * environment, to how they are read and printed. Overrides come through a lookup function, so the
 * tests pass in a map and leave the real environment alone. Whether a key holds a number or a text
 * decides which overrides are accepted and which reader works. Names judged secret have their
 * values masked in describe() and printable().
 */
#include "protocol/settings.hpp"

#include "tests/support/devserver_run.hpp"
#include "tests/support/paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

protocol::Settings::Lookup lookupIn(std::map<std::string, std::string> environment) {
    // The map is captured by value, so the function stays usable after lookupIn returns. A name
    // that is not set gives nullopt, which differs from one set to an empty text.
    return [environment](const std::string& name) -> std::optional<std::string> {
        auto it = environment.find(name);
        return it == environment.end() ? std::nullopt : std::optional(it->second);
    };
}

protocol::Settings sample() {
    // The port is the one number here; the tests of bad overrides and of wrong kinds rest on that.
    return protocol::Settings::fromJson({{"api_salt", "dross-salt"},
                                         {"devserver_host", "127.0.0.1"},
                                         {"devserver_port", 9601},
                                         {"facebook_appid", "10000000001"}});
}

std::string writeFile(const std::string& text) {
    auto path = testsupport::freshDir("settings") + "/settings.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller loads it.
    std::ofstream(path) << text;
    return path;
}

TEST(Settings, ShippedFileHoldsPlaceholderHostsTheDevServerAndTheKeys) {
    auto settings = protocol::Settings::load(testsupport::shippedSettingsPath());
    for (const char* host : {"server_url", "web_url"}) {
        auto url = settings.text(host);
        // The .invalid domain is reserved and does not resolve, so these two addresses reach no
        // real server.
        EXPECT_TRUE(url.starts_with("https://") && url.ends_with(".invalid/")) << host;
    }
    EXPECT_EQ(settings.text("devserver_host"), "127.0.0.1");
    EXPECT_EQ(settings.number("devserver_port"), 9601);
    EXPECT_EQ(settings.text("api_salt").size(), 10u);
    // Compares characters directly, so neither the locale nor a negative char plays a part.
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto upperOrDigit = [&](char c) { return digit(c) || (c >= 'A' && c <= 'Z'); };
    auto appId = settings.text("facebook_appid");
    EXPECT_TRUE(appId.size() == 11 && std::all_of(appId.begin(), appId.end(), digit));
    auto key = settings.text("flurry_app_key");
    EXPECT_TRUE(key.size() == 20 && std::all_of(key.begin(), key.end(), upperOrDigit));
}

TEST(Settings, EnvironmentOverridesByUpperCaseKey) {
    auto settings = sample();
    // An override is the prefix plus the key in capitals. A key the settings do not hold is not
    // added, and a name without the prefix has no effect.
    settings.applyEnvironment(lookupIn({{"DROSSMOOR_API_SALT", "other-salt"},
                                        {"DROSSMOOR_DEVSERVER_PORT", "9700"},
                                        {"DROSSMOOR_UNKNOWN_KEY", "ignored"},
                                        {"api_salt", "not an override"}}));
    EXPECT_EQ(settings.text("api_salt"), "other-salt");
    EXPECT_EQ(settings.number("devserver_port"), 9700);
    // A number can also be read as text; the reverse throws, as a later test shows for api_salt.
    EXPECT_EQ(settings.text("devserver_port"), "9700");
    EXPECT_EQ(settings.text("facebook_appid"), "10000000001");
    EXPECT_FALSE(settings.has("unknown_key"));
}

TEST(Settings, OverrideOfANumberMustBeANumber) {
    // The whole value must be a number. A parser that stops at the first wrong character would
    // take 96 from "96o1" and accept the trailing space.
    for (const char* bad : {"", "96o1", "9601 ", "port"}) {
        auto settings = sample();
        try {
            settings.applyEnvironment(lookupIn({{"DROSSMOOR_DEVSERVER_PORT", bad}}));
            // Reached if nothing was thrown; it records the failure and the loop goes on.
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("DROSSMOOR_DEVSERVER_PORT"), std::string::npos);
        }
        // A refused override leaves the old port in place.
        EXPECT_EQ(settings.number("devserver_port"), 9601);
    }
}

TEST(Settings, DescribeMasksSecretsAndShowsTheRest) {
    auto settings = sample();
    // Overriding first lets the test look for both salts, the replaced one and the one in force.
    settings.applyEnvironment(lookupIn({{"DROSSMOOR_API_SALT", "overridden"}}));
    auto text = settings.describe();
    EXPECT_EQ(text.find("overridden"), std::string::npos);
    EXPECT_EQ(text.find("dross-salt"), std::string::npos);
    // Both salts have ten characters and the mask has eight, so the mask does not show their
    // length.
    EXPECT_NE(text.find("api_salt = ********\n"), std::string::npos);
    EXPECT_NE(text.find("facebook_appid = 10000000001\n"), std::string::npos);
    EXPECT_NE(text.find("devserver_port = 9601\n"), std::string::npos);
}

TEST(Settings, SecretNamesAreTheSaltsKeysTokensSecretsAndPasswords) {
    struct Case {
        const char* name;
        bool secret;
    };
    // The telling word has to stand as a part of its own: "monkey" ends in key and "salty" starts
    // with salt, yet neither is secret.
    const Case cases[] = {
        {"api_salt", true},        {"flurry_app_key", true},      {"password", true},
        {"api_token", true},       {"_notification_token", true}, {"offerwall_secret", true},
        {"facebook_appid", false}, {"devserver_host", false},     {"monkey", false},
        {"salty", false},          {"user_name", false},          {"sig", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol::isSecretName(c.name), c.secret) << c.name;
        // printable() hands back the value unchanged for a plain name and something else for a
        // secret one.
        EXPECT_EQ(protocol::printable(c.name, "v") == "v", !c.secret) << c.name;
    }
}

TEST(Settings, SecretNamesCoverWhatRequestsCarryButNotRecordFlags) {
    struct Case {
        const char* name;
        bool secret;
    };
    // The ending alone does not decide: items_token and has_fb_token are plain, while
    // twitter_usertoken is secret without an underscore before token. In the same way device_id
    // and _id are secret, but user_id and _vendor_id are not.
    const Case cases[] = {
        {"password_confirm", true},
        {"transaction_receipt", true},
        {"transaction_signature", true},
        {"twitter_usertoken", true},
        {"facebook_access_token", true},
        {"items_token", false},
        {"has_fb_token", false},
        {"transaction_id", false},
        {"device_id", true},
        {"_id", true},
        {"user_id", false},
        {"_vendor_id", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(protocol::isSecretName(c.name), c.secret) << c.name;
    }
}

TEST(Settings, ReadingAMissingOrWrongKindOfKeyIsAnError) {
    auto settings = sample();
    EXPECT_THROW(settings.text("nothing"), std::out_of_range);
    // api_salt exists but holds text, and that gives the same out_of_range as a missing key.
    EXPECT_THROW(settings.number("api_salt"), std::out_of_range);
}

TEST(Settings, UnusableFilesAreRefusedNamingTheFile) {
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing", testsupport::freshDir("settings") + "/none.json"},
        {"not json", writeFile("{\"api_salt\": ")},
        {"not a record", writeFile("[1]")},
        {"nested value", writeFile("{\"hosts\": {\"api\": \"x\"}}")},
    };
    for (const auto& c : cases) {
        try {
            protocol::Settings::load(c.path);
            ADD_FAILURE() << c.name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << c.name;
        }
    }
}

}  // namespace
